#pragma once

#include "engine/TableRequest.h"

#include <optional>
#include <string>
#include <vector>

namespace zelbo::cli {

// One command line: the window's request plus what only the command line offers.
struct TCliOptions {
    TTableRequest Request;
    std::string Exclude;
    bool LfLineBreaks = false;
    bool Strength = false;
    std::optional<std::string> OutputPath;
    bool Force = false;
    bool Help = false;
    bool Version = false;
};

// The options, or the usage error as one line without the program's name.
struct TParsedOptions {
    std::optional<TCliOptions> Options;
    std::string Error;
};

// args[0] is the program's name. Numbers stay text, as in the window, so the
// request's own checks judge them.
TParsedOptions ParseCliOptions(const std::vector<std::string>& args);

} // namespace zelbo::cli
