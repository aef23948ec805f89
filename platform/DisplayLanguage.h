#pragma once

#include <string>

namespace zelbo {

// The language the user chose for the system's own texts, where the system
// keeps one apart from the locale variables: a tag such as "ja-JP" (Windows'
// display language). Empty where it keeps none: on POSIX the locale
// variables are that choice.
std::string SystemDisplayLanguage();

} // namespace zelbo
