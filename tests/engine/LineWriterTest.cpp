/*
 * Writes whole tables chunk by chunk with the vector path allowed and forbidden, and requires the
 * same bytes from both. Written runs the chunk plan into one string; the portable result is first
 * compared with ReferenceTable and then serves as the measure for the vector one.
 */
#include "tests/engine/ScriptedSource.h"
#include "tests/engine/TableFixtures.h"
#include "tests/engine/VectorPathSkip.h"

#include "engine/ChunkPlan.h"
#include "engine/ChunkWriter.h"
#include "engine/CpuFeatures.h"
#include "engine/LineWriter.h"
#include "engine/RandomSource.h"
#include "engine/Separators.h"
#include "engine/TableLayout.h"

#include <gtest/gtest.h>

#include <string>

namespace zelbo {
namespace {

// An interval of 0 switches that separator off.
struct TPathCase {
    const char* Name;
    int Cols, Rows, Space, Tab, BlankLine;
    bool Vector; // whether a CPU with AVX-512 VBMI2 takes the vector path
};

void PrintTo(const TPathCase& c, std::ostream* os) {
    *os << c.Name;
}

const std::string kPool = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// The whole table through the chunk writer, on the vector path or not.
std::string Written(const TTableLayout& layout, bool allowVector) {
    // A new source for each call starts the script again, so both paths get the same characters.
    TScriptedSource source;
    // Draws come from one running sequence, so the chunks below must be written in ascending
    // order.
    TInOrderDraws draws(source);
    const TChunkPlan plan(layout);
    const TChunkWriter writer(layout, kPool, kLineBreak, false, allowVector);
    std::string text(layout.Length(), '\0');
    for (std::uint64_t i = 0; i < plan.Count(); ++i) {
        char* const at = text.data() + plan.Offset(i, kLineBreak.size());
        const char* const end = writer.Write(plan.At(i), draws, at);
        const std::uint64_t next =
            i + 1 < plan.Count() ? plan.Offset(i + 1, kLineBreak.size()) : text.size();
        // Each chunk has to end exactly where the next begins, and the last one at the end of the
        // text; a gap or overlap is thus reported with its chunk number.
        EXPECT_EQ(static_cast<std::uint64_t>(end - text.data()), next) << "chunk " << i;
    }
    return text;
}

class LineWriterTest : public testing::TestWithParam<TPathCase> {};

TEST_P(LineWriterTest, VectorAndPortablePathsWriteTheSameBytes) {
    const TPathCase& c = GetParam();
    const TTableLayout layout =
        TTableLayout::From(RequestFor(c.Cols, c.Rows, c.Space, c.Tab, c.BlankLine));
    // The portable check comes before the skip, so it also runs on a CPU without the vector
    // instructions.
    const std::string portable = Written(layout, false);
    ASSERT_EQ(portable, ReferenceTable(kPool, c.Cols, c.Rows, c.Space, c.Tab, c.BlankLine));
    if (!CpuHasAvx512Vbmi2())
        GTEST_SKIP() << test::NoVectorPathReason() << ": only the portable path ran";
    // Without this, a writer that fell back to the portable path would compare that path with
    // itself and pass.
    EXPECT_EQ(TLineWriter(layout).UsesVector(), c.Vector);
    EXPECT_EQ(Written(layout, true), portable);
}

// Both false cases are about the separator pattern: a line of 30 has no boundary at 31 or 40, and
// intervals of 100 and 99 repeat together only after 9900 characters. A line of 1100000 exceeds
// the 524288 characters that one chunk takes whole, so it is written in pieces.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineWriterTest,
    testing::Values(TPathCase{"BlankEveryCharacter", 100, 40, 1, 0, 0, true},
                    TPathCase{"BlankEvery2", 101, 40, 2, 0, 0, true},
                    TPathCase{"BlankEvery5", 100, 40, 5, 0, 0, true},
                    TPathCase{"TabEvery7", 99, 40, 0, 7, 0, true},
                    TPathCase{"BlankEvery64", 1000, 20, 64, 0, 0, true},
                    TPathCase{"IntervalLargerThanTheLine", 30, 40, 31, 40, 0, false},
                    TPathCase{"BlankAndTabAtTheSameBoundary", 100, 40, 5, 5, 0, true},
                    TPathCase{"BlankAndTabOnTheirOwn", 100, 40, 3, 4, 0, true},
                    TPathCase{"BlankLinesEveryLine", 13, 40, 5, 0, 1, true},
                    TPathCase{"BlankLinesEvery3", 13, 40, 0, 2, 3, true},
                    TPathCase{"LinesLongerThanTheScratch", 40000, 3, 7, 3, 0, true},
                    TPathCase{"LinesInPieces", 1100000, 2, 5, 2, 1, true},
                    TPathCase{"PatternTooLongForTheVector", 5000, 4, 100, 99, 0, false}),
    [](const testing::TestParamInfo<TPathCase>& info) { return std::string(info.param.Name); });

} // namespace
} // namespace zelbo
