/*
 * Estimates how much memory can still be filled, and throws when a request is larger. The
 * system-wide figure is the starting point, and the cgroup v2 and v1 figures can only lower it.
 * Nothing is reserved, so the answer holds just for the moment of the call.
 */
#include "engine/MemoryBudget.h"

#include <algorithm>
#include <fstream>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>

namespace zelbo {

namespace {

std::optional<std::uint64_t> ReadNumber(const char* path) {
    std::ifstream file(path);
    std::uint64_t value = 0;
    if (file >> value)
        return value;
    return std::nullopt; // absent, or "max"
}

std::uint64_t MemAvailable() {
    std::ifstream file("/proc/meminfo");
    constexpr std::string_view kKey = "MemAvailable:";
    for (std::string line; std::getline(file, line);) {
        // The figure is in kB. stoull skips the leading blanks and stops at the unit, so
        // "MemAvailable:  2048 kB" gives 2097152.
        if (line.starts_with(kKey))
            return std::stoull(line.substr(kKey.size())) * 1024;
    }
    // Kernels before 3.14 lack the estimate; free memory is the cautious stand-in.
    return static_cast<std::uint64_t>(sysconf(_SC_AVPHYS_PAGES)) *
           static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}

// The headroom under a cgroup limit, for cgroup v2 and then v1.
std::optional<std::uint64_t> CgroupHeadroom(const char* limitPath, const char* usagePath) {
    const auto limit = ReadNumber(limitPath);
    const auto usage = ReadNumber(usagePath);
    if (!limit || !usage)
        return std::nullopt;
    // Usage can stand above the limit, and the unsigned difference would then wrap to a huge
    // headroom.
    return *limit > *usage ? *limit - *usage : 0;
}

} // namespace

std::uint64_t AvailableMemory() {
    std::uint64_t available = MemAvailable();
    for (const auto headroom :
         {CgroupHeadroom("/sys/fs/cgroup/memory.max", "/sys/fs/cgroup/memory.current"),
          CgroupHeadroom("/sys/fs/cgroup/memory/memory.limit_in_bytes",
                         "/sys/fs/cgroup/memory/memory.usage_in_bytes")}) {
        // Tests for presence, not for value: a headroom of 0 counts and brings the result to 0.
        if (headroom)
            available = std::min(available, *headroom);
    }
    return available;
}

void RequireMemory(std::uint64_t size) {
    if (size > AvailableMemory())
        throw std::bad_alloc();
}

} // namespace zelbo
