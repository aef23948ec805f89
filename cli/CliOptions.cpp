#include "cli/CliOptions.h"

#include "cli/SymbolSwitches.h"

#include <getopt.h>

#include <algorithm>
#include <string_view>

namespace zelbo::cli {

namespace {

// Values of the options that have no short form.
enum : int {
    kNoZeroOne = 256,
    kNoUpperO,
    kNoLowerL,
    kBlankEvery,
    kTabEvery,
    kBlankLineEvery,
    kLf,
    kStrength,
};

// The leading ':' makes getopt report a missing argument apart from an unknown option.
constexpr char kShortOptions[] = ":dulSs:x:c:r:o:fhV";

const option kLongOptions[] = {
    {"digits", no_argument, nullptr, 'd'},
    {"no-zero-one", no_argument, nullptr, kNoZeroOne},
    {"upper", no_argument, nullptr, 'u'},
    {"no-upper-o", no_argument, nullptr, kNoUpperO},
    {"lower", no_argument, nullptr, 'l'},
    {"no-lower-l", no_argument, nullptr, kNoLowerL},
    {"symbols", required_argument, nullptr, 's'},
    {"all-symbols", no_argument, nullptr, 'S'},
    {"exclude", required_argument, nullptr, 'x'},
    {"cols", required_argument, nullptr, 'c'},
    {"rows", required_argument, nullptr, 'r'},
    {"blank-every", required_argument, nullptr, kBlankEvery},
    {"tab-every", required_argument, nullptr, kTabEvery},
    {"blank-line-every", required_argument, nullptr, kBlankLineEvery},
    {"lf", no_argument, nullptr, kLf},
    {"strength", no_argument, nullptr, kStrength},
    {"output", required_argument, nullptr, 'o'},
    {"force", no_argument, nullptr, 'f'},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

const option* LongOptionOf(int value) {
    for (const option* entry = kLongOptions; entry->name != nullptr; ++entry)
        if (entry->val == value)
            return entry;
    return nullptr;
}

bool HasShortForm(int value) {
    return value < 256 &&
           std::string_view(kShortOptions).find(static_cast<char>(value)) != std::string_view::npos;
}

std::string Quoted(std::string_view text) {
    std::string quoted(1, '\'');
    quoted.append(text).push_back('\'');
    return quoted;
}

// What getopt rejected, worded as glibc words it.
std::string UnknownOptionError(int value, std::string_view word) {
    // Only a long option given an argument it does not take comes back with a known value.
    if (const option* known = LongOptionOf(value); known != nullptr && value != 0)
        return "option " + Quoted("--" + std::string(known->name)) + " doesn't allow an argument";
    if (value != 0)
        return "invalid option -- " + Quoted(std::string(1, static_cast<char>(value)));
    const std::string_view name = word.substr(0, word.find('='));
    int matches = 0;
    for (const option* entry = kLongOptions; entry->name != nullptr; ++entry)
        if (name.size() > 2 && std::string_view(entry->name).starts_with(name.substr(2)))
            ++matches;
    if (matches > 1)
        return "option " + Quoted(name) + " is ambiguous";
    return "unrecognized option " + Quoted(name);
}

std::string MissingArgumentError(int value, std::string_view word) {
    if (word.starts_with("--") || !HasShortForm(value))
        return "option " + Quoted("--" + std::string(LongOptionOf(value)->name)) +
               " requires an argument";
    return "option requires an argument -- " + Quoted(std::string(1, static_cast<char>(value)));
}

} // namespace

TParsedOptions ParseCliOptions(const std::vector<std::string>& args) {
    // getopt permutes its array and keeps pointers into it.
    std::vector<std::string> words = args;
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(words.size());

    TCliOptions options;
    TTableRequest& request = options.Request;
    // The window's fields start at 1.
    request.ColsText.assign(1, '1');
    request.RowsText.assign(1, '1');
    bool charactersChosen = false;

    optind = 0; // a full restart, so one process can parse more than one command line
    opterr = 0;
    for (;;) {
        const int value = getopt_long(argc, argv.data(), kShortOptions, kLongOptions, nullptr);
        if (value == -1)
            break;
        const std::string_view word = argv[std::clamp(optind - 1, 0, argc - 1)];
        switch (value) {
        case 'd':
            request.UseDigits = true;
            charactersChosen = true;
            break;
        case kNoZeroOne:
            request.NoZeroOne = true;
            break;
        case 'u':
            request.UseUpper = true;
            charactersChosen = true;
            break;
        case kNoUpperO:
            request.NoUpperO = true;
            break;
        case 'l':
            request.UseLower = true;
            charactersChosen = true;
            break;
        case kNoLowerL:
            request.NoLowerL = true;
            break;
        case 's':
            charactersChosen = true;
            if (const auto unknown = TurnOnSymbolSwitches(optarg, request))
                return {std::nullopt, "--symbols: " + Quoted(*unknown) +
                                          " is not one of the symbols " + AllSymbolCharacters()};
            break;
        case 'S':
            request.Symbols.fill(true);
            charactersChosen = true;
            break;
        case 'x':
            options.Exclude += optarg;
            break;
        case 'c':
            request.ColsText = optarg;
            break;
        case 'r':
            request.RowsText = optarg;
            break;
        case kBlankEvery:
            request.ColSpaceOn = true;
            request.ColSpaceText = optarg;
            break;
        case kTabEvery:
            request.ColTabOn = true;
            request.ColTabText = optarg;
            break;
        case kBlankLineEvery:
            request.RowBlankOn = true;
            request.RowBlankText = optarg;
            break;
        case kLf:
            options.LfLineBreaks = true;
            break;
        case kStrength:
            options.Strength = true;
            break;
        case 'o':
            options.OutputPath = optarg;
            break;
        case 'f':
            options.Force = true;
            break;
        case 'h':
            options.Help = true;
            break;
        case 'V':
            options.Version = true;
            break;
        case ':':
            return {std::nullopt, MissingArgumentError(optopt, word)};
        default:
            return {std::nullopt, UnknownOptionError(optopt, word)};
        }
    }
    if (optind < argc)
        return {std::nullopt, "unexpected argument " + Quoted(argv[optind])};
    // The window starts with the digits chosen.
    if (!charactersChosen)
        request.UseDigits = true;
    return {std::move(options), ""};
}

} // namespace zelbo::cli
