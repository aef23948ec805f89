#include "platform/Interrupts.h"

#include "platform/InterruptFlag.h"

#include <windows.h>

#include <atomic>
#include <csignal>

namespace zelbo {

namespace {

// The thread the guard was made on, whose blocked write an interrupt cancels
// (a Windows write to a stalled pipe does not return on Ctrl+C by itself).
std::atomic<HANDLE> GuardedThread{nullptr};

// Runs on a thread of its own. Ctrl+C and Ctrl+Break stand for SIGINT;
// closing the console, logging off and shutting down for SIGTERM.
BOOL WINAPI MarkInterrupted(DWORD event) {
    const int signal = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? SIGINT : SIGTERM;
    NoteInterrupt(signal);
    if (const HANDLE thread = GuardedThread.load())
        CancelSynchronousIo(thread);
    if (signal == SIGTERM) {
        // The process ends as this handler returns; the main thread's
        // cleanup gets the time Windows allows before it.
        Sleep(4000);
    }
    return TRUE;
}

} // namespace

struct TInterruptGuard::TSaved {
    HANDLE Thread = nullptr;
};

TInterruptGuard::TInterruptGuard() : saved_(std::make_unique<TSaved>()) {
    ClearInterrupt();
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(),
                    &saved_->Thread, 0, FALSE, DUPLICATE_SAME_ACCESS);
    GuardedThread.store(saved_->Thread);
    SetConsoleCtrlHandler(MarkInterrupted, TRUE);
}

TInterruptGuard::~TInterruptGuard() {
    SetConsoleCtrlHandler(MarkInterrupted, FALSE);
    GuardedThread.store(nullptr);
    if (saved_->Thread)
        CloseHandle(saved_->Thread);
}

void EndByInterruptingSignal(int exitStatus) {
    // As a console program ends on Ctrl+C when it does not handle it, so the
    // shell and a calling batch file see the interrupt.
    if (exitStatus == ExitStatusForSignal(SIGINT))
        ExitProcess(static_cast<UINT>(STATUS_CONTROL_C_EXIT));
    if (exitStatus == ExitStatusForSignal(SIGTERM))
        ExitProcess(static_cast<UINT>(exitStatus));
}

} // namespace zelbo
