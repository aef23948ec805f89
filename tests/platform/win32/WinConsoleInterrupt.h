#pragma once

#include "platform/Interrupts.h"

#include <windows.h>

#include <string>

namespace zelbo::test {

// Ctrl+C as the user presses it, sent to a console of the test process's own
// so that nothing else sharing ctest's console gets it. Made once per process;
// the standard handles stay where ctest pointed them.
class TConsoleInterrupt {
  public:
    // Empty when this process can have a console of its own; else why not.
    static const std::string& WhyNot() {
        static const std::string why = Attach();
        return why;
    }

    // Sends Ctrl+C and returns once a TInterruptGuard has heard it (the
    // handler runs on a thread of its own); false if it never came.
    static bool Press() { return Send(CTRL_C_EVENT) && Heard(); }

    // Sends a console event (CTRL_C_EVENT, CTRL_BREAK_EVENT); false when
    // this system cannot send it here (wine has no Ctrl+Break to send).
    static bool Send(DWORD event) {
        return WhyNot().empty() && GenerateConsoleCtrlEvent(event, 0);
    }

    // Returns once a TInterruptGuard has heard an interrupt; false if none came.
    static bool Heard() {
        // A bound, not a timing: the event comes in far less.
        for (int wait = 0; wait < 10000; ++wait) {
            try {
                ThrowIfInterrupted();
            } catch (const EInterrupted&) {
                return true;
            }
            Sleep(1);
        }
        return false;
    }

  private:
    static std::string Attach() {
        const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
        const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
        const HANDLE errors = GetStdHandle(STD_ERROR_HANDLE);
        FreeConsole();
        if (!AllocConsole())
            return "no console of its own (AllocConsole: " + std::to_string(GetLastError()) + ")";
        SetStdHandle(STD_INPUT_HANDLE, input);
        SetStdHandle(STD_OUTPUT_HANDLE, output);
        SetStdHandle(STD_ERROR_HANDLE, errors);
        // Ctrl+C may come disabled from the parent; a press no guard hears
        // must not end the test process.
        SetConsoleCtrlHandler(nullptr, FALSE);
        SetConsoleCtrlHandler([](DWORD) -> BOOL { return TRUE; }, TRUE);
        return {};
    }
};

} // namespace zelbo::test
