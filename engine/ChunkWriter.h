#pragma once

#include "engine/ChunkDraws.h"
#include "engine/ChunkPlan.h"
#include "engine/LineWriter.h"
#include "engine/TableLayout.h"

#include <string_view>

namespace zelbo {

// Writes chunks of a table: the one code path for a table made in memory
// and a table streamed.
class TChunkWriter {
  public:
    // lineBreak is "\r\n" or "\n"; finalBreak ends the last line with one
    // too. pool outlives the writer.
    TChunkWriter(const TTableLayout& layout, std::string_view pool, std::string_view lineBreak,
                 bool finalBreak, bool allowVector = true);

    // Writes chunk's bytes at out, its characters drawn from draws (already
    // started at the chunk), and returns their end.
    char* Write(const TChunk& chunk, IChunkDraws& draws, char* out) const;
    // Starts draws at chunk `index` of plan and writes that chunk at out.
    char* Write(const TChunkPlan& plan, std::uint64_t index, IChunkDraws& draws, char* out) const;

  private:
    char* WriteBreak(char* out) const;

    TTableLayout layout_;
    std::string_view pool_;
    std::string_view lineBreak_;
    bool finalBreak_;
    TLineWriter lines_;
};

} // namespace zelbo
