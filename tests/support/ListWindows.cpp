// Lists the visible top-level windows as a Windows program sees them, for
// scripts/test-windows.sh: one line per window, its class name, a tab and
// its title, in UTF-8. The X side knows neither the class nor, for the
// system's dialogs, who drew them: "#32770" is the class of the system's
// own dialogs, the common save dialog among them.
// Usage: zelbo_list_windows
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>

namespace {

std::string Utf8(const wchar_t* text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1)
        return {};
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), size, nullptr, nullptr);
    bytes.pop_back();
    return bytes;
}

BOOL CALLBACK PrintWindow(HWND window, LPARAM) {
    if (!IsWindowVisible(window))
        return TRUE;
    wchar_t className[256] = L"";
    wchar_t title[512] = L"";
    GetClassNameW(window, className, 256);
    GetWindowTextW(window, title, 512);
    std::printf("%s\t%s\n", Utf8(className).c_str(), Utf8(title).c_str());
    return TRUE;
}

} // namespace

int wmain() {
    _setmode(_fileno(stdout), _O_BINARY);
    return EnumWindows(PrintWindow, 0) ? 0 : 1;
}
