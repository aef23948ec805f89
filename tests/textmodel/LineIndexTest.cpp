/*
 * Checks how text is split into lines and how byte columns map to screen cells when tabs run to
 * the next stop. The parameterised suites hold TLineIndex and the free functions CellOfColumn,
 * ColumnAtCell and ExpandCells to results written out by hand. The last test instead builds long
 * lines at random, works out their cells one byte at a time and compares TLineIndex with that at
 * each column and cell.
 */
#include "textmodel/LineIndex.h"
#include "textmodel/LineCells.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace zelbo {
namespace {

// Text goes in with its CR LF breaks; Shown and MaxCells are what must come out. A break at the
// very end gives one more, empty line, and an empty text still has one line.
struct TLinesCase {
    const char* Name;
    std::string Text;
    std::vector<std::string> Shown; // each line as painted, tabs expanded
    // The cells of the widest line with tabs counted in full: in "ab\tcd" the tab runs from cell 2
    // to 8, so the line has 10.
    std::size_t MaxCells;
};

// GoogleTest finds PrintTo by argument-dependent lookup when it prints a parameter, so a failing
// case is reported by its name and not as a dump of the struct.
void PrintTo(const TLinesCase& c, std::ostream* os) {
    *os << c.Name;
}

class LineIndexTest : public testing::TestWithParam<TLinesCase> {};

TEST_P(LineIndexTest, SplitsLinesAndMeasuresCells) {
    const TLinesCase& c = GetParam();
    const TLineIndex lines(c.Text);
    std::vector<std::string> shown;
    std::string rejoined;
    for (std::size_t i = 0; i < lines.Count(); ++i) {
        std::string cells;
        lines.Expand(i, 0, SIZE_MAX, cells);
        shown.push_back(cells);
        // Line() must give the raw bytes, tabs kept and break left off, so that CR LF put back
        // between the lines yields the text again.
        rejoined += (i > 0 ? "\r\n" : "") + std::string(lines.Line(i));
        EXPECT_EQ(lines.LineOf(lines.Start(i)), i);
    }
    EXPECT_EQ(shown, c.Shown);
    EXPECT_EQ(rejoined, c.Text);
    EXPECT_EQ(lines.MaxCells(), c.MaxCells);
}

// In the last case the tab stands at cell 2 * kMarkSpacing - 3 and takes 3 cells, so b ends at 2 *
// kMarkSpacing + 1; this needs 2 * kMarkSpacing to be a tab stop. The first line and its break
// fill 2 * kMarkSpacing + 1 bytes, then come kMarkSpacing - 2 letters and a CR, which puts the
// second LF at byte 3 * kMarkSpacing.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineIndexTest,
    testing::Values(
        TLinesCase{"Empty", "", {""}, 0}, TLinesCase{"OneLine", "abc", {"abc"}, 3},
        TLinesCase{
            "BlankLinesBetweenBlocks", "ab\r\ncd\r\n\r\nef\r\ngh", {"ab", "cd", "", "ef", "gh"}, 2},
        TLinesCase{"BlankFirstAndLastLine", "\r\nab\r\n", {"", "ab", ""}, 2},
        TLinesCase{"TabToNextStop", "ab\tcd\r\nx", {"ab      cd", "x"}, 10},
        TLinesCase{"TabOnStopTakesFullStop", "abcdefgh\tx", {"abcdefgh        x"}, 17},
        TLinesCase{"TabsInARowAndAtEnd", "a\t\tb\t", {"a               b       "}, 24},
        // Longer than one scan step, with breaks and tabs on both sides of
        // step boundaries.
        TLinesCase{"BreaksAcrossScanSteps",
                   "0123456789abcde\r\n0123456789abcdef0123\tX\r\n\r\n0123456789abcdefghij",
                   {"0123456789abcde", "0123456789abcdef0123    X", "", "0123456789abcdefghij"},
                   25},
        // The widest line is tabbed and crosses cell marks; the second
        // line's LF falls on a mark.
        TLinesCase{"WidestLineAcrossMarks",
                   std::string(TLineIndex::kMarkSpacing * 2 - 3, 'a') + "\tb\r\n" +
                       std::string(TLineIndex::kMarkSpacing - 2, 'c') + "\r\nd",
                   {std::string(TLineIndex::kMarkSpacing * 2 - 3, 'a') + "   b",
                    std::string(TLineIndex::kMarkSpacing - 2, 'c'), "d"},
                   TLineIndex::kMarkSpacing * 2 + 1}));

