#include "engine/TableStream.h"

#include "engine/ChunkWorkers.h"
#include "engine/EachClass.h"
#include "engine/LargeBlock.h"
#include "engine/Separators.h"
#include "engine/TableLayout.h"
#include "engine/TableRun.h"

#include <algorithm>
#include <condition_variable>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <stdexcept>
#include <vector>

namespace zelbo {

namespace {

constexpr std::string_view kLf(&kLineFeed, 1);
// Chunks in flight per worker: one being written, one waiting for the sink.
constexpr unsigned kSlotsPerWorker = 2;

std::string_view LineBreak(const TStreamOptions& options) {
    return options.LfLineBreaks ? kLf : kLineBreak;
}

// Room for the largest chunk; a small table needs no more than its length.
std::size_t ChunkBuffer(const TChunkPlan& plan, std::uint64_t breakBytes, std::uint64_t length) {
    const std::uint64_t bytes = std::min(plan.MaxChunkBytes(breakBytes), length);
    if (bytes > std::numeric_limits<std::size_t>::max())
        throw std::bad_alloc();
    return static_cast<std::size_t>(bytes);
}

// Chunk i is written into slot i % slots once chunk i - slots has gone to
// the sink; the calling thread hands the slots to the sink in chunk order.
class TChunkRing {
  public:
    TChunkRing(unsigned slots, std::size_t slotBytes) : slots_(slots) {
        for (auto& slot : slots_)
            slot.Bytes = AllocateLargeBytes(slotBytes);
    }

    // The next chunk for a worker and where to write it, once its slot is
    // free; false when there is none left or the stream stops.
    bool Take(std::uint64_t count, std::uint64_t& chunk, char*& out) {
        std::unique_lock lock(mutex_);
        if (stopped_ || next_ >= count)
            return false;
        chunk = next_++;
        changed_.wait(lock, [&] { return stopped_ || chunk < delivered_ + slots_.size(); });
        out = SlotOf(chunk).Bytes.get();
        return !stopped_;
    }

    void Finish(std::uint64_t chunk, std::size_t size) {
        const std::lock_guard lock(mutex_);
        TSlot& slot = SlotOf(chunk);
        slot.Size = size;
        slot.Ready = true;
        changed_.notify_all();
    }

    // Waits for chunk (the next in order); nothing when the stream stops.
    std::optional<std::string_view> Wait(std::uint64_t chunk) {
        std::unique_lock lock(mutex_);
        TSlot& slot = SlotOf(chunk);
        changed_.wait(lock, [&] { return stopped_ || slot.Ready; });
        if (stopped_)
            return std::nullopt;
        return std::string_view(slot.Bytes.get(), slot.Size);
    }

    void Release(std::uint64_t chunk) {
        const std::lock_guard lock(mutex_);
        SlotOf(chunk).Ready = false;
        delivered_ = chunk + 1;
        changed_.notify_all();
    }

    void Stop() {
        const std::lock_guard lock(mutex_);
        stopped_ = true;
        changed_.notify_all();
    }

  private:
    struct TSlot {
        // Large blocks, like the window's tables, stay out of core dumps.
        TLargeBytes Bytes;
        std::size_t Size = 0;
        bool Ready = false;
    };

    TSlot& SlotOf(std::uint64_t chunk) { return slots_[chunk % slots_.size()]; }

    std::vector<TSlot> slots_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::uint64_t next_ = 0;
    std::uint64_t delivered_ = 0;
    bool stopped_ = false;
};

void StreamInParallel(const TChunkPlan& plan, const TChunkWriter& writer, IIndexSource& random,
                      unsigned workers, std::size_t slotBytes, const TTableSink& sink) {
    TChunkRing ring(workers * kSlotsPerWorker, slotBytes);
    TChunkWorkers team(
        random, workers,
        [&](IChunkDraws& draws) {
            std::uint64_t chunk;
            char* out;
            while (ring.Take(plan.Count(), chunk, out)) {
                char* const end = writer.Write(plan, chunk, draws, out);
                ring.Finish(chunk, static_cast<std::size_t>(end - out));
            }
        },
        [&] { ring.Stop(); });
    try {
        for (std::uint64_t i = 0; i < plan.Count(); ++i) {
            const std::optional<std::string_view> bytes = ring.Wait(i);
            if (!bytes)
                break; // a worker failed; Join rethrows it
            sink(*bytes);
            ring.Release(i);
        }
    } catch (...) {
        ring.Stop();
        try {
            team.Join();
        } catch (...) {
            // The sink's failure is the one to report.
        }
        throw;
    }
    team.Join();
}

} // namespace

namespace {

// The table of layout, drawn from pool, to sink.
void StreamLaidOut(const TTableLayout& layout, std::string_view pool, IIndexSource& random,
                   const TStreamOptions& options, const TTableSink& sink) {
    TTableRun run(layout, pool, LineBreak(options), options.FinalLineBreak, "StreamTable");
    run.Start(random, options.Threads);
    const TChunkPlan& plan = run.Plan();
    const TChunkWriter& writer = run.Writer();
    const std::size_t slotBytes = ChunkBuffer(plan, run.BreakBytes(), run.Length());
    if (run.Workers() > 1)
        return StreamInParallel(plan, writer, random, run.Workers(), slotBytes, sink);

    IChunkDraws& draws = run.CallerDraws();
    const TLargeBytes buffer = AllocateLargeBytes(slotBytes);
    for (std::uint64_t i = 0; i < plan.Count(); ++i) {
        const char* const end = writer.Write(plan, i, draws, buffer.get());
        sink(std::string_view(buffer.get(), static_cast<std::size_t>(end - buffer.get())));
    }
}

} // namespace

std::uint64_t StreamLength(const TTableRequest& request, const TStreamOptions& options) {
    return TTableLayout::From(request).Length(LineBreak(options).size(), options.FinalLineBreak);
}

void StreamTable(const TTableRequest& request, std::string_view pool, IIndexSource& random,
                 const TStreamOptions& options, const TTableSink& sink) {
    StreamLaidOut(TTableLayout::From(request), pool, random, options, sink);
}

std::uint64_t StreamLength(const TTableJob& job, const TStreamOptions& options) {
    return job.Layout.Length(LineBreak(options).size(), options.FinalLineBreak);
}

void StreamTable(const TTableJob& job, IIndexSource& random, const TStreamOptions& options,
                 const TTableSink& sink) {
    if (!job.EachClass)
        return StreamLaidOut(job.Layout, job.Pool, random, options, sink);
    TEachClassSource lines(random, job.Pool, static_cast<std::uint32_t>(job.Layout.Cols));
    StreamLaidOut(job.Layout, job.Pool, lines, options, sink);
}

} // namespace zelbo
