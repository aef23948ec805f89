#include "platform/LargeBuffer.h"

#include <cstdint>
#include <new>
#include <sys/mman.h>

namespace zelbo {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

std::size_t MappedSize(std::size_t bytes) {
    return (bytes + kHugePage - 1) / kHugePage * kHugePage;
}

// The advice every large block gets.
void AdviseLargeBlock(char* block, std::size_t size) {
    ::madvise(block, size, MADV_HUGEPAGE);
}

} // namespace

void* AllocateLarge(std::size_t bytes) {
    if (bytes < kHugePage) {
        return ::operator new(bytes);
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
    if (bytes < kHugePage) {
        ::operator delete(block);
    } else {
        ::munmap(block, MappedSize(bytes));
    }
}

} // namespace zelbo
