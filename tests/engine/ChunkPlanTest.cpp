#include "tests/engine/TableFixtures.h"

#include "engine/ChunkPlan.h"
#include "engine/TableLayout.h"

#include <gtest/gtest.h>

namespace zelbo {
namespace {

// The chunks of a table follow one another without gap or overlap, hold
// every character once, and each fits the buffer a stream gives it.
TEST(ChunkPlanTest, ChunksTileTheTableAndFitTheirBuffer) {
    const struct {
        int Cols, Rows, Space, Tab, BlankLine;
    } cases[] = {
        {1, 3000000, 0, 0, 1},      // shortest lines, a blank line after each
        {100, 30000, 5, 0, 0},      // many lines per chunk
        {524288, 3, 1, 1, 2},       // exactly one line per chunk
        {524289, 2, 0, 0, 0},       // one unit more: pieces of a line
        {2000000, 2, 5, 7, 0},      // pieces on the separator pattern
        {2000000, 1, 1000, 999, 0}, // pattern longer than a piece
        {2147483647, 1, 1, 1, 0},   // the longest line
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Cols << "x" << c.Rows << " space " << c.Space
                                        << " tab " << c.Tab << " blank line " << c.BlankLine);
        const TTableLayout layout =
            TTableLayout::From(RequestFor(c.Cols, c.Rows, c.Space, c.Tab, c.BlankLine));
        const TChunkPlan plan(layout);
        ASSERT_GT(plan.Count(), 0u);
        std::uint64_t characters = 0;
        for (std::uint64_t breakBytes : {1u, 2u}) {
            const bool finalBreak = breakBytes == 1;
            const std::uint64_t length = layout.Length(breakBytes, finalBreak);
            EXPECT_EQ(plan.Offset(0, breakBytes), 0u);
            for (std::uint64_t i = 0; i < plan.Count(); ++i) {
                const TChunk chunk = plan.At(i);
                const std::uint64_t end =
                    i + 1 < plan.Count() ? plan.Offset(i + 1, breakBytes) : length;
                ASSERT_LE(end - plan.Offset(i, breakBytes), plan.MaxChunkBytes(breakBytes))
                    << "chunk " << i;
                ASSERT_LE(chunk.Characters(layout.Cols), TChunkPlan::kChunkCharacters + 1);
                if (i + 1 < plan.Count()) {
                    const TChunk next = plan.At(i + 1);
                    const bool lineEnds = chunk.EndUnit == layout.Cols;
                    ASSERT_EQ(next.FirstRow, lineEnds ? chunk.EndRow : chunk.EndRow - 1);
                    ASSERT_EQ(next.FirstUnit, lineEnds ? 0 : chunk.EndUnit);
                }
                if (breakBytes == 2)
                    characters += chunk.Characters(layout.Cols);
            }
        }
        EXPECT_EQ(characters, layout.Rows * layout.Cols);
    }
}

} // namespace
} // namespace zelbo
