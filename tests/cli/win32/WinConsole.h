#pragma once

#include <windows.h>

namespace zelbo::cli::test {

// Makes sure the test process has a console no other program shares, so a
// Ctrl+C sent to it reaches this process alone. The standard handles stay
// what they were (ctest's pipes), so the test's own report still reaches
// ctest. False when the console the process came with is shared.
inline bool OwnConsole() {
    static const bool owned = [] {
        DWORD processes[2];
        const DWORD attached = GetConsoleProcessList(processes, 2);
        if (attached >= 2)
            return false;
        if (attached == 0) {
            const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
            const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
            const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
            // Wine may hold a console without a screen for a program started
            // on pipes, which makes AllocConsole refuse until it is let go.
            FreeConsole();
            if (!AllocConsole())
                return false;
            SetStdHandle(STD_INPUT_HANDLE, input);
            SetStdHandle(STD_OUTPUT_HANDLE, output);
            SetStdHandle(STD_ERROR_HANDLE, error);
        }
        // A process started in a new process group ignores Ctrl+C until told.
        SetConsoleCtrlHandler(nullptr, FALSE);
        return true;
    }();
    return owned;
}

} // namespace zelbo::cli::test
