/*
 * While a guard lives, SIGINT and SIGTERM only note an interrupt; its destructor puts back the
 * four actions saved at construction. EndByInterruptingSignal serves the program's end, turning an
 * exit status that stands for one of those two signals into a real death by it.
 */
#include "platform/Interrupts.h"

#include "platform/InterruptFlag.h"
#include "platform/posix/WriteSignals.h"

#include <csignal>

namespace zelbo {

namespace {

extern "C" void MarkInterrupted(int signal) {
    NoteInterrupt(signal);
}

} // namespace

struct TInterruptGuard::TSaved {
    struct sigaction Interrupt {};
    struct sigaction Terminate {};
    struct sigaction Pipe {};
    struct sigaction FileSize {};
};

TInterruptGuard::TInterruptGuard() : saved_(std::make_unique<TSaved>()) {
    // Cleared before the handlers go in, so a signal that arrives during construction is not wiped
    // out.
    ClearInterrupt();
    struct sigaction mark {};
    mark.sa_handler = MarkInterrupted;
    sigemptyset(&mark.sa_mask);
    // No SA_RESTART: a write blocked on a stalled pipe returns, so the flag is seen.
    mark.sa_flags = 0;
    sigaction(SIGINT, &mark, &saved_->Interrupt);
    sigaction(SIGTERM, &mark, &saved_->Terminate);
    IgnoreWriteSignals(&saved_->Pipe, &saved_->FileSize);
}

TInterruptGuard::~TInterruptGuard() {
    sigaction(SIGINT, &saved_->Interrupt, nullptr);
    sigaction(SIGTERM, &saved_->Terminate, nullptr);
    sigaction(SIGPIPE, &saved_->Pipe, nullptr);
    sigaction(SIGXFSZ, &saved_->FileSize, nullptr);
}

void EndByInterruptingSignal(int exitStatus) {
    for (const int signal : {SIGINT, SIGTERM}) {
        if (exitStatus == ExitStatusForSignal(signal)) {
            // With the default action back, raise ends the process instead of running a handler.
            std::signal(signal, SIG_DFL);
            std::raise(signal);
        }
    }
}

} // namespace zelbo
