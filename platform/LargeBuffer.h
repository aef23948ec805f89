#pragma once

#include <cstddef>

namespace zelbo {

// Large blocks come from their own mapping, aligned to and asking for huge
// pages where the system offers them: faulting in tens of MB of 4 KiB pages
// costs more than filling them. The backend gives every large block the same
// advice in one place (AdviseLargeBlock), so a later wish, such as keeping
// tables out of core dumps, goes there. Smaller blocks come from operator
// new. Throws std::bad_alloc. Free with the size that was allocated.
void* AllocateLarge(std::size_t bytes);
void FreeLarge(void* block, std::size_t bytes);

} // namespace zelbo
