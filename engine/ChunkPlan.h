#pragma once

#include "engine/TableLayout.h"

#include <cstdint>

namespace zelbo {

// A run of a table's units in table order: rows [FirstRow, EndRow), from
// unit FirstUnit of the first row to unit EndUnit (exclusive) of the last.
struct TChunk {
    std::uint64_t FirstRow = 0;
    std::uint64_t EndRow = 0;
    std::uint64_t FirstUnit = 0;
    std::uint64_t EndUnit = 0;

    std::uint64_t Characters(std::uint64_t cols) const {
        return (EndRow - FirstRow) * cols - FirstUnit - (cols - EndUnit);
    }
};

// Splits a table into chunks of about kChunkCharacters characters: whole
// lines, or pieces of one line when a line is longer. The boundaries follow
// from the layout alone, never from the thread count or the line-break
// style, so every chunk's characters are the same however the table is made.
// Pieces of a line start where its separator pattern starts again.
class TChunkPlan {
  public:
    static constexpr std::uint64_t kChunkCharacters = std::uint64_t{1} << 19;

    explicit TChunkPlan(const TTableLayout& layout);

    std::uint64_t Count() const { return count_; }
    TChunk At(std::uint64_t index) const;
    // Where chunk `index` begins in a table with breakBytes-byte line breaks.
    std::uint64_t Offset(std::uint64_t index, std::uint64_t breakBytes) const;
    // An upper bound on one chunk's bytes, a final line break included.
    std::uint64_t MaxChunkBytes(std::uint64_t breakBytes) const;

  private:
    TTableLayout layout_;
    std::uint64_t rowsPerChunk_ = 0; // whole lines per chunk, or 0
    std::uint64_t piece_ = 0;        // units per piece of a line
    std::uint64_t piecesPerRow_ = 1;
    std::uint64_t count_ = 0;
};

} // namespace zelbo
