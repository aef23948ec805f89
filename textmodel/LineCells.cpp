/*
 * Converts between byte columns and screen cells on a line with tabs, and cuts out a range of
 * cells as plain text. The three walks share one scheme: start at the mark, jump from tab to tab
 * with FindTab, count one cell for each other byte, and round up to the next stop at a tab. A
 * wrong mark shifts the whole result, since nothing before it is read.
 */
#include "textmodel/LineCells.h"

#include "engine/Separators.h"

#include <algorithm>
#include <limits>

namespace zelbo {

namespace {

// The first tab in [pos, pos + within) of line. Searches stop where the
// caller's answer is known, so a long line costs only its visible part.
std::size_t FindTab(std::string_view line, std::size_t pos, std::size_t within) {
    const std::size_t found = line.substr(pos, within).find(kTab);
    return found == std::string_view::npos ? found : pos + found;
}

} // namespace

std::size_t CellOfColumn(std::string_view line, std::size_t column, TCellMark from) {
    column = std::min(column, line.size());
    std::size_t cells = from.Cell;
    std::size_t pos = from.Column;
    while (pos < column) {
        const std::size_t tab = FindTab(line, pos, column - pos);
        if (tab == std::string_view::npos) {
            return cells + (column - pos);
        }
        // With "ab<tab>c" and column 3, the tab starts at cell 2, so the count becomes 8.
        cells = NextTabStop(cells + (tab - pos));
        pos = tab + 1;
    }
    return cells;
}

std::size_t ColumnAtCell(std::string_view line, std::size_t cell, TCellMark from) {
    std::size_t cells = from.Cell;
    std::size_t pos = from.Column;
    while (pos < line.size()) {
        // Needs cells <= cell, or the unsigned difference wraps; the precondition on from and the
        // tabEnd test below keep it so. No tab found means none starts before cell, so plain
        // counting is exact that far.
        const std::size_t tab = FindTab(line, pos, cell - cells);
        const std::size_t plainEnd = tab == std::string_view::npos ? line.size() : tab;
        if (cell <= cells + (plainEnd - pos)) {
            return pos + (cell - cells);
        }
        if (tab == std::string_view::npos) {
            break;
        }
        const std::size_t tabStart = cells + (plainEnd - pos);
        const std::size_t tabEnd = NextTabStop(tabStart);
        if (cell < tabEnd) {
            // A tie goes to the tab's left edge: for a tab over cells 0 to 7, cell 4 gives tab and
            // 5 gives tab + 1.
            return cell - tabStart <= (tabEnd - tabStart) / 2 ? tab : tab + 1;
        }
        cells = tabEnd;
        pos = tab + 1;
    }
    return line.size();
}

void ExpandCells(std::string_view line, std::size_t firstCell, std::size_t count, std::string& out,
                 TCellMark from) {
    out.clear();
    // Stops at the largest value instead of wrapping, so a huge count means the rest of the line.
    const std::size_t lastCell = count > std::numeric_limits<std::size_t>::max() - firstCell
                                     ? std::numeric_limits<std::size_t>::max()
                                     : firstCell + count;
    std::size_t cells = from.Cell;
    std::size_t pos = from.Column;
    while (pos < line.size() && cells < lastCell) {
        const std::size_t tab = FindTab(line, pos, lastCell - cells);
        const std::size_t plainEnd = tab == std::string_view::npos ? line.size() : tab;
        const std::size_t segmentEnd = cells + (plainEnd - pos);
        if (segmentEnd > firstCell) {
            const std::size_t start = std::max(cells, firstCell);
            const std::size_t end = std::min(segmentEnd, lastCell);
            out.append(line.data() + pos + (start - cells), end - start);
        }
        if (tab == std::string_view::npos) {
            break;
        }
        const std::size_t tabEnd = NextTabStop(segmentEnd);
        if (tabEnd > firstCell && segmentEnd < lastCell) {
            // Only the part of the tab inside the range becomes blanks: for "a<tab>b" from cell 3
            // with count 10, that is 8 - 3 = 5 blanks, then "b".
            out.append(std::min(tabEnd, lastCell) - std::max(segmentEnd, firstCell), kBlank);
        }
        cells = tabEnd;
        pos = tab + 1;
    }
}

} // namespace zelbo
