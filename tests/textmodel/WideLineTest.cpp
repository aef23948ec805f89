#include "textmodel/TextModel.h"
#include "textmodel/ViewGeometry.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>

namespace zelbo {
namespace {

// The leanest line wider than INT_MAX cells: tabs alone, eight cells each,
// then one character; about 256 MiB. One test, as building it is the cost.
constexpr std::size_t kTabs = (std::size_t{INT_MAX} + 1) / kTabCells + 1;
constexpr std::size_t kLastCell = kTabs * kTabCells;
static_assert(kLastCell > INT_MAX);

TTableText WideLine() {
    const std::size_t size = kTabs + 1;
    auto bytes = std::make_shared_for_overwrite<char[]>(size);
    std::memset(bytes.get(), '\t', kTabs);
    bytes[kTabs] = 'z';
    return TTableText(std::move(bytes), size);
}

TEST(WideLineTest, CaretCellsAndScrollingBeyondIntMax) {
    TTextModel model;
    model.SetText(WideLine());
    EXPECT_EQ(model.Lines().MaxCells(), kLastCell + 1);
    EXPECT_EQ(model.CellOf(kTabs / 2), kTabs / 2 * kTabCells);
    EXPECT_EQ(model.CellOf(kTabs), kLastCell);

    // Ctrl+End lands after the last character, Left on it.
    model.Press(TCaretKey::End, {.Shift = false, .Control = true}, 20);
    EXPECT_EQ(model.Caret(), kTabs + 1);
    const std::uint64_t caretCell = model.CellOf(model.Caret());
    EXPECT_EQ(caretCell, kLastCell + 1);
    model.Press(TCaretKey::Left, {}, 20);
    EXPECT_EQ(model.Text().View()[model.Caret()], 'z');

    // The last tab covers the four cells either side of its middle.
    EXPECT_EQ(model.OffsetAtBoundary(0, kLastCell - 4), kTabs - 1);
    EXPECT_EQ(model.OffsetAtBoundary(0, kLastCell - 3), kTabs);
    std::string shown;
    model.Lines().Expand(0, kLastCell - 4, 10, shown);
    EXPECT_EQ(shown, "    z");
    model.DoubleClickAt(0, kLastCell);
    EXPECT_EQ(model.Selection().View(), "z");

    // A view forty cells wide, scrolled to the caret after the last
    // character, shows it in its last cell, with its bar at the end.
    constexpr std::uint64_t kVisible = 40;
    const TViewGeometry view{7, 14, 2, 0, ScrollToShow(0, kVisible, caretCell)};
    EXPECT_EQ(view.Left(caretCell), 2 + 7 * static_cast<std::int64_t>(kVisible - 1));
    EXPECT_EQ(view.BoundaryAt(view.Left(kLastCell)), kLastCell);
    const TScrollScale bar(model.Lines().MaxCells() + 1 - kVisible);
    EXPECT_EQ(bar.ToBar(view.FirstCell), bar.BarMaximum());
}

} // namespace
} // namespace zelbo
