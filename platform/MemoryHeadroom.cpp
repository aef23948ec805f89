/*
 * Refuses a size above the available memory; an equal size passes.
 */
#include "platform/MemoryHeadroom.h"

#include <new>

namespace zelbo {

void RequireMemory(std::uint64_t size) {
    if (size > AvailableMemory())
        throw std::bad_alloc();
}

} // namespace zelbo
