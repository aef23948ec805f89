/*
 * Keeps the last noted signal number in one atomic, so noting it is a single store and the throw
 * happens later, in ordinary code.
 */
#include "platform/Interrupts.h"

#include "platform/InterruptFlag.h"

#include <atomic>

namespace zelbo {

namespace {

std::atomic<int> CaughtSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler needs a lock-free flag");

} // namespace

void NoteInterrupt(int signal) noexcept {
    CaughtSignal.store(signal, std::memory_order_relaxed);
}

void ClearInterrupt() noexcept {
    CaughtSignal.store(0);
}

int CaughtInterrupt() noexcept {
    return CaughtSignal.load(std::memory_order_relaxed);
}

void ThrowIfInterrupted() {
    // The mark stays set, so later calls throw again until ClearInterrupt.
    if (const int signal = CaughtInterrupt())
        throw EInterrupted{signal};
}

} // namespace zelbo
