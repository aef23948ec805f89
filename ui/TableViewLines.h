#pragma once

#include "engine/LargeBlock.h"
#include "engine/Separators.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zelbo {

// Tab stops of the table view, in character cells.
inline constexpr std::size_t kTabCells = 8;

// Where the lines of a table text start, found in one pass over the bytes.
// Lines end at LF (a CR before it is not part of the line); the last line ends
// with the text, so an empty text has one empty line. The index refers to the
// text's bytes, which must outlive it.
class TLineIndex {
  public:
    TLineIndex();
    explicit TLineIndex(std::string_view text);

    std::size_t Count() const { return wide_ ? starts64_.size() : starts32_.size(); }
    std::size_t Start(std::size_t line) const { return wide_ ? starts64_[line] : starts32_[line]; }
    // The line's bytes without its line break.
    std::string_view Line(std::size_t line) const;
    // The line that holds offset; an offset inside a line break belongs to
    // the line it ends.
    std::size_t LineOf(std::size_t offset) const;

    // Cell width of the widest line, tabs expanded.
    std::size_t MaxCells() const { return maxCells_; }
    bool HasTabs() const { return hasTabs_; }

  private:
    template <class TStarts> void Scan(TStarts& starts);

    std::string_view text_;
    bool wide_ = false;
    std::vector<std::uint32_t, THugePageAllocator<std::uint32_t>> starts32_;
    std::vector<std::uint64_t, THugePageAllocator<std::uint64_t>> starts64_;
    std::size_t maxCells_ = 0;
    bool hasTabs_ = false;
};

// The run around text[index] (index < text.size()) of bytes that are all
// separators or all not: [first, second).
std::pair<std::size_t, std::size_t> RunAround(std::string_view text, std::size_t index);

// The cell where the byte at column starts, tabs expanded.
std::size_t CellOfColumn(std::string_view line, std::size_t column);

// The column whose left edge is nearest to the cell boundary at cell; a
// boundary inside a tab goes to the nearer side of the tab.
std::size_t ColumnAtCell(std::string_view line, std::size_t cell);

// Writes the cells [firstCell, firstCell + count) of a line to out as
// characters, tabs turned into blanks; out ends where the line ends.
void ExpandCells(std::string_view line, std::size_t firstCell, std::size_t count, std::string& out);

} // namespace zelbo
