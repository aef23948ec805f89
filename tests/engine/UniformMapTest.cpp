/*
 * Proves by exhaustion that the maps from raw words to indices are uniform: every possible word
 * goes in, the hits per result are counted, and all counts must be equal. Words that would upset
 * the balance are rejected by the map and give no result. The same count is then made on
 * TPairDrawer, which turns a buffer of words into characters, and a last test compares its vector
 * and scalar paths on identical input.
 */
#include "engine/UniformMap.h"
#include "engine/PairDraw.h"
#include "tests/engine/VectorPathSkip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace zelbo {
namespace {

// Every index below n must come from the same number of raw words.
template <class W> void ExpectLemireExact(std::uint32_t n) {
    // n must fit in W, which is why the callers stop at 255 for bytes and 65535 for 16-bit words:
    // 256 cast to a byte would be 0.
    const TLemireMap<W> map(static_cast<W>(n));
    std::vector<std::uint64_t> hits(n);
    constexpr std::uint64_t kWords = std::uint64_t{1} << (8 * sizeof(W));
    // The counter is wider than W; one of type W would wrap to 0 and never reach kWords.
    for (std::uint64_t word = 0; word < kWords; ++word) {
        if (const auto index = map.Map(static_cast<W>(word))) {
            ASSERT_LT(*index, n);
            ++hits[*index];
        }
    }
    // The division rounds down, which also limits how many words may be rejected. For bytes and n
    // = 90, each index needs exactly 256 / 90 = 2 hits, so 180 words are accepted and 76 rejected.
    EXPECT_EQ(std::count(hits.begin(), hits.end(), kWords / n), static_cast<long>(n))
        << "n = " << n;
}

TEST(LemireMapTest, EveryIndexComesFromEquallyManyBytes) {
    for (std::uint32_t n = 1; n <= 255; ++n)
        ExpectLemireExact<std::uint8_t>(n);
}

TEST(LemireMapTest, EveryIndexComesFromEquallyManyWords) {
    for (std::uint32_t n : {1u, 2u, 3u, 7u, 90u, 1000u, 21845u, 32769u, 40000u, 65535u})
        ExpectLemireExact<std::uint16_t>(n);
}

// Every ordered pair of indices below n must come from the same number of words.
template <class W> void ExpectPairExact(std::uint32_t n) {
    const TPairMap<W> map(n);
    std::vector<std::uint64_t> hits(n * n);
    constexpr std::uint64_t kWords = std::uint64_t{1} << (8 * sizeof(W));
    for (std::uint64_t word = 0; word < kWords; ++word) {
        if (const auto pair = map.Map(static_cast<W>(word))) {
            ASSERT_LT(pair->first, n);
            ASSERT_LT(pair->second, n);
            // Numbers the pair as a two-digit value in base n, giving each ordered pair its own
            // counter.
            ++hits[pair->first * n + pair->second];
        }
    }
    EXPECT_EQ(std::count(hits.begin(), hits.end(), kWords / (n * n)), static_cast<long>(n * n))
        << "n = " << n;
}

TEST(PairMapTest, EveryPairComesFromEquallyManyBytes) {
    // 16 is the largest n for a byte: 16 * 16 = 256 pairs use each byte value exactly once. For
    // 16-bit words the same limit is 256.
    for (std::uint32_t n = 1; n <= 16; ++n)
        ExpectPairExact<std::uint8_t>(n);
}

TEST(PairMapTest, EveryPairComesFromEquallyManyWords) {
    for (std::uint32_t n = 1; n <= 256; ++n)
        ExpectPairExact<std::uint16_t>(n);
}

// The drawer the generator runs, on both of its paths: fed all 2^16 words,
// every ordered pair of pool characters comes out equally often.
TEST(PairDrawerTest, EveryCharacterPairComesFromEquallyManyWords) {
    std::vector<std::uint8_t> words(2 * 65536);
    // The drawer reads little-endian words on every machine.
    for (std::uint32_t word = 0; word < 65536; ++word) {
        words[2 * word] = static_cast<std::uint8_t>(word);
        words[2 * word + 1] = static_cast<std::uint8_t>(word >> 8);
    }
    std::string pool;
    for (int c = 0; c < 256; ++c)
        pool += static_cast<char>(c);
    // Two characters per word, the most that can come out if none is rejected.
    std::string out(words.size(), '\0');
    for (bool allowVector : {false, true}) {
        for (std::size_t n = 1; n <= 256; ++n) {
            const TPairDrawer drawer(std::string_view(pool).substr(0, n), allowVector);
            // Rejected words leave no gap in the output, so only the returned end tells how much
            // was written. For n = 3, each of the 9 pairs appears 65536 / 9 = 7281 times and 7
            // words are dropped.
            const char* end = drawer.Draw(words.data(), 65536, out.data());
            std::vector<int> hits(n * n);
            for (const char* p = out.data(); p < end; p += 2) {
                // The pool holds character c at position c, so a character is its own index. The
                // cast keeps values from 128 up from turning negative where char is signed.
                const auto first = static_cast<unsigned char>(p[0]);
                const auto second = static_cast<unsigned char>(p[1]);
                ASSERT_LT(first, n);
                ASSERT_LT(second, n);
                ++hits[first * n + second];
            }
            // The message asks the drawer which path it took, since allowVector permits the vector
            // path but does not guarantee it.
            EXPECT_EQ(std::count(hits.begin(), hits.end(), 65536 / static_cast<int>(n * n)),
                      static_cast<long>(n * n))
                << "n = " << n << (drawer.UsesVector() ? " vector" : " scalar");
        }
    }
}

// Both paths must give the same text for the same words, in any alignment.
TEST(PairDrawerTest, VectorAndScalarPathsAgree) {
    std::mt19937 generator(99);
    // The odd length leaves 2051, 2051 and 2050 words for the three skips, none a multiple of 32,
    // the number of 16-bit words in a 512-bit register. The leftover words are thus compared too.
    std::vector<std::uint8_t> words(4096 + 7);
    for (auto& byte : words)
        byte = static_cast<std::uint8_t>(generator());
    const std::string pool = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                             "!\"#$%'()*+,-./:;<>?@[]^_{}|\\";
    // Without a vector path both drawers would run the same scalar code and their agreement would
    // show nothing.
    if (!TPairDrawer(pool).UsesVector())
        GTEST_SKIP() << test::NoVectorPathReason();
    for (std::size_t n : {1u, 2u, 10u, 64u, 65u, 90u}) {
        const std::string_view used = std::string_view(pool).substr(0, n);
        const TPairDrawer vector(used), scalar(used, false);
        for (std::size_t skip : {0u, 1u, 2u}) {
            const std::size_t count = (words.size() - skip) / 2;
            std::string a(2 * count, '\0'), b(2 * count, '\0');
            // Cuts the buffer to what was written, so the comparison also catches paths that
            // accept different numbers of words.
            a.resize(static_cast<std::size_t>(vector.Draw(words.data() + skip, count, a.data()) -
                                              a.data()));
            b.resize(static_cast<std::size_t>(scalar.Draw(words.data() + skip, count, b.data()) -
                                              b.data()));
            EXPECT_EQ(a, b) << "n = " << n << " skip " << skip;
        }
    }
}

} // namespace
} // namespace zelbo
