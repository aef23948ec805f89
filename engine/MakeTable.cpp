#include "engine/MakeTable.h"

#include "engine/ChunkPlan.h"
#include "engine/ChunkWorkers.h"
#include "engine/ChunkWriter.h"
#include "engine/LargeBlock.h"
#include "engine/Separators.h"
#include "engine/TableLayout.h"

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
    if (length > std::numeric_limits<std::size_t>::max())
        throw std::bad_alloc();
    return length;
}

TTableText MakeTable(const TTableRequest& request, std::string_view pool, IIndexSource& random,
                     unsigned threads) {
    if (pool.empty())
        throw std::invalid_argument("MakeTable: the pool is empty");
    const TTableLayout layout = TTableLayout::From(request);
    const std::uint64_t length = layout.Length();
    TLargeBytes bytes = AllocateText(layout);

    random.Reseed();
    const TChunkPlan plan(layout);
    const TChunkWriter writer(layout, pool, kLineBreak, false);
    char* const text = bytes.get();
    const auto breakBytes = kLineBreak.size();
    const std::unique_ptr<IChunkDraws> chunkDraws = random.NewChunkDraws();
    const unsigned workers = chunkDraws ? WorkerCount(threads, length, plan.Count()) : 1;
    if (workers <= 1) {
        TInOrderDraws inOrder(random);
        IChunkDraws& draws = chunkDraws ? *chunkDraws : inOrder;
        for (std::uint64_t i = 0; i < plan.Count(); ++i)
            writer.Write(plan, i, draws, text + plan.Offset(i, breakBytes));
    } else {
        // Chunks are disjoint ranges of the text, so workers write in place.
        // Each takes a run of neighbours at once, about 16 MiB where the table
        // is large enough: a huge page written by two threads has its lines
        // pass between their caches, and its fault makes one wait for the other.
        constexpr std::uint64_t kTakeBytes = std::uint64_t{16} << 20;
        const std::uint64_t chunkBytes = std::max<std::uint64_t>(length / plan.Count(), 1);
        const std::uint64_t perTake = std::clamp<std::uint64_t>(
            kTakeBytes / chunkBytes, 1, std::max<std::uint64_t>(plan.Count() / (2 * workers), 1));
        std::atomic<std::uint64_t> next{0};
        std::atomic<bool> stop{false};
        TChunkWorkers team(
            random, workers,
            [&](IChunkDraws& draws) {
                while (!stop) {
                    const std::uint64_t begin = next.fetch_add(perTake);
                    if (begin >= plan.Count())
                        return;
                    const std::uint64_t end = std::min(begin + perTake, plan.Count());
                    for (std::uint64_t i = begin; i < end && !stop; ++i)
                        writer.Write(plan, i, draws, text + plan.Offset(i, breakBytes));
                }
            },
            [&] { stop = true; });
        team.Join();
    }
    return TTableText(std::move(bytes), static_cast<std::size_t>(length));
}

} // namespace zelbo
