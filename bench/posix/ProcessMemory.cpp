/*
 * Asks the kernel for huge pages through madvise and reads the process's peak resident size from
 * getrusage.
 */
#include "bench/ProcessMemory.h"

#include <cstdint>
#include <sys/mman.h>
#include <sys/resource.h>

namespace zelbo::bench {

void AdviseHugePages(void* block, std::size_t bytes) {
    // madvise takes whole pages: the pages inside the block.
    constexpr std::uintptr_t kPage = 4096;
    const auto address = reinterpret_cast<std::uintptr_t>(block);
    // The start rounds up and the end down: 8192 bytes at 4100 give 8192 to 12288.
    const auto begin = (address + kPage - 1) & ~(kPage - 1);
    const auto end = (address + bytes) & ~(kPage - 1);
    if (begin < end)
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

double PeakResidentMiB() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    // Linux counts ru_maxrss in KiB.
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

} // namespace zelbo::bench
