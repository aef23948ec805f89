#include "ui/MakeFootprint.h"

#include "textmodel/LineIndex.h"

#include <limits>
#include <new>

namespace zelbo {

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
            &total)) {
        throw std::bad_alloc();
    }
    return total;
}

} // namespace zelbo
