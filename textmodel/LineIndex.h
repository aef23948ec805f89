#pragma once

#include "engine/LargeBlock.h"
#include "engine/TableLayout.h"
#include "textmodel/LineCells.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zelbo {

// Where the lines of a table text start and where its tabs put the cells,
// found in one pass over the bytes. Lines end at LF (a CR before it is not
// part of the line); the last line ends with the text, so an empty text has
// one empty line. The index refers to the text's bytes, which must outlive it.
class TLineIndex {
  public:
    // Text bytes between two cell marks of a tabbed text: the most a cell
    // lookup walks, whatever the line's length.
    static constexpr std::size_t kMarkSpacing = 4096;

    TLineIndex();
    // The caller checks the memory first (MemoryForTable); a failed
    // allocation throws std::bad_alloc.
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

    // CellOfColumn, ColumnAtCell and ExpandCells on a line, each walking from
    // the line's nearest cell mark.
    std::size_t CellOf(std::size_t line, std::size_t column) const;
    std::size_t ColumnAt(std::size_t line, std::size_t cell) const;
    void Expand(std::size_t line, std::size_t firstCell, std::size_t count, std::string& out) const;

    // Bytes the index of a text of textSize bytes and lines lines holds.
    static std::size_t MemoryFor(std::size_t textSize, std::size_t lines);
    // Bytes the index of a table of this layout holds; the index of a table
    // of very short lines can outgrow the table itself. Throws std::bad_alloc
    // for a table no view could index.
    static std::uint64_t MemoryForTable(const TTableLayout& layout);

  private:
    template <class TStarts> void Scan(TStarts& starts);
    TCellMark MarkBeforeColumn(std::size_t line, std::size_t column) const;
    TCellMark MarkBeforeCell(std::size_t line, std::size_t cell) const;

    std::string_view text_;
    bool wide_ = false;
    std::vector<std::uint32_t, THugePageAllocator<std::uint32_t>> starts32_;
    std::vector<std::uint64_t, THugePageAllocator<std::uint64_t>> starts64_;
    // The cell, within its line, of text offset k * kMarkSpacing; empty when
    // the text has no tab, as its cells are then its columns.
    std::vector<std::uint64_t, THugePageAllocator<std::uint64_t>> marks_;
    std::size_t maxCells_ = 0;
};

} // namespace zelbo
