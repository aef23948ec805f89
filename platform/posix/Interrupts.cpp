#include "platform/Interrupts.h"

#include <atomic>
#include <csignal>

namespace zelbo {

namespace {

std::atomic<int> CaughtSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free flag");

extern "C" void MarkInterrupted(int signal) {
    CaughtSignal.store(signal, std::memory_order_relaxed);
}

} // namespace

struct TInterruptGuard::TSaved {
    struct sigaction Interrupt {};
    struct sigaction Terminate {};
    struct sigaction Pipe {};
    struct sigaction FileSize {};
};

TInterruptGuard::TInterruptGuard() : saved_(std::make_unique<TSaved>()) {
    CaughtSignal.store(0);
    struct sigaction mark {};
    mark.sa_handler = MarkInterrupted;
    sigemptyset(&mark.sa_mask);
    // No SA_RESTART: a write blocked on a stalled pipe returns, so the flag is seen.
    mark.sa_flags = 0;
    sigaction(SIGINT, &mark, &saved_->Interrupt);
    sigaction(SIGTERM, &mark, &saved_->Terminate);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &saved_->Pipe);
    sigaction(SIGXFSZ, &ignore, &saved_->FileSize);
}

TInterruptGuard::~TInterruptGuard() {
    sigaction(SIGINT, &saved_->Interrupt, nullptr);
    sigaction(SIGTERM, &saved_->Terminate, nullptr);
    sigaction(SIGPIPE, &saved_->Pipe, nullptr);
    sigaction(SIGXFSZ, &saved_->FileSize, nullptr);
}

void ThrowIfInterrupted() {
    if (const int signal = CaughtSignal.load(std::memory_order_relaxed))
        throw EInterrupted{signal};
}

void EndByInterruptingSignal(int exitStatus) {
    for (const int signal : {SIGINT, SIGTERM}) {
        if (exitStatus == ExitStatusForSignal(signal)) {
            std::signal(signal, SIG_DFL);
            std::raise(signal);
        }
    }
}

} // namespace zelbo
