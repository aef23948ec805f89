#pragma once

#include <cstdint>

namespace zelbo {

// Bytes this process can still fill with real memory: what the system has
// available, lowered to any limit the process runs under (a memory cgroup, a
// job object). A system that overcommits lets an allocation succeed that it
// cannot back, so only this figure says whether a table fits. The POSIX
// backend's sources can be pointed elsewhere for tests
// (platform/posix/MemorySources.h).
std::uint64_t AvailableMemory();

// Throws std::bad_alloc when size bytes cannot be backed by real memory.
void RequireMemory(std::uint64_t size);

} // namespace zelbo
