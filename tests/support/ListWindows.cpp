// Lists the visible top-level windows as a Windows program sees them, for
// scripts/test-windows.sh: one line per window, its class name, a tab and
// its title, in UTF-8. The X side knows neither the class nor, for the
// system's dialogs, who drew them: "#32770" is the class of the system's
// own dialogs, the common save dialog among them. Below each such dialog,
// its visible controls, each a tab, its class, a tab and its text: the
// buttons' words tell the language the dialog speaks (its title is empty),
// the name field what was typed or pasted into it.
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

std::wstring ClassOf(HWND window) {
    wchar_t name[256] = L"";
    GetClassNameW(window, name, 256);
    return name;
}

std::wstring TitleOf(HWND window) {
    wchar_t title[512] = L"";
    GetWindowTextW(window, title, 512);
    return title;
}

// GetWindowText gives another program's control only the caption it was
// made with; an edit field's text, as typed, comes with WM_GETTEXT.
std::wstring TextOf(HWND control) {
    wchar_t text[1024] = L"";
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(control, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text),
                             SMTO_ABORTIFHUNG, 2000, &copied))
        return {};
    return text;
}

void PrintLine(const char* indent, const std::wstring& className, const std::wstring& text) {
    std::printf("%s%s\t%s\n", indent, Utf8(className.c_str()).c_str(), Utf8(text.c_str()).c_str());
}

BOOL CALLBACK PrintControl(HWND control, LPARAM) {
    if (IsWindowVisible(control))
        PrintLine("\t", ClassOf(control), TextOf(control));
    return TRUE;
}

BOOL CALLBACK PrintWindow(HWND window, LPARAM) {
    if (!IsWindowVisible(window))
        return TRUE;
    const std::wstring className = ClassOf(window);
    PrintLine("", className, TitleOf(window));
    if (className == L"#32770")
        EnumChildWindows(window, PrintControl, 0);
    return TRUE;
}

} // namespace

int wmain() {
    _setmode(_fileno(stdout), _O_BINARY);
    return EnumWindows(PrintWindow, 0) ? 0 : 1;
}
