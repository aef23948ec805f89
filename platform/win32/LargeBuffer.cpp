#include "platform/LargeBuffer.h"

#include <windows.h>

#include <new>

namespace zelbo {

namespace {

// Below this, operator new; from it on, pages of their own. Windows gives
// large pages only to holders of SeLockMemoryPrivilege, so none are asked for.
constexpr std::size_t kOwnPages = std::size_t{2} << 20;

} // namespace

void* AllocateLarge(std::size_t bytes) {
    if (bytes < kOwnPages)
        return ::operator new(bytes);
    void* block = VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (!block)
        throw std::bad_alloc();
    return block;
}

void FreeLarge(void* block, std::size_t bytes) {
    if (bytes < kOwnPages)
        ::operator delete(block);
    else
        VirtualFree(block, 0, MEM_RELEASE);
}

} // namespace zelbo
