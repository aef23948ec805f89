#include "tests/ui/MemoryLimit.h"

#include <windows.h>

#include <psapi.h>

namespace zelbo::test {

namespace {

// The child's job; it stays in it until it ends.
HANDLE gJob = nullptr;

} // namespace

// The child makes its job itself: nothing to prepare, no privilege needed.
TMemoryLimitPlace::TMemoryLimitPlace() : argument_(QStringLiteral("job")) {}

TMemoryLimitPlace::~TMemoryLimitPlace() = default;

bool JoinMemoryLimit(const QString&) {
    gJob = CreateJobObjectW(nullptr, nullptr);
    return gJob != nullptr && AssignProcessToJobObject(gJob, GetCurrentProcess());
}

// The job limits the memory the process commits, as the headroom reads it.
bool LimitMemoryAboveUse(const QString&, std::int64_t extra) {
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(),
                              reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                              sizeof counters))
        return false;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_PROCESS_MEMORY;
    limits.ProcessMemoryLimit =
        static_cast<SIZE_T>(static_cast<std::int64_t>(counters.PrivateUsage) + extra);
    if (!SetInformationJobObject(gJob, JobObjectExtendedLimitInformation, &limits, sizeof limits))
        return false;
    // The headroom asks the process's own job; a system that does not answer
    // there leaves the limit unseen.
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION read{};
    return QueryInformationJobObject(nullptr, JobObjectExtendedLimitInformation, &read, sizeof read,
                                     nullptr) &&
           (read.BasicLimitInformation.LimitFlags & JOB_OBJECT_LIMIT_PROCESS_MEMORY) &&
           read.ProcessMemoryLimit == limits.ProcessMemoryLimit;
}

} // namespace zelbo::test
