#include "platform/DisplayLanguage.h"

#include <windows.h>

namespace zelbo {

std::string SystemDisplayLanguage() {
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    const LCID display = MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT);
    if (LCIDToLocaleName(display, name, LOCALE_NAME_MAX_LENGTH, 0) <= 0)
        return {};
    // A locale name is ASCII letters, digits and dashes.
    std::string tag;
    for (const wchar_t* c = name; *c != L'\0'; ++c)
        tag.push_back(*c < 0x80 ? static_cast<char>(*c) : '?');
    return tag;
}

} // namespace zelbo
