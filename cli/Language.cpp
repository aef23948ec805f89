#include "cli/Language.h"

#include <string_view>

namespace zelbo::cli {

TLanguage LanguageOfLocale(const char* lcAll, const char* lcMessages, const char* lang) {
    for (const char* value : {lcAll, lcMessages, lang}) {
        if (value == nullptr || *value == '\0')
            continue;
        const std::string_view name(value);
        // "ja", "ja_JP.UTF-8", "ja_JP@..." but not "jam" or "javanese".
        const bool japanese = name.starts_with("ja") && (name.size() == 2 || name[2] == '_' ||
                                                         name[2] == '.' || name[2] == '@');
        return japanese ? TLanguage::Japanese : TLanguage::English;
    }
    return TLanguage::English;
}

} // namespace zelbo::cli
