#pragma once

#include "engine/ChunkPlan.h"
#include "engine/ChunkWriter.h"
#include "engine/RandomSource.h"
#include "engine/TableLayout.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace zelbo {

// What making a table in memory and streaming it share: the request's layout
// and length, the chunk plan and writer, and once started the reseeded
// source's draws and how many workers use them.
class TTableRun {
  public:
    // Throws std::invalid_argument for an empty pool (caller names the
    // function in the message).
    TTableRun(const TTableLayout& layout, std::string_view pool, std::string_view lineBreak,
              bool finalLineBreak, const char* caller);

    // Reseeds random and decides the workers: threads of them (0: every
    // core) when random has chunk draws and the table is large, else one.
    void Start(IIndexSource& random, unsigned threads);

    const TTableLayout& Layout() const { return layout_; }
    std::uint64_t Length() const { return length_; }
    const TChunkPlan& Plan() const { return plan_; }
    const TChunkWriter& Writer() const { return writer_; }
    std::size_t BreakBytes() const { return breakBytes_; }
    unsigned Workers() const { return workers_; }
    // The draws for a run on the calling thread: the source's chunk draws, or
    // its plain draws in order when it has none.
    IChunkDraws& CallerDraws();

  private:
    TTableLayout layout_;
    std::uint64_t length_;
    std::size_t breakBytes_;
    TChunkPlan plan_;
    TChunkWriter writer_;
    std::unique_ptr<IChunkDraws> chunkDraws_;
    std::unique_ptr<TInOrderDraws> inOrder_;
    unsigned workers_ = 1;
};

} // namespace zelbo
