#include "platform/LargeBuffer.h"

#include <cstdint>
#include <new>
#include <sys/mman.h>

namespace zelbo {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
// From here on a block gets a mapping of its own even below a huge page (the
// C library would map one this size anyway), so that it can be kept out of
// core dumps; zelbo-cli's chunk buffers are of this size.
constexpr std::size_t kOwnMapping = std::size_t{128} << 10;
constexpr std::size_t kPage = 4096;

std::size_t PagedSize(std::size_t bytes) {
    return (bytes + kPage - 1) / kPage * kPage;
}

std::size_t MappedSize(std::size_t bytes) {
    return (bytes + kHugePage - 1) / kHugePage * kHugePage;
}

// The advice every large block gets. Tables live in large blocks: none of
// them goes into a core dump, not even one the system writes of a process
// that is not dumpable (fs.suid_dumpable = 2).
void AdviseLargeBlock(char* block, std::size_t size) {
    ::madvise(block, size, MADV_HUGEPAGE);
    ::madvise(block, size, MADV_DONTDUMP);
}

} // namespace

void* AllocateLarge(std::size_t bytes) {
    if (bytes < kOwnMapping) {
        return ::operator new(bytes);
    }
    if (bytes < kHugePage) {
        void* mapped = ::mmap(nullptr, PagedSize(bytes), PROT_READ | PROT_WRITE,
                              MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED) {
            throw std::bad_alloc();
        }
        ::madvise(mapped, PagedSize(bytes), MADV_DONTDUMP);
        return mapped;
    }
    // Map one huge page more than needed and trim both ends so that the
    // block starts on a huge-page boundary.
    const std::size_t size = MappedSize(bytes);
    void* mapped = ::mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) {
        throw std::bad_alloc();
    }
    char* base = static_cast<char*>(mapped);
    char* block = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(base) + kHugePage - 1) /
                                          kHugePage * kHugePage);
    if (block != base) {
        ::munmap(base, static_cast<std::size_t>(block - base));
    }
    const std::size_t tail = kHugePage - static_cast<std::size_t>(block - base);
    if (tail != 0) {
        ::munmap(block + size, tail);
    }
    AdviseLargeBlock(block, size);
    return block;
}

void FreeLarge(void* block, std::size_t bytes) {
    if (bytes < kOwnMapping) {
        ::operator delete(block);
    } else if (bytes < kHugePage) {
        ::munmap(block, PagedSize(bytes));
    } else {
        ::munmap(block, MappedSize(bytes));
    }
}

} // namespace zelbo
