/*
 * Prepares a table run in two steps: the constructor fixes layout, length, plan and writer, then
 * Start reseeds the source and settles the draws and worker count. CallerDraws needs Start first,
 * as both draw pointers are null until then.
 */
#include "engine/TableRun.h"

#include "engine/ChunkWorkers.h"

#include <stdexcept>
#include <string>

namespace zelbo {

namespace {

const TTableLayout& CheckedLayout(const TTableLayout& layout, std::string_view pool,
                                  const char* caller) {
    if (pool.empty())
        throw std::invalid_argument(std::string(caller) + ": the pool is empty");
    return layout;
}

} // namespace

// CheckedLayout runs in the first initializer, so an empty pool throws before the length is
// computed.
TTableRun::TTableRun(const TTableLayout& layout, std::string_view pool, std::string_view lineBreak,
                     bool finalLineBreak, const char* caller)
    : layout_(CheckedLayout(layout, pool, caller)),
      length_(layout_.Length(lineBreak.size(), finalLineBreak)), breakBytes_(lineBreak.size()),
      plan_(layout_), writer_(layout_, pool, lineBreak, finalLineBreak) {}

void TTableRun::Start(IIndexSource& random, unsigned threads) {
    random.Reseed();
    chunkDraws_ = random.NewChunkDraws();
    if (!chunkDraws_)
        inOrder_ = std::make_unique<TInOrderDraws>(random);
    // Plain draws are taken in order, so they get one worker whatever threads asks for.
    workers_ = chunkDraws_ ? WorkerCount(threads, length_, plan_.Count()) : 1;
}

IChunkDraws& TTableRun::CallerDraws() {
    return chunkDraws_ ? *chunkDraws_ : *inOrder_;
}

} // namespace zelbo
