#include "platform/MemoryHeadroom.h"

#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <new>

namespace zelbo {

namespace {

std::uint64_t Headroom(std::uint64_t limit, std::uint64_t used) {
    return limit > used ? limit - used : 0;
}

// A job object may limit this process's committed memory, or the whole
// job's, as a memory cgroup does on Linux.
std::uint64_t JobHeadroom(std::uint64_t available) {
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    if (!QueryInformationJobObject(nullptr, JobObjectExtendedLimitInformation, &limits,
                                   sizeof limits, nullptr))
        return available;
    const DWORD flags = limits.BasicLimitInformation.LimitFlags;
    if (flags & JOB_OBJECT_LIMIT_PROCESS_MEMORY) {
        PROCESS_MEMORY_COUNTERS_EX counters{};
        counters.cb = sizeof counters;
        if (GetProcessMemoryInfo(GetCurrentProcess(),
                                 reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                                 sizeof counters))
            available = std::min<std::uint64_t>(
                available, Headroom(limits.ProcessMemoryLimit, counters.PrivateUsage));
    }
    if (flags & JOB_OBJECT_LIMIT_JOB_MEMORY) {
        // The job's present use has no documented query; its peak is the
        // cautious stand-in.
        available = std::min<std::uint64_t>(
            available, Headroom(limits.JobMemoryLimit, limits.PeakJobMemoryUsed));
    }
    return available;
}

} // namespace

std::uint64_t AvailableMemory() {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status))
        return 0;
    // Physical memory, and no more than the commit charge still allowed:
    // Windows does not overcommit, an allocation past it fails.
    const std::uint64_t available = std::min(status.ullAvailPhys, status.ullAvailPageFile);
    return JobHeadroom(available);
}

} // namespace zelbo
