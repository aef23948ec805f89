#include "engine/RandomSource.h"
#include "engine/MakeTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace zelbo {
namespace {

const std::string kPool = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                          "!\"#$%'()*+,-./:;<>?@[]^_{}|\\";

std::string Drawn(IIndexSource& source, std::size_t count, std::string_view pool = kPool) {
    std::string out(count, '\0');
    source.Draw(pool, out.data(), count);
    return out;
}

TRandomSource::TSeed Seed(std::uint8_t fill) {
    TRandomSource::TSeed seed;
    seed.fill(fill);
    return seed;
}

TEST(RandomSourceTest, FixedSeedRestartsTheSameStreamAtEveryReseed) {
    TRandomSource source = TRandomSource::WithFixedSeedForTesting(Seed(7));
    const std::string first = Drawn(source, 1000);
    EXPECT_NE(Drawn(source, 1000), first);
    source.Reseed();
    EXPECT_EQ(Drawn(source, 1000), first);
    TRandomSource other = TRandomSource::WithFixedSeedForTesting(Seed(8));
    EXPECT_NE(Drawn(other, 1000), first);
}

TEST(RandomSourceTest, TwoTablesAfterTwoReseedsDiffer) {
    TTableRequest request;
    request.ColsText = "64";
    request.RowsText = "4";
    TRandomSource source;
    const TTableText first = MakeTable(request, kPool, source);
    const TTableText second = MakeTable(request, kPool, source);
    EXPECT_NE(first.View(), second.View());
}

// Pairs of characters come from one word: odd counts and every pool size must
// still fill exactly the requested bytes with pool characters only.
TEST(RandomSourceTest, DrawFillsExactlyTheCountWithPoolCharacters) {
    TRandomSource source = TRandomSource::WithFixedSeedForTesting(Seed(1));
    for (std::size_t poolSize : {1u, 2u, 3u, 89u, 90u, 181u, 182u, 256u}) {
        std::string pool;
        for (std::size_t i = 0; i < poolSize; ++i)
            pool += static_cast<char>(i + 1);
        for (std::size_t count : {0u, 1u, 2u, 3u, 17u, 40000u, 100001u}) {
            std::string out(count + 2, '\0');
            source.Draw(pool, out.data() + 1, count);
            EXPECT_EQ(out.front(), '\0');
            EXPECT_EQ(out.back(), '\0');
            // A pool of all 256 byte values cannot be told from the guard bytes.
            const std::size_t firstForeign = poolSize == 256 ? std::string::npos : count + 1;
            EXPECT_EQ(out.find_first_not_of(pool, 1), firstForeign)
                << "pool " << poolSize << " count " << count;
        }
    }
}

// With all 256 byte values in the pool every word is accepted and its two
// characters are its two bytes, so the characters show the keystream itself:
// the source's own stream and every chunk's must not share a block.
TEST(RandomSourceTest, ChunkStreamsNeverShareKeystream) {
    std::string everyByte;
    for (int i = 0; i < 256; ++i)
        everyByte += static_cast<char>(i);
    constexpr std::size_t kBytes = 64 * 1024;
    TRandomSource source = TRandomSource::WithFixedSeedForTesting(Seed(4));
    std::vector<std::string> streams{Drawn(source, kBytes, everyByte)};
    const std::unique_ptr<IChunkDraws> chunks = source.NewChunkDraws();
    ASSERT_NE(chunks, nullptr);
    for (std::uint64_t chunk : {0u, 1u, 2u, 3u, 1000u}) {
        chunks->Start(chunk);
        std::string out(kBytes, '\0');
        chunks->Draw(everyByte, out.data(), out.size());
        streams.push_back(out);
    }
    std::set<std::string_view> blocks;
    for (const std::string& stream : streams) {
        for (std::size_t at = 0; at < kBytes; at += 16)
            EXPECT_TRUE(blocks.insert(std::string_view(stream).substr(at, 16)).second);
    }
    // Starting a chunk again gives its stream again.
    chunks->Start(2);
    std::string again(kBytes, '\0');
    chunks->Draw(everyByte, again.data(), again.size());
    EXPECT_EQ(again, streams[3]);
}

TEST(RandomSourceTest, NextStaysBelowItsBound) {
    TRandomSource source = TRandomSource::WithFixedSeedForTesting(Seed(2));
    for (std::uint32_t n : {1u, 2u, 90u, 0x80000001u, 0xFFFFFFFFu}) {
        for (int i = 0; i < 1000; ++i)
            ASSERT_LT(source.Next(n), n);
    }
}

// A sanity check on top of the exact mapping tests: the keystream feeds the
// characters evenly and the second of each pair is not tied to the first.
TEST(RandomSourceTest, CharactersAndNeighboursLookEven) {
    TRandomSource source = TRandomSource::WithFixedSeedForTesting(Seed(3));
    constexpr std::size_t kCount = 2'000'000;
    const std::string text = Drawn(source, kCount, kPool.substr(0, 10));
    std::vector<double> singles(10), neighbours(100);
    for (std::size_t i = 0; i < kCount; ++i) {
        ++singles[static_cast<std::size_t>(text[i] - '0')];
        if (i + 1 < kCount)
            ++neighbours[static_cast<std::size_t>((text[i] - '0') * 10 + (text[i + 1] - '0'))];
    }
    const auto chiSquare = [](const std::vector<double>& hits, double expected) {
        double sum = 0;
        for (double h : hits)
            sum += (h - expected) * (h - expected) / expected;
        return sum;
    };
    // Far beyond the 99.99% quantiles (33.7 for 9 and 157 for 99 degrees of freedom).
    EXPECT_LT(chiSquare(singles, kCount / 10.0), 45.0);
    EXPECT_LT(chiSquare(neighbours, (kCount - 1) / 100.0), 190.0);
}

} // namespace
} // namespace zelbo
