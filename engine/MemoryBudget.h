#pragma once

#include <cstdint>

namespace zelbo {

// Bytes this process can still fill with real memory: the kernel's estimate
// of available memory, lowered by the headroom of the memory cgroup when one
// sets a limit. Linux overcommits, so a successful allocation proves nothing.
std::uint64_t AvailableMemory();

// Throws std::bad_alloc when size bytes cannot be backed by real memory.
void RequireMemory(std::uint64_t size);

} // namespace zelbo
