#include "ui/MakeFootprint.h"

#include <limits>
#include <new>

namespace zelbo {

std::uint64_t MakeFootprint(const TTableLayout& layout) {
    const std::uint64_t table = layout.Length();
    // One start offset per line, 32 bits wide below 4 GiB of text and 64
    // bits above, as the view's line index keeps them.
    const std::uint64_t lines = layout.Rows + layout.BlankLines();
    const std::uint64_t offsetBytes = table < std::numeric_limits<std::uint32_t>::max() ? 4 : 8;
    std::uint64_t total = 0;
    if (__builtin_mul_overflow(lines, offsetBytes, &total) ||
        __builtin_add_overflow(total, table, &total)) {
        throw std::bad_alloc();
    }
    return total;
}

} // namespace zelbo
