/*
 * Turns SIGINT and SIGTERM into a flag that running code polls. The handler stores the signal
 * number, ThrowIfInterrupted makes an exception of it, and EndByInterruptingSignal raises the
 * signal again from the exit status. The flag is shared by the whole process.
 */
#include "cli/SignalGuard.h"

#include <atomic>

namespace zelbo::cli {

namespace {

std::atomic<int> CaughtSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free flag");

extern "C" void MarkInterrupted(int signal) {
    CaughtSignal.store(signal, std::memory_order_relaxed);
}

} // namespace

TSignalGuard::TSignalGuard() {
    // Cleared before the handlers go in; clearing it afterwards could lose a signal that had just
    // arrived.
    CaughtSignal.store(0);
    struct sigaction mark {};
    mark.sa_handler = MarkInterrupted;
    sigemptyset(&mark.sa_mask);
    // No SA_RESTART: a write blocked on a stalled pipe returns, so the flag is seen.
    mark.sa_flags = 0;
    sigaction(SIGINT, &mark, &OldInterrupt_);
    sigaction(SIGTERM, &mark, &OldTerminate_);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &OldPipe_);
    sigaction(SIGXFSZ, &ignore, &OldFileSize_);
}

TSignalGuard::~TSignalGuard() {
    sigaction(SIGINT, &OldInterrupt_, nullptr);
    sigaction(SIGTERM, &OldTerminate_, nullptr);
    sigaction(SIGPIPE, &OldPipe_, nullptr);
    sigaction(SIGXFSZ, &OldFileSize_, nullptr);
}

void ThrowIfInterrupted() {
    // Zero means no signal. The flag stays set, so later calls throw again until a new guard
    // clears it.
    if (const int signal = CaughtSignal.load(std::memory_order_relaxed))
        throw EInterrupted{signal};
}

void EndByInterruptingSignal(int exitStatus) {
    for (const int signal : {SIGINT, SIGTERM}) {
        if (exitStatus == ExitStatusForSignal(signal)) {
            // Without the default action back in place, raise could run a handler and return.
            std::signal(signal, SIG_DFL);
            std::raise(signal);
        }
    }
}

} // namespace zelbo::cli
