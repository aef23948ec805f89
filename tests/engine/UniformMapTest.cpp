#include "engine/UniformMap.h"
#include "engine/PairTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace zelbo {
namespace {

// Every index below n must come from the same number of raw words.
template <class W> void ExpectLemireExact(std::uint32_t n) {
    const TLemireMap<W> map(static_cast<W>(n));
    std::vector<std::uint64_t> hits(n);
    constexpr std::uint64_t kWords = std::uint64_t{1} << (8 * sizeof(W));
    for (std::uint64_t word = 0; word < kWords; ++word) {
        if (const auto index = map.Map(static_cast<W>(word))) {
            ASSERT_LT(*index, n);
            ++hits[*index];
        }
    }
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

TEST(PairMapTest, EveryPairComesFromEquallyManyBytes) {
    for (std::uint32_t n = 1; n <= 16; ++n) {
        const TPairMap<std::uint8_t> map(n);
        std::vector<int> hits(n * n);
        for (std::uint32_t word = 0; word < 256; ++word) {
            if (map.Accepts(static_cast<std::uint8_t>(word))) {
                const auto [first, second] = map.Map(static_cast<std::uint8_t>(word));
                ++hits[first * n + second];
            }
        }
        EXPECT_EQ(std::count(hits.begin(), hits.end(), 256 / static_cast<int>(n * n)),
                  static_cast<long>(n * n))
            << "n = " << n;
    }
}

// The table the generator reads: over all 2^16 words, every ordered pair of
// pool characters appears equally often among the accepted ones.
TEST(PairTableTest, EveryCharacterPairComesFromEquallyManyWords) {
    std::string pool;
    for (int c = 0; c < 256; ++c)
        pool += static_cast<char>(c);
    TPairTable table;
    for (std::size_t n = 1; n <= 256; ++n) {
        table.Build(std::string_view(pool).substr(0, n));
        std::vector<int> hits(n * n);
        for (std::uint32_t word = 0; word < table.Limit; ++word) {
            const auto first = static_cast<unsigned char>(table.Pairs[word][0]);
            const auto second = static_cast<unsigned char>(table.Pairs[word][1]);
            ASSERT_LT(first, n);
            ASSERT_LT(second, n);
            ++hits[first * n + second];
        }
        const int expected = 65536 / static_cast<int>(n * n);
        EXPECT_EQ(static_cast<int>(table.Limit), expected * static_cast<int>(n * n));
        EXPECT_EQ(std::count(hits.begin(), hits.end(), expected), static_cast<long>(n * n))
            << "n = " << n;
    }
}

} // namespace
} // namespace zelbo
