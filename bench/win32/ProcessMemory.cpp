#include "bench/ProcessMemory.h"

#include <windows.h>
#include <psapi.h>

namespace zelbo::bench {

// Windows gives large pages only to holders of SeLockMemoryPrivilege, and the
// table's allocator asks for none: there is no advice to give.
void AdviseHugePages(void*, std::size_t) {}

double PeakResidentMiB() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
        return -1.0;
    return static_cast<double>(counters.PeakWorkingSetSize) / (1024.0 * 1024.0);
}

} // namespace zelbo::bench
