#include "ui/MakeFootprint.h"

#include "engine/ChunkPlan.h"
#include "engine/ChunkWorkers.h"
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
    const std::uint64_t table = layout.Length();
    const std::uint64_t lines = layout.Rows + layout.BlankLines();
    // The view indexes only texts it accepts, which fit in size_t.
    if (table > std::numeric_limits<std::size_t>::max() / 2 ||
        lines > std::numeric_limits<std::size_t>::max() / sizeof(std::uint64_t)) {
        throw std::bad_alloc();
    }
    std::uint64_t total = 0;
    if (__builtin_add_overflow(
            table,
            TLineIndex::MemoryFor(static_cast<std::size_t>(table), static_cast<std::size_t>(lines)),
            &total) ||
        __builtin_add_overflow(total, MakeMargin(layout), &total)) {
        throw std::bad_alloc();
    }
    return total;
}

} // namespace zelbo
