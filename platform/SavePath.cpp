#include "platform/SavePath.h"

#include "platform/InOutError.h"
#include "platform/Utf8Path.h"

#include <algorithm>
#include <array>
#include <system_error>

namespace zelbo {

namespace {

constexpr std::array<std::string_view, 4> kPlainDevices = {"CON", "PRN", "AUX", "NUL"};
constexpr std::array<std::string_view, 2> kNumberedDevices = {"COM", "LPT"};
// The superscripts ¹ ² ³, which Windows counts as port numbers too.
constexpr std::array<std::string_view, 3> kSuperscriptDigits = {"\xC2\xB9", "\xC2\xB2", "\xC2\xB3"};

char UpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool SameLetters(std::string_view text, std::string_view upper) {
    return text.size() == upper.size() &&
           std::equal(text.begin(), text.end(), upper.begin(),
                      [](char a, char b) { return UpperAscii(a) == b; });
}

bool IsPortNumber(std::string_view text) {
    if (text.size() == 1)
        return text[0] >= '0' && text[0] <= '9';
    return std::find(kSuperscriptDigits.begin(), kSuperscriptDigits.end(), text) !=
           kSuperscriptDigits.end();
}

// Windows reads a device name up to the first dot, without trailing blanks.
std::string_view DeviceStem(std::string_view name) {
    std::string_view stem = name.substr(0, std::min(name.find('.'), name.find(':')));
    while (!stem.empty() && stem.back() == ' ')
        stem.remove_suffix(1);
    return stem;
}

// Windows' code for a name it refuses (ERROR_INVALID_NAME).
constexpr int kInvalidNameCode = 123;

} // namespace

bool IsReservedDeviceName(std::string_view name) {
    const std::string_view stem = DeviceStem(name);
    for (const std::string_view device : kPlainDevices)
        if (SameLetters(stem, device))
            return true;
    if (stem.size() < 4)
        return false;
    for (const std::string_view device : kNumberedDevices)
        if (SameLetters(stem.substr(0, 3), device) && IsPortNumber(stem.substr(3)))
            return true;
    return false;
}

std::filesystem::path SavePathFromUtf8(std::string_view utf8) {
    std::filesystem::path path;
    try {
        path = PathFromUtf8(utf8);
    } catch (const std::system_error&) {
        // Bytes that are no UTF-8 have no UTF-16 form: the library's own
        // text for that would reach the error box.
        throw EInOutError(TErrorKind::BadName, kInvalidNameCode, TInOutOperation::Open, {});
    }
#ifdef _WIN32
    for (const std::filesystem::path& part : path.relative_path())
        if (IsReservedDeviceName(Utf8FromPath(part)))
            throw EInOutError(TErrorKind::BadName, kInvalidNameCode, TInOutOperation::Open,
                              std::string(utf8));
#endif
    return path;
}

} // namespace zelbo
