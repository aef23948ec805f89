#pragma once

#include <string_view>

namespace zelbo::cli {

enum class TLanguage { English, Japanese };

// The language of the messages, as gettext picks the message locale: the
// first of LC_ALL, LC_MESSAGES and LANG that is set and not empty; a locale
// whose name starts with "ja" is Japanese unless it names a code set other
// than UTF-8, in which the texts cannot be shown; any other is English.
// When none is set, the system's display language decides (Windows, where
// nobody sets them): a tag such as "ja-JP" is Japanese.
TLanguage LanguageOfLocale(const char* lcAll, const char* lcMessages, const char* lang,
                           std::string_view displayLanguage = {});

} // namespace zelbo::cli