// Used in both directions: CellOfColumnTest feeds Column and expects Cell, ColumnAtCellTest feeds
// Cell and expects Column.
struct TCellCase {
    const char* Name;
    std::string Line;
    std::size_t Column;
    std::size_t Cell;
};

void PrintTo(const TCellCase& c, std::ostream* os) {
    *os << c.Name;
}

class CellOfColumnTest : public testing::TestWithParam<TCellCase> {};

TEST_P(CellOfColumnTest, ExpandsTabs) {
    const TCellCase& c = GetParam();
    EXPECT_EQ(CellOfColumn(c.Line, c.Column), c.Cell);
}

// In "ab\tc" the tab covers cells 2 to 7, so c starts at 8 and the line ends at 9. A tab that
// already stands on a stop takes 8 cells: after "abcdefgh" it runs from 8 to 16.
INSTANTIATE_TEST_SUITE_P(Cases, CellOfColumnTest,
                         testing::Values(TCellCase{"Start", "ab\tc", 0, 0},
                                         TCellCase{"BeforeTab", "ab\tc", 2, 2},
                                         TCellCase{"AfterTab", "ab\tc", 3, 8},
                                         TCellCase{"LineEnd", "ab\tc", 4, 9},
                                         TCellCase{"PastLineEndIsLineEnd", "ab\tc", 40, 9},
                                         TCellCase{"TabOnStop", "abcdefgh\tx", 9, 16},
                                         TCellCase{"TwoTabs", "a\t\tb", 3, 16}));

// The column of the boundary nearest to a cell boundary.
class ColumnAtCellTest : public testing::TestWithParam<TCellCase> {};

TEST_P(ColumnAtCellTest, GoesToNearerSideOfTab) {
    const TCellCase& c = GetParam();
    EXPECT_EQ(ColumnAtCell(c.Line, c.Cell), c.Column);
}

// The tab of "ab\tc" is 6 cells wide. Cell 5 is exactly in its middle and goes left to column 2;
// cell 6 goes right to column 3.
INSTANTIATE_TEST_SUITE_P(Cases, ColumnAtCellTest,
                         testing::Values(TCellCase{"Start", "ab\tc", 0, 0},
                                         TCellCase{"PlainCell", "ab\tc", 2, 2},
                                         TCellCase{"TabLeftHalf", "ab\tc", 2, 5},
                                         TCellCase{"TabRightHalf", "ab\tc", 3, 6},
                                         TCellCase{"AfterTab", "ab\tc", 3, 8},
                                         TCellCase{"PastLineEnd", "ab\tc", 4, 30},
                                         TCellCase{"SecondTab", "a\t\tb", 2, 12},
                                         TCellCase{"SecondTabRightHalf", "a\t\tb", 3, 13},
                                         TCellCase{"EmptyLine", "", 0, 5}));

struct TExpandCase {
    const char* Name;
    std::string Line;
    std::size_t FirstCell;
    std::size_t Count;
    std::string Shown;
};

void PrintTo(const TExpandCase& c, std::ostream* os) {
    *os << c.Name;
}

class ExpandCellsTest : public testing::TestWithParam<TExpandCase> {};

TEST_P(ExpandCellsTest, ShowsVisibleCells) {
    const TExpandCase& c = GetParam();
    // Old content in the string proves that ExpandCells replaces it and does not append.
    std::string out = "left over";
    ExpandCells(c.Line, c.FirstCell, c.Count, out);
    EXPECT_EQ(out, c.Shown);
}

