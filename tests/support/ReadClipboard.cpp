// Reads the Windows clipboard's text as a Windows program sees it, for
// scripts/test-windows.sh: the exact bytes of CF_TEXT, or of CF_UNICODETEXT
// as UTF-8, on standard output in binary mode (CR LF stays CR LF). The text
// ends at its first NUL, as the clipboard's contract has it.
// Usage: zelbo_read_clipboard [--unicode]
// Exit status: 0 text written, 1 the clipboard holds no text, 2 usage,
// 3 the clipboard could not be opened or read.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

constexpr int kNoText = 1;
constexpr int kUsage = 2;
constexpr int kFailed = 3;

// Another program may hold the clipboard open for a moment; try for a while.
bool OpenClipboardPatiently() {
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (OpenClipboard(nullptr)) {
            return true;
        }
        Sleep(20);
    }
    return false;
}

// The characters of a clipboard block up to its first NUL, never past the
// block's end.
template <typename Char>
std::basic_string<Char> TextOf(HGLOBAL block) {
    const auto* text = static_cast<const Char*>(GlobalLock(block));
    if (text == nullptr) {
        return {};
    }
    const SIZE_T capacity = GlobalSize(block) / sizeof(Char);
    SIZE_T length = 0;
    while (length < capacity && text[length] != Char{}) {
        ++length;
    }
    std::basic_string<Char> result(text, length);
    GlobalUnlock(block);
    return result;
}

std::string Utf8Of(const std::wstring& text) {
    if (text.empty()) {
        return {};
    }
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(),
                        size, nullptr, nullptr);
    return result;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const bool unicode = argc == 2 && std::wcscmp(argv[1], L"--unicode") == 0;
    if (argc > 2 || (argc == 2 && !unicode)) {
        std::fputs("usage: zelbo_read_clipboard [--unicode]\n", stderr);
        return kUsage;
    }
    const UINT format = unicode ? CF_UNICODETEXT : CF_TEXT;
    if (!OpenClipboardPatiently()) {
        std::fprintf(stderr, "cannot open the clipboard: error %lu\n", GetLastError());
        return kFailed;
    }
    if (!IsClipboardFormatAvailable(format)) {
        CloseClipboard();
        std::fputs("the clipboard holds no text\n", stderr);
        return kNoText;
    }
    const HGLOBAL block = GetClipboardData(format);
    if (block == nullptr) {
        const DWORD error = GetLastError();
        CloseClipboard();
        std::fprintf(stderr, "cannot read the clipboard: error %lu\n", error);
        return kFailed;
    }
    const std::string bytes = unicode ? Utf8Of(TextOf<wchar_t>(block)) : TextOf<char>(block);
    CloseClipboard();

    _setmode(_fileno(stdout), _O_BINARY);
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() ||
        std::fflush(stdout) != 0) {
        std::fputs("cannot write the text\n", stderr);
        return kFailed;
    }
    return 0;
}
