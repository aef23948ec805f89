#pragma once

#include <memory>

namespace zelbo {

// Thrown by the writers after an interrupt (Ctrl+C, a request to terminate),
// so the file save's cleanup runs on the way out. Signal is the C signal
// number (SIGINT, SIGTERM), also on systems whose interrupts are not signals.
struct EInterrupted {
    int Signal;
};

// While alive, an interrupt or a request to terminate only marks the process
// as interrupted, and a write to a pipe whose reader has gone, or past the
// file size limit, fails as an error instead of ending the process. What was
// there before comes back on destruction. One at a time.
class TInterruptGuard {
  public:
    TInterruptGuard();
    ~TInterruptGuard();
    TInterruptGuard(const TInterruptGuard&) = delete;
    TInterruptGuard& operator=(const TInterruptGuard&) = delete;

    struct TSaved;

  private:
    std::unique_ptr<TSaved> saved_;
};

// Throws EInterrupted when an interrupt has come since the guard was made.
void ThrowIfInterrupted();

// Ends the process by the interrupt that stopped it, as the shell expects of
// a program stopped by Ctrl+C; returns when exitStatus is no such ending.
void EndByInterruptingSignal(int exitStatus);

// The exit status that stands for an ending by signal.
constexpr int ExitStatusForSignal(int signal) {
    return 128 + signal;
}

} // namespace zelbo
