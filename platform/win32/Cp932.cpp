#include "platform/Cp932.h"

#include "platform/win32/WinError.h"

#include <windows.h>

namespace zelbo {

namespace {

constexpr UINT kShiftJis = 932;
constexpr char kReplacement[] = "\xEF\xBF\xBD";

void AppendUtf8(std::string& out, const wchar_t* text, int length) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    const std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(size));
    WideCharToMultiByte(CP_UTF8, 0, text, length, out.data() + at, size, nullptr, nullptr);
}

// One character of bytes (one or two bytes), or nothing when the table
// does not map it.
bool AppendCharacter(std::string& out, const char* bytes, int length) {
    wchar_t wide[2];
    const int got =
        MultiByteToWideChar(kShiftJis, MB_ERR_INVALID_CHARS, bytes, length, wide, 2);
    if (got <= 0)
        return false;
    AppendUtf8(out, wide, got);
    return true;
}

} // namespace

// Windows' own code page 932 table.
std::string Cp932ToUtf8(std::string_view bytes) {
    if (!IsValidCodePage(kShiftJis))
        throw InOutErrorOf(ERROR_INVALID_PARAMETER, TInOutOperation::Convert);
    std::string out;
    out.reserve(bytes.size() * 3 / 2);
    std::size_t at = 0;
    while (at < bytes.size()) {
        // Runs of ASCII need no table.
        std::size_t end = at;
        while (end < bytes.size() && static_cast<unsigned char>(bytes[end]) < 0x80)
            ++end;
        out.append(bytes.data() + at, end - at);
        if (end == bytes.size())
            break;
        at = end;
        const bool lead = IsDBCSLeadByteEx(kShiftJis, static_cast<BYTE>(bytes[at]));
        if (lead && at + 1 < bytes.size() && AppendCharacter(out, bytes.data() + at, 2)) {
            at += 2;
        } else if (!lead && AppendCharacter(out, bytes.data() + at, 1)) {
            at += 1;
        } else {
            // A byte the table does not map: U+FFFD, and on after it.
            out.append(kReplacement);
            at += 1;
        }
    }
    return out;
}

} // namespace zelbo
