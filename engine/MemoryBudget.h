#pragma once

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

// Bytes this process can still fill with real memory: the kernel's estimate
// of available memory, lowered to the smallest headroom of the process's own
// memory cgroup and each of its ancestors that sets a limit. Linux
// overcommits, so a successful allocation proves nothing.
std::uint64_t AvailableMemory(const TMemorySources& sources = {});

// Throws std::bad_alloc when size bytes cannot be backed by real memory.
void RequireMemory(std::uint64_t size);

} // namespace zelbo
