/*
 * Ties large blocks to the size that FreeLarge needs besides the pointer: a unique_ptr whose
 * deleter stores it, and an allocator that works it out again from the element count.
 */
#pragma once

#include "platform/LargeBuffer.h"

#include <cstddef>
#include <memory>

namespace zelbo {

// Frees a byte block from AllocateLarge (platform/LargeBuffer.h).
class TLargeBlockDeleter {
  public:
    // The default of zero lets an empty TLargeBytes be declared without a size; unique_ptr does
    // not call its deleter on null.
    explicit TLargeBlockDeleter(std::size_t bytes = 0) : bytes_(bytes) {}
    void operator()(char* block) const { FreeLarge(block, bytes_); }

  private:
    std::size_t bytes_;
};

using TLargeBytes = std::unique_ptr<char[], TLargeBlockDeleter>;

inline TLargeBytes AllocateLargeBytes(std::size_t bytes) {
    return TLargeBytes(static_cast<char*>(AllocateLarge(bytes)), TLargeBlockDeleter(bytes));
}

// AllocateLarge for standard containers.
template <class T> struct THugePageAllocator {
    using value_type = T;
    THugePageAllocator() = default;
    template <class U> THugePageAllocator(const THugePageAllocator<U>&) {}
    T* allocate(std::size_t count) { return static_cast<T*>(AllocateLarge(count * sizeof(T))); }
    void deallocate(T* block, std::size_t count) { FreeLarge(block, count * sizeof(T)); }
    // There is no state, so a block from one allocator can be freed through another.
    template <class U> bool operator==(const THugePageAllocator<U>&) const { return true; }
};

} // namespace zelbo
