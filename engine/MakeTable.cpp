/*
 * Builds the whole text of a table in one large block sized beforehand. MakeLaidOut follows the
 * chunk plan of a TTableRun and has each chunk written at its own offset, either by the calling
 * thread or by a team of workers that share a counter. Both MakeTable overloads end there; the one
 * for jobs may first wrap the source in a TEachClassSource.
 */
#include "engine/MakeTable.h"

#include "engine/ChunkWorkers.h"
#include "engine/EachClass.h"
#include "engine/LargeBlock.h"
#include "engine/Separators.h"
#include "engine/TableRun.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <new>
#include <stdexcept>

namespace zelbo {

namespace {

TLargeBytes AllocateText(const TTableLayout& layout) {
    return AllocateLargeBytes(static_cast<std::size_t>(MakeTableMemory(layout)));
}

} // namespace

std::uint64_t TableLength(const TTableRequest& request) {
    return TTableLayout::From(request).Length();
}

std::uint64_t MakeTableMemory(const TTableLayout& layout) {
    const std::uint64_t length = layout.Length();
    // Can only be true where size_t is narrower than 64 bits; there the cast in AllocateText would
    // otherwise cut the length short.
    if (length > std::numeric_limits<std::size_t>::max())
        throw std::bad_alloc();
    return length;
}

namespace {

// The table of layout, drawn from pool.
TTableText MakeLaidOut(const TTableLayout& layout, std::string_view pool, IIndexSource& random,
                       unsigned threads) {
    TTableRun run(layout, pool, kLineBreak, false, "MakeTable");
    const std::uint64_t length = run.Length();
    // Allocated before Start and the team, so that a failure here throws before any drawing
    // begins.
    TLargeBytes bytes = AllocateText(run.Layout());

    run.Start(random, threads);
    const TChunkPlan& plan = run.Plan();
    const TChunkWriter& writer = run.Writer();
    char* const text = bytes.get();
    const auto breakBytes = run.BreakBytes();
    const unsigned workers = run.Workers();
    if (workers <= 1) {
        IChunkDraws& draws = run.CallerDraws();
        for (std::uint64_t i = 0; i < plan.Count(); ++i)
            writer.Write(plan, i, draws, text + plan.Offset(i, breakBytes));
    } else {
        // Chunks are disjoint ranges of the text, so workers write in place.
        // Each takes a run of neighbours at once, about 16 MiB where the table
        // is large enough: a huge page written by two threads has its lines
        // pass between their caches, and its fault makes one wait for the other.
        constexpr std::uint64_t kTakeBytes = std::uint64_t{16} << 20;
        const std::uint64_t chunkBytes = std::max<std::uint64_t>(length / plan.Count(), 1);
        // With 1024 chunks of 1 MiB and 8 workers a take is 16 chunks, below the cap of 1024 / 16
        // = 64; with only 40 such chunks the cap is 40 / 16 = 2, which leaves work to share out.
        // The inner max keeps the upper bound from falling below 1, which clamp does not allow.
        const std::uint64_t perTake = std::clamp<std::uint64_t>(
            kTakeBytes / chunkBytes, 1, std::max<std::uint64_t>(plan.Count() / (2 * workers), 1));
        std::atomic<std::uint64_t> next{0};
        std::atomic<bool> stop{false};
        TChunkWorkers team(
            random, workers,
            [&](IChunkDraws& draws) {
                while (!stop) {
                    // Each fetch_add hands out a range that no other worker gets; a begin past the
                    // last chunk means nothing is left.
                    const std::uint64_t begin = next.fetch_add(perTake);
                    if (begin >= plan.Count())
                        return;
                    const std::uint64_t end = std::min(begin + perTake, plan.Count());
                    for (std::uint64_t i = begin; i < end && !stop; ++i)
                        writer.Write(plan, i, draws, text + plan.Offset(i, breakBytes));
                }
            },
            [&] { stop = true; });
        // The workers use next, stop and the text by reference, so they must be finished before
        // the block is moved into the result.
        team.Join();
    }
    return TTableText(std::move(bytes), static_cast<std::size_t>(length));
}

} // namespace

TTableText MakeTable(const TTableRequest& request, std::string_view pool, IIndexSource& random,
                     unsigned threads) {
    return MakeLaidOut(TTableLayout::From(request), pool, random, threads);
}

TTableText MakeTable(const TTableJob& job, IIndexSource& random, unsigned threads) {
    if (!job.EachClass)
        return MakeLaidOut(job.Layout, job.Pool, random, threads);
    TEachClassSource lines(random, job.Pool, static_cast<std::uint32_t>(job.Layout.Cols));
    return MakeLaidOut(job.Layout, job.Pool, lines, threads);
}

} // namespace zelbo
