// Keeps wine's desktop up for a whole test run. Wine starts the desktop
// (explorer.exe) for a program's first window and gives it 10 s; it closes
// the desktop a second after its last user ends. Under load a test that
// came in such a gap could make no window at all ("CreateWindow() ...
// failed"). Held by this program, the desktop starts once, before the tests.
// Usage: zelbo_hold_desktop READY-FILE   (creates READY-FILE once the desktop
// is up, then waits until wine ends it)
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
    if (argc != 2)
        return 2;
    // A message-only window needs the desktop, and makes this a user of it.
    if (!CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr,
                         nullptr))
        return 1;
    const HANDLE ready =
        CreateFileW(argv[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (ready == INVALID_HANDLE_VALUE)
        return 1;
    CloseHandle(ready);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        DispatchMessageW(&message);
    return 0;
}