// A window may cut a tab: cells 1 to 4 of "ab\tcd" are b and three of the tab's six blanks. With
// SIZE_MAX as the count, first cell plus count would wrap around, so the end must not be computed
// that way.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExpandCellsTest,
    testing::Values(TExpandCase{"PlainMiddle", "abcdefghij", 3, 4, "defg"},
                    TExpandCase{"WindowEndsInsideTab", "ab\tcd", 1, 4, "b   "},
                    TExpandCase{"WindowStartsInsideTab", "ab\tcd", 5, 5, "   cd"},
                    TExpandCase{"WindowAfterTab", "ab\tcd", 8, 100, "cd"},
                    TExpandCase{"WindowPastLine", "ab\tcd", 20, 5, ""},
                    TExpandCase{"SecondTabOfTwo", "a\t\tb", 9, 8, "       b"},
                    TExpandCase{"CountToTheEndOfCells", "a\tb", 1, SIZE_MAX, "       b"}));

// Lines of tabs and characters at random: one within its first mark, one
// crossing two marks from off a mark, and a short last one, so that marks
// fall inside runs, on tabs and near line ends.
std::string TabbedLines() {
    // The fixed seed gives the same text on each run, so a failure can be repeated.
    std::mt19937 random(5);
    std::string text;
    // The first line and its break take kMarkSpacing - 3 bytes, which is where the second line
    // starts.
    const std::size_t lengths[] = {TLineIndex::kMarkSpacing - 5, TLineIndex::kMarkSpacing * 2 + 37,
                                   37};
    for (const std::size_t length : lengths) {
        if (!text.empty()) {
            text += "\r\n";
        }
        for (std::size_t i = 0; i < length; ++i) {
            text += random() % 5 == 0 ? '\t' : static_cast<char>('a' + random() % 26);
        }
    }
    return text;
}

// The cells of a line by the definition, byte by byte: where each column
// starts, with one more entry for the line's end.
std::vector<std::size_t> CellStarts(std::string_view line) {
    std::vector<std::size_t> starts{0};
    for (const char c : line) {
        const std::size_t cell = starts.back();
        // A tab goes to the next multiple of kTabCells, also from a stop: with 8 cells, 3 gives 8
        // and 8 gives 16.
        starts.push_back(c == '\t' ? (cell / kTabCells + 1) * kTabCells : cell + 1);
    }
    return starts;
}

TEST(LineIndexMarksTest, AgreeWithCellsByDefinition) {
    const std::string text = TabbedLines();
    const TLineIndex lines(text);
    ASSERT_EQ(lines.Count(), 3u);
    for (std::size_t line = 0; line < lines.Count(); ++line) {
        const std::string_view bytes = lines.Line(line);
        const std::vector<std::size_t> starts = CellStarts(bytes);
        std::string expanded;
        for (std::size_t column = 0; column < bytes.size(); ++column) {
            const char shownAs = bytes[column] == '\t' ? ' ' : bytes[column];
            expanded.append(starts[column + 1] - starts[column], shownAs);
        }
        // Runs up to and including the line's end, for which starts has its extra entry.
        for (std::size_t column = 0; column <= bytes.size(); ++column) {
            ASSERT_EQ(lines.CellOf(line, column), starts[column])
                << "line " << line << " column " << column;
        }
        std::string shown;
        std::size_t column = 0; // the last column starting at or before cell
        // Goes two cells past the end to check that ColumnAt stays at the line's end and Expand
        // gives nothing there.
        for (std::size_t cell = 0; cell <= starts.back() + 2; ++cell) {
            // The cell only grows, so column moves on from where it was; the size check keeps
            // column + 1 within starts.
            while (column < bytes.size() && starts[column + 1] <= cell) {
                ++column;
            }
            std::size_t nearest = column;
            if (column < bytes.size() && cell > starts[column]) {
                const std::size_t width = starts[column + 1] - starts[column];
                // Only a tab gets here, as a one-cell character has no cell strictly inside it.
                // The middle counts as left: with width 7, distance 3 stays at the tab and
                // distance 4 goes past it.
                nearest = cell - starts[column] <= width / 2 ? column : column + 1;
            }
            ASSERT_EQ(lines.ColumnAt(line, cell), nearest) << "line " << line << " cell " << cell;
            lines.Expand(line, cell, 11, shown);
            // substr throws when its start lies past the string's end, so the start is clamped for
            // the cells beyond the line.
            ASSERT_EQ(shown, expanded.substr(std::min(cell, expanded.size()), 11))
                << "line " << line << " cell " << cell;
        }
    }
}

} // namespace
} // namespace zelbo
