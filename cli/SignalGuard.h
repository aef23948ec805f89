#pragma once

#include <csignal>

namespace zelbo::cli {

// Thrown by the writer after SIGINT or SIGTERM, so the file writer's cleanup
// runs on the way out.
struct EInterrupted {
    int Signal;
};

// While alive, SIGINT and SIGTERM only mark the process as interrupted, and
// SIGPIPE and SIGXFSZ are ignored, so a reader that went away or the file
// size limit show up as EPIPE or EFBIG. The previous handlers come back on
// destruction.
class TSignalGuard {
  public:
    TSignalGuard();
    ~TSignalGuard();
    TSignalGuard(const TSignalGuard&) = delete;
    TSignalGuard& operator=(const TSignalGuard&) = delete;

  private:
    struct sigaction OldInterrupt_ {};
    struct sigaction OldTerminate_ {};
    struct sigaction OldPipe_ {};
    struct sigaction OldFileSize_ {};
};

// Throws EInterrupted when a signal has come since the guard was made.
void ThrowIfInterrupted();

// Ends the process by the signal that interrupted it, as the shell expects of
// a program stopped by Ctrl+C; returns when status is no such ending.
void EndByInterruptingSignal(int exitStatus);

// The exit status that stands for an ending by signal.
constexpr int ExitStatusForSignal(int signal) {
    return 128 + signal;
}

} // namespace zelbo::cli
