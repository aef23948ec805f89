#pragma once

#include "engine/ChunkDraws.h"
#include "engine/RandomSource.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace zelbo {

// How many threads make a table of `bytes` bytes in `chunks` chunks from a
// source with chunk draws: one (the calling thread) for small tables,
// otherwise `threads` (0: every core), never more than there are chunks.
unsigned WorkerCount(unsigned threads, std::uint64_t bytes, std::uint64_t chunks);

// std::jthreads that each run work once with chunk draws of their own,
// joined at the latest when the object goes. A worker's exception is kept, and onFailure
// runs on its thread to wake whoever waits for it.
class TChunkWorkers {
  public:
    using TWork = std::function<void(IChunkDraws&)>;

    TChunkWorkers(const IIndexSource& random, unsigned threads, TWork work,
                  std::function<void()> onFailure);
    TChunkWorkers(const TChunkWorkers&) = delete;
    TChunkWorkers& operator=(const TChunkWorkers&) = delete;

    // Waits for every worker, then rethrows the first failure.
    void Join();

  private:
    void Run(IChunkDraws& draws);

    TWork work_;
    std::function<void()> onFailure_;
    std::mutex mutex_;
    std::exception_ptr failure_;
    std::vector<std::unique_ptr<IChunkDraws>> draws_;
    std::vector<std::jthread> threads_;
};

} // namespace zelbo
