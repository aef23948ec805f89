#include "engine/ChunkPlan.h"

#include "engine/LineWriter.h"

#include <algorithm>

namespace zelbo {

TChunkPlan::TChunkPlan(const TTableLayout& layout) : layout_(layout) {
    if (layout.Cols <= kChunkCharacters) {
        rowsPerChunk_ = kChunkCharacters / layout.Cols;
        count_ = (layout.Rows + rowsPerChunk_ - 1) / rowsPerChunk_;
        return;
    }
    const std::uint64_t period = TLineWriter::Period(layout);
    piece_ = period <= kChunkCharacters ? kChunkCharacters / period * period : kChunkCharacters;
    // Piece 0 is units [0, 1 + piece_), piece k >= 1 is [1 + k * piece_, ...).
    piecesPerRow_ = (layout.Cols - 1 + piece_ - 1) / piece_;
    count_ = layout.Rows * piecesPerRow_;
}

TChunk TChunkPlan::At(std::uint64_t index) const {
    TChunk chunk;
    if (rowsPerChunk_ != 0) {
        chunk.FirstRow = index * rowsPerChunk_;
        chunk.EndRow = std::min(layout_.Rows, chunk.FirstRow + rowsPerChunk_);
        chunk.EndUnit = layout_.Cols;
        return chunk;
    }
    const std::uint64_t piece = index % piecesPerRow_;
    chunk.FirstRow = index / piecesPerRow_;
    chunk.EndRow = chunk.FirstRow + 1;
    chunk.FirstUnit = piece == 0 ? 0 : 1 + piece * piece_;
    chunk.EndUnit = std::min(layout_.Cols, 1 + (piece + 1) * piece_);
    return chunk;
}

std::uint64_t TChunkPlan::Offset(std::uint64_t index, std::uint64_t breakBytes) const {
    const TChunk chunk = At(index);
    return layout_.Start(chunk.FirstRow, chunk.FirstUnit, breakBytes);
}

std::uint64_t TChunkPlan::MaxChunkBytes(std::uint64_t breakBytes) const {
    // A line break and a blank line before every line, one more at the end.
    if (rowsPerChunk_ != 0)
        return rowsPerChunk_ * (layout_.LineBytes() + 2 * breakBytes) + breakBytes;
    // A piece off the pattern may hold one more blank and tab than piece 0.
    return layout_.UnitStart(1 + piece_) + 2 + 3 * breakBytes;
}

} // namespace zelbo
