/*
 * Turns a command line into a table request and output options, or into one error text in the
 * chosen language. getopt_long splits the words, a switch stores each option, and the words left
 * over become the length and the count. Numbers stay text here. The first error ends the parse and
 * returns no options. Defaults come last, since they depend on whether characters, length or count
 * were given. getopt keeps its state in globals, so two parses must not run at the same time.
 */
#include "cli/CliOptions.h"

#include "cli/Messages.h"
#include "cli/SymbolSwitches.h"

#include <getopt.h>

#include <algorithm>
#include <string_view>

namespace zelbo::cli {

namespace {

// Values of the options that have no short form.
enum : int {
    // Starts above every one-byte character, so these values never collide with a short option's
    // letter; HasShortForm relies on it.
    kNoZeroOne = 256,
    kNoUpperO,
    kNoLowerL,
    kBlankEvery,
    kTabEvery,
    kBlankLineEvery,
    kLf,
    kCrLf,
    kStrength,
    kMode,
};

// The leading ':' makes getopt report a missing argument apart from an unknown option.
constexpr char kShortOptions[] = ":dulSs:Bx:ec:r:n:o:fhV";

// A null flag makes getopt_long return the last column. Letters there must agree with
// kShortOptions, also on whether an argument follows. The row of zeros ends the table for getopt
// and for the loops below.
const option kLongOptions[] = {
    {"digits", no_argument, nullptr, 'd'},
    {"no-zero-one", no_argument, nullptr, kNoZeroOne},
    {"upper", no_argument, nullptr, 'u'},
    {"no-upper-o", no_argument, nullptr, kNoUpperO},
    {"lower", no_argument, nullptr, 'l'},
    {"no-lower-l", no_argument, nullptr, kNoLowerL},
    {"symbols", required_argument, nullptr, 's'},
    {"all-symbols", no_argument, nullptr, 'S'},
    {"no-ambiguous", no_argument, nullptr, 'B'},
    {"exclude", required_argument, nullptr, 'x'},
    {"each-class", no_argument, nullptr, 'e'},
    {"cols", required_argument, nullptr, 'c'},
    {"rows", required_argument, nullptr, 'r'},
    {"count", required_argument, nullptr, 'n'},
    {"blank-every", required_argument, nullptr, kBlankEvery},
    {"tab-every", required_argument, nullptr, kTabEvery},
    {"blank-line-every", required_argument, nullptr, kBlankLineEvery},
    {"lf", no_argument, nullptr, kLf},
    {"crlf", no_argument, nullptr, kCrLf},
    {"strength", no_argument, nullptr, kStrength},
    {"output", required_argument, nullptr, 'o'},
    {"force", no_argument, nullptr, 'f'},
    {"mode", required_argument, nullptr, kMode},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

// Gives the first row with this value, or null when no option has it.
const option* LongOptionOf(int value) {
    for (const option* entry = kLongOptions; entry->name != nullptr; ++entry)
        if (entry->val == value)
            return entry;
    return nullptr;
}

// The range is checked before the cast, which keeps only the low byte: 355 would otherwise pass
// for 'c', which is 99.
bool HasShortForm(int value) {
    return value < 256 &&
           std::string_view(kShortOptions).find(static_cast<char>(value)) != std::string_view::npos;
}

// What getopt rejected, worded as glibc words it.
std::string UnknownOptionError(TLanguage language, int value, std::string_view word) {
    // Only a long option given an argument it does not take comes back with a known value.
    if (const option* known = LongOptionOf(value); known != nullptr && value != 0)
        return Text(language, TMessage::OptionTakesNoArgument, {"--" + std::string(known->name)});
    // A value that is not 0 and not in the table is the unknown short letter itself.
    if (value != 0)
        return Text(language, TMessage::InvalidOption, {std::string(1, static_cast<char>(value))});
    // The value 0 means a long name that fits no option or several. The name is cut at '=' and
    // compared as a prefix: "--co=5" becomes "--co", which begins both cols and count, so it is
    // ambiguous. The size check comes first because "--" alone would match every row.
    const std::string_view name = word.substr(0, word.find('='));
    int matches = 0;
    for (const option* entry = kLongOptions; entry->name != nullptr; ++entry)
        if (name.size() > 2 && std::string_view(entry->name).starts_with(name.substr(2)))
            ++matches;
    if (matches > 1)
        return Text(language, TMessage::AmbiguousOption, {name});
    return Text(language, TMessage::UnrecognizedOption, {name});
}

// The value must be in the table, as the row found is used unchecked. An abbreviated option is
// reported by its full name: "--col" without a number complains about "--cols".
std::string MissingArgumentError(TLanguage language, int value, std::string_view word) {
    if (word.starts_with("--") || !HasShortForm(value))
        return Text(language, TMessage::LongOptionNeedsArgument,
                    {"--" + std::string(LongOptionOf(value)->name)});
    return Text(language, TMessage::ShortOptionNeedsArgument,
                {std::string(1, static_cast<char>(value))});
}

// An octal mode of permission bits alone, as chmod takes it: 600, 0640.
std::optional<unsigned> OctalMode(std::string_view text) {
    // Four digits at most, so the sum below stays under 4096 and cannot overflow.
    if (text.empty() || text.size() > 4)
        return std::nullopt;
    unsigned mode = 0;
    for (const char c : text) {
        if (c < '0' || c > '7')
            return std::nullopt;
        // Each digit shifts the earlier ones by three bits: 640 goes 6, 52, 416.
        mode = mode * 8 + static_cast<unsigned>(c - '0');
    }
    // Four digits can also set bits above the permissions: 1777 is 1023, over 511, and is refused.
    if (mode > 0777)
        return std::nullopt;
    return mode;
}

} // namespace

TParsedOptions ParseCliOptions(const std::vector<std::string>& args, TLanguage language) {
    // getopt permutes its array and keeps pointers into it.
    std::vector<std::string> words = args;
    // The pointers lead into words, which must not grow or change from here on. The first word is
    // the program's name, which getopt skips, so args must contain it.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    // Ends the array as main's argv ends; argc does not count it.
    argv.push_back(nullptr);
    const int argc = static_cast<int>(words.size());

    TCliOptions options;
    TTableRequest& request = options.Request;
    // The window's fields start at 1.
    request.ColsText.assign(1, '1');
    request.RowsText.assign(1, '1');
    bool charactersChosen = false;
    bool colsGiven = false;
    bool rowsGiven = false;

    optind = 0; // a full restart, so one process can parse more than one command line
    // Keeps getopt from printing its own messages; the caller gets the text instead.
    opterr = 0;
    for (;;) {
        const int value = getopt_long(argc, argv.data(), kShortOptions, kLongOptions, nullptr);
        if (value == -1)
            break;
        // optind has moved past a word once it is used up, so the word in question is the one
        // before. The clamp keeps the index inside the array.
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
                return {std::nullopt,
                        Text(language, TMessage::UnknownSymbol, {*unknown, AllSymbolCharacters()})};
            break;
        case 'S':
            request.Symbols.fill(true);
            charactersChosen = true;
            break;
        // Both exclusions append, so they add up in any order. Neither counts as choosing
        // characters, and the same holds for the --no options above.
        case 'B':
            request.Exclude += kAmbiguousCharacters;
            break;
        case 'x':
            request.Exclude += optarg;
            break;
        case 'e':
            request.EachClass = true;
            break;
        case 'c':
            request.ColsText = optarg;
            options.ColsName = "--cols";
            colsGiven = true;
            break;
        // Two names for one field: the last one given wins, and RowsName keeps the name that was
        // used.
        case 'r':
        case 'n':
            request.RowsText = optarg;
            options.RowsName = value == 'r' ? "--rows" : "--count";
            rowsGiven = true;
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
        // Of --lf and --crlf the later one wins.
        case kLf:
            options.CrLfLineBreaks = false;
            break;
        case kCrLf:
            options.CrLfLineBreaks = true;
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
        case kMode:
            if (const auto mode = OctalMode(optarg))
                options.NewFileMode = *mode;
            else
                return {std::nullopt, Text(language, TMessage::BadMode, {optarg})};
            break;
        // Parsing goes on after help and version, so a bad option further along still gives an
        // error.
        case 'h':
            options.Help = true;
            break;
        case 'V':
            options.Version = true;
            break;
        case ':':
            // A long option's "=" always carries an argument: the BSD getopt
            // of Windows' runtime gives ':' also for one the option refuses.
            if (word.starts_with("--") && word.find('=') != std::string_view::npos)
                return {std::nullopt, UnknownOptionError(language, optopt, word)};
            return {std::nullopt, MissingArgumentError(language, optopt, word)};
        default:
            return {std::nullopt, UnknownOptionError(language, optopt, word)};
        }
    }
    // LENGTH [COUNT], as pwgen takes them, anywhere among the options.
    if (optind < argc) {
        if (colsGiven)
            return {std::nullopt, Text(language, TMessage::LengthGivenTwice, {argv[optind]})};
        request.ColsText = argv[optind++];
        options.ColsName = kLengthName;
        colsGiven = true;
    }
    if (optind < argc) {
        if (rowsGiven)
            return {std::nullopt, Text(language, TMessage::CountGivenTwice, {argv[optind]})};
        request.RowsText = argv[optind++];
        options.RowsName = kCountName;
        rowsGiven = true;
    }
    if (optind < argc)
        return {std::nullopt, Text(language, TMessage::UnexpectedArgument, {argv[optind]})};
    // No arguments, or only options such as --lf, give one password of letters and digits. A
    // length or count alone keeps to digits: "12" means one row of 12 digits.
    if (!charactersChosen && !colsGiven && !rowsGiven) {
        // Run bare, the command gives a password; the window's one digit
        // would look broken there.
        request.UseDigits = request.UseUpper = request.UseLower = true;
        request.ColsText = kPasswordLength;
    } else if (!charactersChosen) {
        // The window starts with the digits chosen.
        request.UseDigits = true;
    }
    return {std::move(options), ""};
}

} // namespace zelbo::cli
