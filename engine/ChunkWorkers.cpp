#include "engine/ChunkWorkers.h"

#include <algorithm>

namespace zelbo {

namespace {

// Smaller tables take longer to hand to threads than to make.
constexpr std::uint64_t kParallelBytes = std::uint64_t{1} << 20;

} // namespace

unsigned WorkerCount(unsigned threads, std::uint64_t bytes, std::uint64_t chunks) {
    if (bytes < kParallelBytes || chunks < 2)
        return 1;
    if (threads == 0)
        threads = std::max(1u, std::thread::hardware_concurrency());
    return static_cast<unsigned>(std::min<std::uint64_t>(threads, chunks));
}

TChunkWorkers::TChunkWorkers(const IIndexSource& random, unsigned threads, TWork work,
                             std::function<void()> onFailure)
    : work_(std::move(work)), onFailure_(std::move(onFailure)) {
    // Made here, so that a failure to make them throws on the calling thread.
    for (unsigned i = 0; i < threads; ++i)
        draws_.push_back(random.NewChunkDraws());
    threads_.reserve(threads);
    for (auto& draws : draws_)
        threads_.emplace_back([this, &draws] { Run(*draws); });
}

void TChunkWorkers::Run(IChunkDraws& draws) {
    try {
        work_(draws);
    } catch (...) {
        {
            const std::lock_guard lock(mutex_);
            if (!failure_)
                failure_ = std::current_exception();
        }
        onFailure_();
    }
}

void TChunkWorkers::Join() {
    for (auto& thread : threads_)
        thread.join();
    if (failure_)
        std::rethrow_exception(failure_);
}

} // namespace zelbo
