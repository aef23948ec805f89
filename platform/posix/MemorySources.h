#pragma once

#include "platform/MemoryHeadroom.h"

#include <cstdint>
#include <string>

namespace zelbo {

// Where the memory figures come from; tests point them at a tree of their own.
struct TMemorySources {
    std::string SelfCgroup = "/proc/self/cgroup";
    // The cgroup v2 hierarchy; a v1 memory controller lies in its "memory" folder.
    std::string CgroupRoot = "/sys/fs/cgroup";
    std::string MemInfo = "/proc/meminfo";
};

// AvailableMemory() from these sources: the kernel's estimate of available
// memory, lowered to the smallest headroom of the process's own memory cgroup
// and each of its ancestors that sets a limit.
std::uint64_t AvailableMemory(const TMemorySources& sources);

} // namespace zelbo
