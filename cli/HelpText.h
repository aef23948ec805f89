#pragma once

#include "cli/Language.h"

#include <string>

namespace zelbo::cli {

// What --help prints, in language.
std::string HelpText(TLanguage language);

// What --version prints.
std::string VersionText();

} // namespace zelbo::cli
