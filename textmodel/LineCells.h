#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zelbo {

// Tab stops of the table view, in character cells.
inline constexpr std::size_t kTabCells = 8;

// The cell after a tab that starts at cell.
constexpr std::size_t NextTabStop(std::size_t cell) {
    return (cell / kTabCells + 1) * kTabCells;
}

// A known point on a line: the byte at Column starts at cell Cell. The walks
// below start from a mark instead of the line's start, so a long tabbed line
// costs only the stretch after its nearest mark. The default is the start.
struct TCellMark {
    std::size_t Column = 0;
    std::size_t Cell = 0;
};

// The cell where the byte at column starts, tabs expanded. from.Column must
// not lie after column.
std::size_t CellOfColumn(std::string_view line, std::size_t column, TCellMark from = {});

// The column whose left edge is nearest to the cell boundary at cell; a
// boundary inside a tab goes to the nearer side of the tab. from.Cell must
// not lie after cell.
std::size_t ColumnAtCell(std::string_view line, std::size_t cell, TCellMark from = {});

// Writes the cells [firstCell, firstCell + count) of a line to out as
// characters, tabs turned into blanks; out ends where the line ends. from.Cell
// must not lie after firstCell.
void ExpandCells(std::string_view line, std::size_t firstCell, std::size_t count, std::string& out,
                 TCellMark from = {});

} // namespace zelbo
