#pragma once

#include "cli/Language.h"
#include "engine/TableRequest.h"

#include <optional>
#include <string>
#include <vector>

namespace zelbo::cli {

// Lines end in CR LF where that is the system's own line break, else in LF.
#ifdef _WIN32
inline constexpr bool kCrLfByDefault = true;
#else
inline constexpr bool kCrLfByDefault = false;
#endif

// The look-alikes --no-ambiguous leaves out, beyond the window's 0, 1, O and l.
inline constexpr std::string_view kAmbiguousCharacters = "0ODQ1lI|5S2Z8B6G";

// A new output file's permission bits unless --mode says otherwise: private.
inline constexpr unsigned kNewFileMode = 0600;

// What -o takes to mean standard output.
inline constexpr std::string_view kStandardOutputName = "-";

// The line zelbo-cli makes when no option chooses characters or size: a
// password of letters and digits.
inline constexpr std::string_view kPasswordLength = "16";

// How the positional arguments are named in messages.
inline constexpr std::string_view kLengthName = "LENGTH";
inline constexpr std::string_view kCountName = "COUNT";

// One command line: the window's request plus what only the command line offers.
struct TCliOptions {
    TTableRequest Request;
    // The option or argument that gave the columns and the rows, for messages.
    std::string ColsName = "--cols";
    std::string RowsName = "--rows";
    bool CrLfLineBreaks = kCrLfByDefault;
    bool Strength = false;
    // Nothing, or "-", for standard output.
    std::optional<std::string> OutputPath;
    unsigned NewFileMode = kNewFileMode;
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
// request's own checks judge them. Up to two arguments LENGTH and COUNT stand
// for --cols and --rows; giving one both ways is an error. Errors are worded
// in language.
TParsedOptions ParseCliOptions(const std::vector<std::string>& args, TLanguage language);

} // namespace zelbo::cli
