/*
 * Adds the table's memory to the line index's, testing the room left below the 64-bit maximum
 * first, because an unsigned sum would wrap around silently.
 */
#include "ui/MakeFootprint.h"

#include "engine/MakeTable.h"
#include "textmodel/LineIndex.h"

#include <limits>
#include <new>

namespace zelbo {

std::uint64_t MakeFootprint(const TTableLayout& layout) {
    const std::uint64_t table = MakeTableMemory(layout);
    const std::uint64_t index = TLineIndex::MemoryForTable(layout);
    if (index > std::numeric_limits<std::uint64_t>::max() - table)
        throw std::bad_alloc();
    return table + index;
}

} // namespace zelbo
