#pragma once

#include <cstddef>
#include <memory>

namespace zelbo {

// Large blocks come from their own mapping, aligned to and asking for huge
// pages where the system offers them: faulting in tens of MB of 4 KiB pages
// costs more than filling them. The backend gives every large block the same
// advice in one place (AdviseLargeBlock in the backend), so a later wish, such
// as keeping tables out of core dumps, goes there. Smaller blocks come from
// operator new. Throws std::bad_alloc. Free with the size that was allocated.
void* AllocateLarge(std::size_t bytes);
void FreeLarge(void* block, std::size_t bytes);

// Frees a byte block from AllocateLarge.
class TLargeBlockDeleter {
  public:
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
    template <class U> bool operator==(const THugePageAllocator<U>&) const { return true; }
};

} // namespace zelbo
