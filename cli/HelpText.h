#pragma once

#include <string>

namespace zelbo::cli {

// What --help prints.
std::string HelpText();

// What --version prints.
std::string VersionText();

} // namespace zelbo::cli
