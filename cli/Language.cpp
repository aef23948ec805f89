#include "cli/Language.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

namespace zelbo::cli {

namespace {

// The messages are UTF-8: a locale that names another code set would show
// them garbled, so it gets English.
bool NamesUtf8OrNoCodeSet(std::string_view locale) {
    const std::size_t dot = locale.find('.');
    if (dot == std::string_view::npos)
        return true;
    std::string codeSet(locale.substr(dot + 1, locale.find('@') - dot - 1));
    std::erase(codeSet, '-');
    std::transform(codeSet.begin(), codeSet.end(), codeSet.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return codeSet == "utf8";
}

} // namespace

TLanguage LanguageOfLocale(const char* lcAll, const char* lcMessages, const char* lang,
                           std::string_view displayLanguage) {
    for (const char* value : {lcAll, lcMessages, lang}) {
        if (value == nullptr || *value == '\0')
            continue;
        const std::string_view name(value);
        // "ja", "ja_JP.UTF-8", "ja_JP@..." but not "jam" or "javanese".
        const bool japanese = name.starts_with("ja") && (name.size() == 2 || name[2] == '_' ||
                                                         name[2] == '.' || name[2] == '@');
        return japanese && NamesUtf8OrNoCodeSet(name) ? TLanguage::Japanese : TLanguage::English;
    }
    // "ja" or "ja-JP", not "jv-ID".
    const bool japanese = displayLanguage.starts_with("ja") &&
                          (displayLanguage.size() == 2 || displayLanguage[2] == '-');
    return japanese ? TLanguage::Japanese : TLanguage::English;
}

} // namespace zelbo::cli
