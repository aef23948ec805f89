#include "ui/MakeFootprint.h"

#include "engine/ChunkPlan.h"
#include "engine/ChunkWorkers.h"
#include "engine/MakeTable.h"
#include "textmodel/LineIndex.h"

#include <limits>
#include <new>

namespace zelbo {

namespace {

// A large table is mapped in whole huge pages, and its last one is charged whole.
constexpr std::uint64_t kHugePageSlack = std::uint64_t{2} << 20;
// Each worker's stack as far as it is touched, its random source's buffer and
// cipher state, and the malloc arena glibc gives a new thread.
constexpr std::uint64_t kPerWorker = std::uint64_t{1} << 20;
// What the window grows by with a new table: the view's first paint and its
// glyphs, the line index's growing vectors, the box that confirms delivery.
constexpr std::uint64_t kWindowGrowth = std::uint64_t{16} << 20;

} // namespace

std::uint64_t MakeMargin(const TTableLayout& layout) {
    const unsigned workers = WorkerCount(0, layout.Length(), TChunkPlan(layout).Count());
    return kHugePageSlack + workers * kPerWorker + kWindowGrowth;
}

std::uint64_t MakeFootprint(const TTableLayout& layout) {
    const std::uint64_t table = MakeTableMemory(layout);
    const std::uint64_t index = TLineIndex::MemoryForTable(layout);
    if (index > std::numeric_limits<std::uint64_t>::max() - table)
        throw std::bad_alloc();
    const std::uint64_t margin = MakeMargin(layout);
    if (margin > std::numeric_limits<std::uint64_t>::max() - table - index)
        throw std::bad_alloc();
    return table + index + margin;
}

} // namespace zelbo
