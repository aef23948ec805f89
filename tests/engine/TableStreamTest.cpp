/*
 * Checks that StreamTable delivers, piece by piece, the bytes that MakeTable builds in memory,
 * whatever the thread count. Two kinds of source drive the tests: a fixed seed, whose stream
 * starts over at each reseed so that repeated runs can be compared, and a scripted counter, whose
 * output can be predicted from the layout rules alone. Further tests cover the line break options,
 * exceptions from the sink and from the chunk draws, refused sizes, and the job entry points with
 * their exclusions and per-line classes.
 */
#include "tests/engine/ScriptedSource.h"
#include "tests/engine/TableFixtures.h"

#include "engine/EachClass.h"
#include "engine/MakeTable.h"
#include "engine/RandomSource.h"
#include "engine/TableJob.h"
#include "engine/TableStream.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zelbo {
namespace {

const std::string kPool = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// Each call returns a new source at the start of the same stream, so two of them can feed two
// tables that must match.
TRandomSource FixedSource() {
    TRandomSource::TSeed seed;
    seed.fill(0x5A);
    return TRandomSource::WithFixedSeedForTesting(seed);
}

struct TStreamed {
    std::string Bytes;
    std::size_t Calls = 0;
};

// Collects everything the sink receives. The bytes are copied inside the callback, and Calls
// records how many pieces they came in.
TStreamed Stream(const TTableRequest& request, IIndexSource& random,
                 const TStreamOptions& options) {
    TStreamed streamed;
    StreamTable(request, kPool, random, options, [&](std::string_view bytes) {
        streamed.Bytes += bytes;
        ++streamed.Calls;
    });
    return streamed;
}

struct TStreamCase {
    const char* Name;
    int Cols, Rows, Space, Tab, BlankLine;
};

void PrintTo(const TStreamCase& c, std::ostream* os) {
    *os << c.Name;
}

// Every case spans several chunks: many short lines, or lines longer than a
// chunk.
const TStreamCase kMultiChunk[] = {
    {"ShortPlainLines", 100, 16000, 0, 0, 0},
    {"ShortLinesWithGroupsAndBlocks", 7, 200000, 2, 3, 3},
    {"OneLineLongerThanAChunk", 1200000, 1, 5, 0, 0},
    {"LongLinesWithBothSeparators", 700000, 3, 5, 7, 1},
    {"LongLinesOffThePattern", 600001, 2, 1000, 999, 0},
};

class TableStreamTest : public testing::TestWithParam<TStreamCase> {};

TEST_P(TableStreamTest, StreamsMakeTablesBytesInChunksOnAnyThreadCount) {
    const TStreamCase& c = GetParam();
    const TTableRequest request = RequestFor(c.Cols, c.Rows, c.Space, c.Tab, c.BlankLine);
    // One source serves MakeTable and all three streams. They can match only because a reseed
    // takes a fixed-seed source back to its start.
    TRandomSource random = FixedSource();
    const TTableText made = MakeTable(request, kPool, random);
    for (unsigned threads : {1u, 2u, 5u}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        TStreamOptions options;
        options.Threads = threads;
        const TStreamed streamed = Stream(request, random, options);
        ASSERT_EQ(streamed.Bytes, made.View());
        // Keeps the cases honest: if a table came in a single piece, the joins between chunks
        // would go untested.
        EXPECT_GT(streamed.Calls, 1u);
        EXPECT_EQ(StreamLength(request, options), made.Size());
    }
}

TEST_P(TableStreamTest, ScriptedSourceStreamsTheRulesInDrawOrder) {
    const TStreamCase& c = GetParam();
    TScriptedSource source;
    const TStreamed streamed =
        Stream(RequestFor(c.Cols, c.Rows, c.Space, c.Tab, c.BlankLine), source, {});
    ASSERT_EQ(streamed.Bytes, ReferenceTable(kPool, c.Cols, c.Rows, c.Space, c.Tab, c.BlankLine));
    EXPECT_EQ(source.Reseeds, 1);
    // One draw per character and none for separators, e.g. 100 x 16000 gives 1,600,000. The cast
    // comes first so that the product is computed in 64 bits.
    EXPECT_EQ(source.Draws, static_cast<std::uint64_t>(c.Cols) * c.Rows);
}

// LF and the final break change the line breaks and nothing else.
TEST_P(TableStreamTest, LineBreakOptionsChangeOnlyTheBreaks) {
    const TStreamCase& c = GetParam();
    const TTableRequest request = RequestFor(c.Cols, c.Rows, c.Space, c.Tab, c.BlankLine);
    TRandomSource random = FixedSource();
    const std::string crlf(MakeTable(request, kPool, random).View());
    for (const bool lf : {false, true}) {
        for (const bool final : {false, true}) {
            SCOPED_TRACE(testing::Message() << "lf " << lf << " final " << final);
            TStreamOptions options;
            options.LfLineBreaks = lf;
            options.FinalLineBreak = final;
            const TStreamed streamed = Stream(request, random, options);
            std::string expected;
            // Derives the expected text from the CRLF table by adding the last break and, for LF,
            // dropping each '\r'. That touches nothing else, since neither the pool nor the column
            // separators contain '\r'.
            for (const char ch : crlf + (final ? "\r\n" : "")) {
                if (!(lf && ch == '\r'))
                    expected += ch;
            }
            ASSERT_EQ(streamed.Bytes, expected);
            EXPECT_EQ(StreamLength(request, options), expected.size());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TableStreamTest, testing::ValuesIn(kMultiChunk),
                         [](const testing::TestParamInfo<TStreamCase>& info) {
                             return std::string(info.param.Name);
                         });

TEST(TableStreamTest, SmallTableGetsItsFinalBreakToo) {
    TScriptedSource source;
    TStreamOptions options;
    options.LfLineBreaks = options.FinalLineBreak = true;
    std::string bytes;
    StreamTable(RequestFor(3, 2, 2, 0, 1), "abcdef", source, options,
                [&](std::string_view chunk) { bytes += chunk; });
    // The scripted draws 0 to 5 give a to f in order. A blank follows every second column, "ab c",
    // and a blank line every row, hence two breaks between the rows and a single one at the end.
    EXPECT_EQ(bytes, "ab c\n\nde f\n");
}

// A type of its own, so that catching it proves the sink's exception arrived and not one raised by
// the engine.
struct TSinkFailure {};

TEST(TableStreamTest, ThrowingSinkStopsTheStreamAndPropagates) {
    // 4,000,000 characters plus separators, enough for the sink to be called a second time.
    const TTableRequest request = RequestFor(100, 40000, 5, 0, 0);
    for (unsigned threads : {1u, 2u, 4u}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        TRandomSource random = FixedSource();
        TStreamOptions options;
        options.Threads = threads;
        int calls = 0;
        EXPECT_THROW(StreamTable(request, kPool, random, options,
                                 [&](std::string_view) {
                                     if (++calls == 2)
                                         throw TSinkFailure{};
                                 }),
                     TSinkFailure);
        // No piece may be delivered after the sink has thrown, even when other threads have more
        // work under way.
        EXPECT_EQ(calls, 2);
    }
}

// Chunk draws that fail after their first chunk.
class TFailingChunkDraws final : public IChunkDraws {
  public:
    void Start(std::uint64_t chunk) override {
        // Chunk 0 succeeds, so the failure comes once the work has begun and not at its start.
        if (chunk > 0)
            throw std::runtime_error("keystream failed");
    }
    void Draw(std::string_view pool, char* out, std::size_t count) override {
        std::fill_n(out, count, pool[0]);
    }
};

class TFailingChunkSource final : public IIndexSource {
  public:
    void Reseed() override {}
    std::uint32_t Next(std::uint32_t) override { return 0; }
    // Returns a new object on each call, so users of chunk draws share no state. Next gives 0, a
    // valid index for any pool that is not empty.
    std::unique_ptr<IChunkDraws> NewChunkDraws() const override {
        return std::make_unique<TFailingChunkDraws>();
    }
};

TEST(TableStreamTest, AWorkersFailureReachesTheCaller) {
    const TTableRequest request = RequestFor(100, 40000, 0, 0, 0);
    for (unsigned threads : {1u, 3u}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        TFailingChunkSource source;
        TStreamOptions options;
        options.Threads = threads;
        std::size_t delivered = 0;
        EXPECT_THROW(StreamTable(request, kPool, source, options,
                                 [&](std::string_view bytes) { delivered += bytes.size(); }),
                     std::runtime_error);
        // Only an upper limit is checked: how much reaches the sink before the failure is left
        // open, but it must be less than the full 4,079,998 bytes.
        EXPECT_LT(delivered, StreamLength(request, options));
        EXPECT_THROW(MakeTable(request, kPool, source, threads), std::runtime_error);
    }
}

TEST(TableStreamTest, RefusesWhatMakeTableRefuses) {
    TScriptedSource source;
    const auto ignore = [](std::string_view) {};
    EXPECT_THROW(StreamTable(RequestFor(3, 3, 0, 0, 0), "", source, {}, ignore),
                 std::invalid_argument);
    EXPECT_THROW(StreamTable(RequestFor(3, 0, 0, 0, 0), kPool, source, {}, ignore),
                 std::invalid_argument);
    EXPECT_THROW(StreamLength(RequestFor(0, 3, 0, 0, 0), {}), std::invalid_argument);
    // The refusals must come before the first character is drawn.
    EXPECT_EQ(source.Draws, 0u);
}

// The front ends' entry: a job's table is the same in memory and as a
// stream, holds none of the excluded characters, and with EachClass every
// line holds every class of its pool.
TEST(TableJobTest, MakesAndStreamsTheSameTableWithEveryClassInEachLine) {
    for (const bool eachClass : {false, true}) {
        SCOPED_TRACE(eachClass ? "each class" : "any line");
        TTableRequest request;
        request.UseDigits = request.UseUpper = request.UseLower = true;
        request.Exclude = "0O1l";
        request.EachClass = eachClass;
        request.ColsText = "4";
        request.RowsText = "500";
        // std::get throws if the request was not accepted as a job, which fails the test here.
        const TTableJob job = std::get<TTableJob>(ReadTableJob(request));
        TRandomSource made = FixedSource();
        TRandomSource streamed = FixedSource();

        const TTableText table = MakeTable(job, made);
        std::string bytes;
        StreamTable(job, streamed, {}, [&](std::string_view piece) { bytes += piece; });

        EXPECT_EQ(std::string(table.View()), bytes);
        EXPECT_EQ(bytes.find_first_of(request.Exclude), std::string::npos);
        const TCharacterClasses classes(job.Pool);
        std::size_t lines = 0;
        std::size_t complying = 0;
        // Steps over four characters and a CRLF. The text has 500 * 4 + 499 * 2 = 2998 bytes, so
        // the last line starts at 2994 and the next step, 3000, ends the loop.
        for (std::size_t at = 0; at <= bytes.size(); at += 4 + 2) {
            complying += classes.AllIn(std::string_view(bytes).substr(at, 4)) ? 1 : 0;
            ++lines;
        }
        EXPECT_EQ(lines, 500u);
        if (eachClass) {
            EXPECT_EQ(complying, lines);
        } else {
            // The exclusions leave 8 digits and 50 letters, so a line of four has no digit with
            // probability (50/58)^4, about 0.55. Without EachClass, many of the 500 lines
            // therefore miss a class.
            EXPECT_LT(complying, lines);
        }
    }
}

} // namespace
} // namespace zelbo
