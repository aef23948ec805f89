/*
 * Checks the command line by its results: exit status, error text and table bytes, compared whole
 * for each list of arguments. Small builders make the TArgumentCase values, the suites below feed
 * them to one parameterized test, and a scripted source makes the draws predictable, so the
 * expected tables can be written out as literals. The help tests search and measure the text
 * instead. The locale table calls LanguageOfLocale directly, without running a command.
 */
#include "tests/cli/CliHarness.h"
#include "tests/engine/ScriptedSource.h"

#include "version/Version.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace zelbo::cli::test {
namespace {

// One run and what it must give. Name becomes part of the GoogleTest name, so it holds letters and
// digits only and is unique within its suite; ColsAboveTheLargest can stand in two suites because
// their prefixes differ. Language comes last with a default, so a case that leaves it out runs in
// English.
struct TArgumentCase {
    const char* Name;
    std::vector<std::string> Args;
    int Status;
    std::string Err;
    std::string Out;
    TLanguage Language = TLanguage::English;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TArgumentCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const TArgumentCase& c, std::ostream* os) {
    *os << c.Name;
}

// Starts with a line break because it also ends the error's own line; the messages given to
// OptionError therefore carry none.
const std::string kTryHelp = "\nTry 'zelbo-cli --help' for more information.\n";
const std::string kTryHelpJapanese = "\n詳しくは 'zelbo-cli --help' を実行してください。\n";
// A whole message with its prefix and line break, for Rejected. No hint about --help follows it:
// the options were well formed, but the request cannot be met.
const std::string kNoCharacters = "zelbo-cli: no characters to draw from: choose some with -d, -u, "
                                  "-l, -s or -S, and do not exclude them all\n";
// A number refused in English: the option or argument, its text and the range.
std::string NotANumber(std::string_view name, std::string_view text) {
    // NotANumber("--cols", "1,000") gives "zelbo-cli: --cols: '1,000' is not a number from 1 to
    // 2147483647". The text is quoted exactly as typed, including a trailing blank.
    return "zelbo-cli: " + std::string(name) + ": '" + std::string(text) +
           "' is not a number from 1 to 2147483647\n";
}
// The window's own texts, in a Japanese locale.
const std::string kNoCharactersJapanese =
    "zelbo-cli: 少なくとも１ヶ所の使用文字にチェックマークをつけてください。\n";
// Unlike the English message, these quote neither the option nor the text typed, so 0 and
// 2147483648 columns expect the same line.
const std::string kBadColsJapanese = "zelbo-cli: 列数に１以上の整数を入力してください。\n";
const std::string kBadRowsJapanese = "zelbo-cli: 行数に１以上の整数を入力してください。\n";
const std::string kBadBlankJapanese = "zelbo-cli: 「空白挿入」に１以上の整数を入力してください。\n";
const std::string kBadTabJapanese = "zelbo-cli: 「タブ挿入」に１以上の整数を入力してください。\n";
// All 28 symbols in the order the pool holds them. The expected tables and the error for a wrong
// symbol both build on it, so a change of order or content here changes those cases too.
const std::string kSymbols = "!\"#$%'()*+,-./:;<>?@[]^_{}|\\";

// Takes the output before the error text, the reverse of the order of the struct's fields. The
// name is kept as a pointer, so it must outlive the case, as a literal does.
TArgumentCase Accepted(const char* name, std::vector<std::string> args, std::string out,
                       std::string err = "") {
    return {name, std::move(args), kExitDone, std::move(err), std::move(out)};
}

// For arguments that are wrong in form: adds the prefix and the English hint. Japanese cases of
// this kind spell out a TArgumentCase with kTryHelpJapanese instead.
TArgumentCase OptionError(const char* name, std::vector<std::string> args,
                          const std::string& error) {
    return {name, std::move(args), kExitUsage, "zelbo-cli: " + error + kTryHelp, ""};
}

// Takes the message complete, since the refusals it serves have no hint. Like OptionError it
// expects an empty output, so a refused run must not have written part of a table.
TArgumentCase Rejected(const char* name, std::vector<std::string> args, std::string message) {
    return {name, std::move(args), kExitUsage, std::move(message), ""};
}

// Changes the language of the run and nothing else; the expected texts must already be the
// Japanese ones.
TArgumentCase InJapanese(TArgumentCase c) {
    c.Language = TLanguage::Japanese;
    return c;
}

// Needs no members: each case brings its arguments and the test body makes its own source.
class CliArgumentsTest : public testing::TestWithParam<TArgumentCase> {};

// A case's LF stands for the system's default line break, unless the case
// asks for one.
std::string TableBytes(const TArgumentCase& c) {
    // Compares whole arguments, so a case that asks for a line break must write --lf or --crlf in
    // full here, although the program also takes abbreviations such as --row.
    const bool asked = std::any_of(c.Args.begin(), c.Args.end(), [](const std::string& arg) {
        return arg == "--lf" || arg == "--crlf";
    });
    // With a line break asked for, Out already holds the exact bytes and is compared as it stands.
    return asked ? c.Out : WithDefaultLineBreaks(c.Out);
}

// The scripted source draws 0, 1, 2, ... so each table shows its pool in order.
TEST_P(CliArgumentsTest, GivesStatusMessagesAndBytes) {
    const TArgumentCase& c = GetParam();
    // A new source for each case starts the draws at 0 again. A shared one would make every table
    // depend on the cases run before it.
    TScriptedSource source;
    const TCliRun run = RunWith(c.Args, source, c.Language);
    // The three checks do not stop at the first failure, so a wrong status is reported together
    // with the message that came with it.
    EXPECT_EQ(run.Status, c.Status);
    EXPECT_EQ(run.Err, c.Err);
    EXPECT_EQ(run.Out, TableBytes(c));
}

// Draws run on from line to line and wrap at the end of the pool: 12 columns of ten digits give
// 012345678901, and the next line starts at 2. Groups start afresh on each line, and separators
// stand only between groups: 5 columns with a blank every 2 give "01 23 4", then "56 78 9". In the
// same way, 5 rows in blocks of 2 have blank lines after rows 2 and 4 and none at the end. A
// number may have leading blanks, a plus sign or a $ for hexadecimal, so "  $A" is 10 columns.
INSTANTIATE_TEST_SUITE_P(
    Layout, CliArgumentsTest,
    testing::Values(
        Accepted("ColsAndRows", {"-c", "12", "-r", "2"}, "012345678901\n234567890123\n"),
        Accepted("LongNamesAndAbbreviations", {"--cols=3", "--row", "2"}, "012\n345\n"),
        Accepted("BlanksBetweenGroups", {"-c", "5", "-r", "3", "--blank-every=2"},
                 "01 23 4\n56 78 9\n01 23 4\n"),
        Accepted("TabsBetweenGroups", {"-u", "-c", "6", "--tab-every", "3"}, "ABC\tDEF\n"),
        Accepted("BlankBeforeTabAtTheSameBoundary", {"-c", "7", "--blank-every=3", "--tab-every=3"},
                 "012 \t345 \t6\n"),
        Accepted("BlankLinesBetweenBlocks", {"-r", "5", "--blank-line-every=2"},
                 "0\n1\n\n2\n3\n\n4\n"),
        Accepted("IntervalLargerThanTheLine", {"-c", "5", "--blank-every=10"}, "01234\n"),
        Accepted("NumbersInTheWindowsSyntax", {"-c", "  $A", "-r", "+2"},
                 "0123456789\n0123456789\n")),
    [](const auto& info) { return std::string(info.param.Name); });

// Run bare, the command gives a password of 16 letters and digits; options
// that choose neither characters nor size apply to it, and any that does
// brings back the window's first start for the rest.
INSTANTIATE_TEST_SUITE_P(
    FirstRun, CliArgumentsTest,
    testing::Values(
        Accepted("NoOptionsGiveSixteenLettersAndDigits", {}, "0123456789ABCDEF\n"),
        Accepted("StrengthOfThePassword", {"--strength"}, "0123456789ABCDEF\n",
                 "strength: 62 characters, 5.9542 bits per character, 95.27 bits per line, "
                 "95.27 bits per table\n"),
        Accepted("LayoutAppliesToThePassword", {"--blank-every=4", "--crlf"},
                 "0123 4567 89AB CDEF\r\n"),
        Accepted("LookAlikesLeftOutOfThePassword", {"-B"}, "3479ACEFHJKLMNPR\n"),
        Accepted("WindowsSwitchOnThePassword", {"--no-zero-one"}, "23456789ABCDEFGH\n"),
        Accepted("ExclusionFromThePassword", {"-x", "0123456789"}, "ABCDEFGHIJKLMNOP\n"),
        Rejected("PasswordCharactersAllExcluded",
                 {"-x", "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"},
                 kNoCharacters),
        Accepted("DigitsBringBackOneCharacter", {"-d"}, "0\n"),
        Accepted("SmallLettersAloneBringBackOneCharacter", {"-l"}, "a\n"),
        Accepted("SymbolsBringBackOneCharacter", {"-s", "!"}, "!\n"),
        Accepted("AllSymbolsBringBackOneCharacter", {"-S"}, "!\n"),
        Accepted("ColsBringBackTheDigits", {"-c", "4"}, "0123\n"),
        Accepted("RowsBringBackOneDigit", {"-r", "2"}, "0\n1\n"),
        Accepted("CountBringsBackOneDigitPerLine", {"-n", "3"}, "0\n1\n2\n"),
        Accepted("LengthBringsBackTheDigits", {"5"}, "01234\n")),
    [](const auto& info) { return std::string(info.param.Name); });

INSTANTIATE_TEST_SUITE_P(
    Characters, CliArgumentsTest,
    testing::Values(
        Accepted("DigitsWithoutZeroAndOneAlone", {"--no-zero-one", "-c", "9"}, "234567892\n"),
        Accepted("UpperWithoutO", {"-u", "--no-upper-o", "-c", "16"}, "ABCDEFGHIJKLMNPQ\n"),
        Accepted("LowerWithoutL", {"-l", "--no-lower-l", "-c", "13"}, "abcdefghijkmn\n"),
        Accepted("ExclusionOfAClassNotChosen", {"--no-upper-o", "-c", "3"}, "012\n"),
        Accepted("ChosenClassesReplaceTheDigits", {"-l", "-c", "3"}, "abc\n"),
        Accepted("EitherBracketAddsThePair", {"-s", ")", "-c", "4"}, "()()\n"),
        Accepted("SymbolsInTableOrder", {"--symbols=\\!{", "-c", "4"}, "!{}\\\n"),
        Accepted("AllSymbols", {"-S", "-c", "28"}, kSymbols + "\n"),
        Accepted("FullPool", {"-d", "-u", "-l", "-S", "-c", "90"},
                 "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz" + kSymbols +
                     "\n"),
        Accepted("ExcludeFromTheDefault", {"-x", "13579", "-c", "6"}, "024680\n"),
        Accepted("ExcludeOneOfAPair", {"-s", "[", "-x", "]", "-c", "2"}, "[[\n"),
        Accepted("ExcludeWhatIsNotInThePool", {"-u", "-x", "a1", "--exclude=B", "-c", "3"},
                 "ACD\n"),
        Accepted("StrengthOnStandardError", {"-c", "4", "-r", "2", "--strength"}, "0123\n4567\n",
                 "strength: 10 characters, 3.3219 bits per character, 13.29 bits per line, "
                 "26.58 bits per table\n"),
        Accepted("StrengthOfOneCharacter", {"-s", "!", "-c", "3", "--strength"}, "!!!\n",
                 "strength: 1 character, 0.0000 bits per character, 0.00 bits per line, "
                 "0.00 bits per table\n")),
    [](const auto& info) { return std::string(info.param.Name); });

// An abbreviation must fit one option: --blank begins both --blank-every and --blank-line-every,
// so it is refused. A mode must be octal as a whole, which rules out 644x, and at most 777, which
// rules out 4755. For symbols the error names the first character refused, not the accepted "!"
// before it; é takes two bytes in UTF-8 and must be quoted whole, not cut after the first.
INSTANTIATE_TEST_SUITE_P(
    OptionErrors, CliArgumentsTest,
    testing::Values(
        OptionError("UnknownLong", {"--bogus=1"}, "unrecognized option '--bogus'"),
        OptionError("UnknownShort", {"-q"}, "invalid option -- 'q'"),
        OptionError("AmbiguousLong", {"--blank=3"}, "option '--blank' is ambiguous"),
        OptionError("MissingShortArgument", {"-c"}, "option requires an argument -- 'c'"),
        OptionError("MissingLongArgument", {"--tab-every"},
                    "option '--tab-every' requires an argument"),
        OptionError("ArgumentToASwitch", {"--force=yes"},
                    "option '--force' doesn't allow an argument"),
        OptionError("ArgumentToCrLf", {"--crlf=1"}, "option '--crlf' doesn't allow an argument"),
        OptionError("ModeNotOctal", {"--mode=644x"},
                    "--mode: '644x' is not an octal mode from 0 to 777"),
        OptionError("ModeWithSetIdBits", {"--mode", "4755"},
                    "--mode: '4755' is not an octal mode from 0 to 777"),
        OptionError("ModeEmpty", {"--mode="}, "--mode: '' is not an octal mode from 0 to 777"),
        OptionError("ModeMissing", {"--mode"}, "option '--mode' requires an argument"),
        OptionError("SymbolOfNoSwitch", {"-s", "!&"},
                    "--symbols: '&' is not one of the symbols " + kSymbols),
        OptionError("LetterIsNoSymbol", {"-s", "a"},
                    "--symbols: 'a' is not one of the symbols " + kSymbols),
        OptionError("NonAsciiNamedWhole", {"-s", "!é"},
                    "--symbols: 'é' is not one of the symbols " + kSymbols)),
    [](const auto& info) { return std::string(info.param.Name); });

// The pool is checked before the sizes, so an empty pool together with 0 columns reports the pool.
// An empty --symbols= still counts as a choice of characters: the digits do not come back and
// nothing is left to draw from. The large values guard against wrapping in 32 bits: 2147483648 is
// one above the limit, $FFFFFFFF would read as -1 and $100000000 as 0, and each must be refused
// with its text as typed.
INSTANTIATE_TEST_SUITE_P(
    RejectedRequests, CliArgumentsTest,
    testing::Values(
        Rejected("EverythingExcluded", {"-c", "4", "-x", "0123456789"}, kNoCharacters),
        Rejected("EmptySymbolsChooseNothing", {"--symbols="}, kNoCharacters),
        Rejected("EmptyPoolComesFirst", {"-x", "0123456789", "-c", "0"}, kNoCharacters),
        Rejected("ZeroCols", {"-c", "0"}, NotANumber("--cols", "0")),
        Rejected("ColsWithAComma", {"-c", "1,000"}, NotANumber("--cols", "1,000")),
        Rejected("NegativeCols", {"--cols=-3"}, NotANumber("--cols", "-3")),
        Rejected("RowsNotANumber", {"-r", "abc"}, NotANumber("--rows", "abc")),
        Rejected("RowsEmpty", {"-r", ""}, NotANumber("--rows", "")),
        Rejected("BlankIntervalZero", {"--blank-every=0"}, NotANumber("--blank-every", "0")),
        Rejected("TabIntervalTrailingBlank", {"--tab-every=5 "}, NotANumber("--tab-every", "5 ")),
        Rejected("BlankLineIntervalMinusOne", {"--blank-line-every=$FFFFFFFF"},
                 NotANumber("--blank-line-every", "$FFFFFFFF")),
        Rejected("ColsAboveTheLargest", {"-c", "2147483648"}, NotANumber("--cols", "2147483648")),
        Rejected("RowsAboveTheLargestInHex", {"-r", "$100000000"},
                 NotANumber("--rows", "$100000000"))),
    [](const auto& info) { return std::string(info.param.Name); });

// Blank lines use the same line break as the others: 3 rows in blocks of 2 with --crlf have two CR
// LF pairs in a row after the 1. When both options are given the later one wins, and each order
// has its own case, so a fixed preference for either would fail.
INSTANTIATE_TEST_SUITE_P(
    LineBreaks, CliArgumentsTest,
    testing::Values(
        Accepted("SystemsLineBreakByDefault", {"-c", "2", "-r", "2"}, "01\n23\n"),
        Accepted("LfAsked", {"-c", "2", "-r", "2", "--lf"}, "01\n23\n"),
        Accepted("CrLfAsTheWindowWritesIt", {"-c", "2", "-r", "2", "--crlf"}, "01\r\n23\r\n"),
        Accepted("CrLfBlankLines", {"-r", "3", "--blank-line-every=2", "--crlf"},
                 "0\r\n1\r\n\r\n2\r\n"),
        Accepted("TheLastOfLfAndCrLfCounts", {"--crlf", "--lf", "-r", "2"}, "0\n1\n"),
        Accepted("TheLastOfCrLfAndLfCounts", {"--lf", "--crlf", "-r", "2"}, "0\r\n1\r\n")),
    [](const auto& info) { return std::string(info.param.Name); });

// LENGTH stands for the columns and COUNT for the rows, and options may stand between them: "4 -u
// 2 --lf" is 4 columns by 2 rows. In "-n 2 3" the 2 belongs to -n, so the 3 is the LENGTH. A size
// given both ways is an error rather than a silent choice, and the message lists all spellings of
// the option, whichever was used. A bad number is reported under the name it came by: COUNT for
// the argument, --count for -n.
INSTANTIATE_TEST_SUITE_P(
    OptionShapes, CliArgumentsTest,
    testing::Values(Accepted("CountShort", {"-n", "3"}, "0\n1\n2\n"),
                    Accepted("CountLong", {"--count=2", "-c", "2"}, "01\n23\n"),
                    Accepted("LengthAlone", {"-u", "5"}, "ABCDE\n"),
                    Accepted("LengthAndCount", {"3", "2"}, "012\n345\n"),
                    Accepted("PositionalAmongOptions", {"4", "-u", "2", "--lf"}, "ABCD\nEFGH\n"),
                    Accepted("LengthWithAnOptionCount", {"-n", "2", "3"}, "012\n345\n"),
                    Accepted("ModeWithoutAFile", {"--mode=644", "2"}, "01\n"),
                    Accepted("PositionalAfterDoubleDash", {"-u", "--", "3"}, "ABC\n"),
                    Accepted("DashIsStandardOutput", {"-c", "3", "-o", "-"}, "012\n"),
                    Accepted("DashIsStandardOutputWithForce", {"-f", "--output=-", "-r", "2"},
                             "0\n1\n"),
                    OptionError("LengthGivenTwice", {"-c", "3", "4"},
                                "LENGTH '4' and -c/--cols both given; give one of them"),
                    OptionError("CountGivenTwiceAsRows", {"-r", "3", "4", "5"},
                                "COUNT '5' and -r/--rows/-n/--count both given; give one of them"),
                    OptionError("CountGivenTwiceAsCount", {"4", "--count=2", "5"},
                                "COUNT '5' and -r/--rows/-n/--count both given; give one of them"),
                    OptionError("ThreeArguments", {"3", "2", "1"}, "unexpected argument '1'"),
                    Rejected("LengthNotANumber", {"ten"}, NotANumber("LENGTH", "ten")),
                    Rejected("CountZero", {"8", "0"}, NotANumber("COUNT", "0")),
                    Rejected("CountOptionEmpty", {"-n", ""}, NotANumber("--count", ""))),
    [](const auto& info) { return std::string(info.param.Name); });

// -B takes its characters out of whatever pool was chosen: 3479 remain of the digits, 18 of the
// capitals and 25 of the small letters, so 43 columns show letters of both cases exactly once. Of
// the symbols the bar alone goes, leaving 27. It adds up with other exclusions: -x 37 leaves 49.
// If nothing remains, the usual error for an empty pool follows.
INSTANTIATE_TEST_SUITE_P(
    LookAlikes, CliArgumentsTest,
    testing::Values(Accepted("DigitsWithoutLookAlikes", {"-B", "-c", "4"}, "3479\n"),
                    Accepted("OnTopOfTheWindowsSwitch",
                             {"--no-zero-one", "--no-ambiguous", "-c", "5"}, "34793\n"),
                    Accepted("CapitalsAndSmallLetters", {"-u", "-l", "-B", "-c", "43"},
                             "ACEFHJKLMNPRTUVWXYabcdefghijkmnopqrstuvwxyz\n"),
                    Accepted("TheBarAmongTheSymbols", {"-S", "-B", "-c", "27"},
                             "!\"#$%'()*+,-./:;<>?@[]^_{}\\\n"),
                    Accepted("WithAnExclusion", {"-B", "-x", "37", "-c", "2"}, "49\n"),
                    Rejected("NothingLeft", {"-B", "-s", "|"}, kNoCharacters)),
    [](const auto& info) { return std::string(info.param.Name); });

// The scripted source draws 0, 1, 2, ... so a line of four from the digits
// and capitals is drawn again until it reaches A: 0123 and 4567 go, 89AB stays.
INSTANTIATE_TEST_SUITE_P(
    EachClass, CliArgumentsTest,
    testing::Values(
        Accepted("LinesDrawnAgainUntilTheyHoldEveryClass", {"-d", "-u", "-e", "4", "2"},
                 "89AB\n89AB\n"),
        Accepted("GroupsAndLineBreaksAsUsual",
                 {"-d", "-u", "--each-class", "-c", "4", "--blank-every=2", "--crlf"}, "89 AB\r\n"),
        Accepted("OneClassTakesEveryLine", {"-e", "-c", "3", "-r", "2"}, "012\n345\n"),
        Accepted("AClassExcludedWholeIsNotAsked", {"-d", "-u", "-x", "0123456789", "-e", "2"},
                 "AB\n"),
        Accepted("StrengthOfTheCompliantLines",
                 {"-d", "-u", "-e", "-c", "4", "-r", "2", "--strength"}, "89AB\n89AB\n",
                 "strength: 36 characters, 2 character classes in every line, 20.21 bits per "
                 "line, 40.42 bits per table\n"),
        Accepted("StrengthOfOneClass", {"-e", "-c", "3", "--strength"}, "012\n",
                 "strength: 10 characters, 1 character class in every line, 9.97 bits per line, "
                 "9.97 bits per table\n"),
        Rejected("LineShorterThanTheClasses", {"-d", "-u", "-l", "-S", "-e", "3"},
                 "zelbo-cli: --each-class: a line of 3 characters cannot hold one of each of the "
                 "4 character classes: LENGTH must be a number from 4 to 2147483647\n"),
        Rejected("LineOfOneCharacter", {"-d", "-u", "-e", "-c", "1"},
                 "zelbo-cli: --each-class: a line of 1 character cannot hold one of each of the "
                 "2 character classes: --cols must be a number from 2 to 2147483647\n"),
        InJapanese(
            Rejected("LineShorterThanTheClassesInJapanese", {"-d", "-l", "-e"},
                     "zelbo-cli: --each-class: 1 文字の行に 2 種類の文字を１つずつ入れる"
                     "ことはできません。--cols は 2 から 2147483647 までの数にしてください\n")),
        Rejected("WindowChecksComeFirst", {"-d", "-u", "-e", "-c", "0"},
                 NotANumber("--cols", "0"))),
    [](const auto& info) { return std::string(info.param.Name); });

// The language changes the messages, not the tables or the figures of the strength. In "7 abc" the
// bad COUNT gets the text about rows, as a bad --rows would. Errors in the form of the options are
// written out in full because OptionError would append the English hint.
INSTANTIATE_TEST_SUITE_P(
    Languages, CliArgumentsTest,
    testing::Values(
        InJapanese(Rejected("NoCharacters", {"-c", "2", "-x", "0123456789"},
                            kNoCharactersJapanese)),
        InJapanese(Rejected("BadCols", {"-c", "0"}, kBadColsJapanese)),
        InJapanese(Rejected("BadRows", {"7", "abc"}, kBadRowsJapanese)),
        InJapanese(Rejected("ColsAboveTheLargest", {"-c", "2147483648"}, kBadColsJapanese)),
        InJapanese(Rejected("BadBlank", {"--blank-every=0"}, kBadBlankJapanese)),
        InJapanese(Rejected("BadTab", {"--tab-every="}, kBadTabJapanese)),
        InJapanese(Rejected("BadBlankLineSharesTheWindowsText", {"--blank-line-every=-1"},
                            kBadBlankJapanese)),
        InJapanese(TArgumentCase{"UnknownOption",
                                 {"--bogus"},
                                 kExitUsage,
                                 "zelbo-cli: 認識できないオプション '--bogus' です" +
                                     kTryHelpJapanese,
                                 ""}),
        InJapanese(TArgumentCase{"MissingArgument",
                                 {"-c"},
                                 kExitUsage,
                                 "zelbo-cli: オプションには引数が必要です -- 'c'" +
                                     kTryHelpJapanese,
                                 ""}),
        InJapanese(TArgumentCase{"LengthGivenTwice",
                                 {"-c", "1", "2"},
                                 kExitUsage,
                                 "zelbo-cli: LENGTH '2' と -c/--cols が両方指定されています。"
                                 "どちらか一方を指定してください" +
                                     kTryHelpJapanese,
                                 ""}),
        InJapanese(Accepted("Strength", {"-c", "4", "-r", "2", "--strength"}, "0123\n4567\n",
                            "強度: 10 文字、1 文字あたり 3.3219 ビット、1 行あたり 13.29 ビット、"
                            "表全体で 26.58 ビット\n")),
        InJapanese(Accepted("TablesAreTheSame", {"-u", "3", "2"}, "ABC\nDEF\n"))),
    [](const auto& info) { return std::string(info.param.Name); });

// Columns on a terminal: CJK characters take two, half-width katakana one.
std::size_t Columns(std::string_view line) {
    std::size_t columns = 0;
    // Takes one UTF-8 character per turn, moving i by its length. The line must hold complete
    // characters, since the lead byte alone decides how many bytes are read.
    for (std::size_t i = 0; i < line.size();) {
        const auto lead = static_cast<unsigned char>(line[i]);
        if (lead < 0x80) {
            ++columns;
            ++i;
            continue;
        }
        const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        // The shift keeps the lead byte's payload bits: mask 1F for two bytes, 0F for three, 07
        // for four. The bytes E4 BD BF start with 4, become 13D and then 4F7F, the character 使.
        char32_t code = lead & (0x3F >> (length - 1));
        for (std::size_t k = 1; k < length; ++k)
            code = (code << 6) | (static_cast<unsigned char>(line[i + k]) & 0x3F);
        // One cut at U+1100 stands in for a table of widths, so 4F7F counts two and é one. It
        // counts generously: a narrow mark above the cut, such as the dash U+2014, also takes two.
        columns += code >= 0x1100 && !(code >= 0xFF61 && code <= 0xFF9F) ? 2 : 1;
        i += length;
    }
    return columns;
}

// Covers both languages because each has its own help text, in which an option could be forgotten
// or a line grow too long.
TEST(CliHelpTest, HelpInEitherLanguageNamesEveryOptionWithin80Columns) {
    for (const TLanguage language : {TLanguage::English, TLanguage::Japanese}) {
        TScriptedSource source;
        // On its own "-c 0" is refused; here the run must succeed without an error text, so help
        // wins over a bad value given after it.
        const TCliRun help = RunWith({"--help", "-c", "0"}, source, language);
        EXPECT_EQ(help.Status, kExitDone);
        EXPECT_TRUE(help.Err.empty());
        // Short and long names are searched for together, with the comma and blank between them,
        // so the way the help writes a pair matters too. The last entry is the set of characters
        // that -B leaves out.
        for (const char* option : {"-d, --digits",
                                   "--no-zero-one",
                                   "-u, --upper",
                                   "--no-upper-o",
                                   "-l, --lower",
                                   "--no-lower-l",
                                   "-s, --symbols=CHARS",
                                   "-S, --all-symbols",
                                   "-x, --exclude=CHARS",
                                   "-B, --no-ambiguous",
                                   "-e, --each-class",
                                   "-c, --cols=N",
                                   "-r, --rows=N",
                                   "-n, --count=N",
                                   "--blank-every=N",
                                   "--tab-every=N",
                                   "--blank-line-every=N",
                                   "--lf",
                                   "--crlf",
                                   "--strength",
                                   "-o, --output=FILE",
                                   "-f, --force",
                                   "--mode=MODE",
                                   "-h, --help",
                                   "-V, --version",
                                   "[LENGTH [COUNT]]",
                                   "0ODQ1lI|5S2Z8B6G"})
            EXPECT_NE(help.Out.find(option), std::string::npos) << option;
        // The width is measured line by line in columns, not bytes; a Japanese character of three
        // bytes would otherwise count as three.
        std::istringstream lines(help.Out);
        for (std::string line; std::getline(lines, line);)
            EXPECT_LE(Columns(line), 80u) << line;
        // Asking for help must not use up any random draws.
        EXPECT_EQ(source.Draws, 0u);
    }
    TScriptedSource source;
    // With start position 0, rfind can match only at the beginning of the text, so a result of 0
    // means that the help starts with these words.
    EXPECT_EQ(RunWith({"-h"}, source).Out.rfind("Usage: zelbo-cli ", 0), 0u);
    EXPECT_EQ(RunWith({"-h"}, source, TLanguage::Japanese).Out.rfind("使い方: ", 0), 0u);

    // Run in Japanese to show that the version line stays the same untranslated text.
    const TCliRun versionRun = RunWith({"-V"}, source, TLanguage::Japanese);
    EXPECT_EQ(versionRun.Status, kExitDone);
    EXPECT_EQ(versionRun.Out, std::string("zelbo-cli ") + version::kFileVersion + "\n");
}

// Whether text holds name as a word of its own, not inside a longer locale name.
bool NamesWhole(std::string_view text, std::string_view name) {
    // The cast matters: isalnum is undefined for a negative char, and the Japanese help has bytes
    // above 7F. In the C locale those bytes are not alphanumeric, so a name may touch Japanese
    // text and still count as whole. A full stop belongs to names, so one right after a name hides
    // it.
    const auto inName = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '-' ||
               c == '@';
    };
    // A hit inside a longer name does not end the search: looking for "ja", the start of "ja_JP"
    // fails on its underscore and the search goes on one character further.
    for (std::size_t at = text.find(name); at != std::string_view::npos;
         at = text.find(name, at + 1)) {
        const std::size_t end = at + name.size();
        // The tests for the start and end of the text come first, so that no character outside it
        // is read.
        if ((at == 0 || !inName(text[at - 1])) && (end == text.size() || !inName(text[end])))
            return true;
    }
    return false;
}

// The help's words on -n and on the language hold for the program: the
// locales it names get the language it says, and it tells pwgen's users
// that -n is the count of lines here.
TEST(CliHelpTest, HelpStatesTheLanguageRuleAndTheCountAsApplied) {
    for (const TLanguage language : {TLanguage::English, TLanguage::Japanese}) {
        TScriptedSource source;
        const std::string help = RunWith({"--help"}, source, language).Out;
        // The first entry names std::pair so that the list's element type can be deduced; the bare
        // braces after it are then converted to that type.
        for (const auto& [locale, named] : {std::pair{"ja", TLanguage::Japanese},
                                            {"ja_JP", TLanguage::Japanese},
                                            {"ja_JP.UTF-8", TLanguage::Japanese},
                                            {"ja_JP.eucJP", TLanguage::English}}) {
            EXPECT_TRUE(NamesWhole(help, locale)) << locale;
            // The locale is passed as LANG, with the two stronger variables unset and no display
            // language, so it alone decides. The eucJP entry shows that a Japanese locale in
            // another encoding than UTF-8 gets English.
            EXPECT_EQ(LanguageOfLocale(nullptr, nullptr, locale, ""), named) << locale;
        }
        const std::size_t count = help.find("-n, --count=N");
        // Must stop the test on failure, because substr throws when given npos as its start.
        ASSERT_NE(count, std::string::npos);
        // Cuts out the help on -n, from its name up to the next mention of --blank-every. Both
        // tool names must appear in that part, not just somewhere in the help.
        const std::string entry = help.substr(count, help.find("--blank-every", count) - count);
        EXPECT_NE(entry.find("apg"), std::string::npos) << entry;
        EXPECT_NE(entry.find("pwgen"), std::string::npos) << entry;
    }
    TScriptedSource source;
    // Twelve lines of one digit, not one line of twelve: the ten digits run out after 9, so the
    // last two lines are 0 and 1 again.
    EXPECT_EQ(RunWith({"-n", "12"}, source).Out,
              WithDefaultLineBreaks("0\n1\n2\n3\n4\n5\n6\n7\n8\n9\n0\n1\n"));
}

// The variables stand in order of precedence. Null means not set; an empty string is treated the
// same way. DisplayLanguage counts when none of the three has a value, and its default leaves it
// out.
struct TLocaleCase {
    const char* LcAll;
    const char* LcMessages;
    const char* Lang;
    TLanguage Language;
    const char* DisplayLanguage = "";
};

// Each row gives LC_ALL, LC_MESSAGES and LANG, the language expected and, in some, the system's
// display language.
TEST(CliLanguageTest, TheFirstLocaleVariableSetDecides) {
    using enum TLanguage;
    // The first variable with a value decides, even if a later one asks for Japanese: an empty
    // LC_ALL is passed over, then de_DE.UTF-8 in LC_MESSAGES gives English although LANG is
    // ja_JP.UTF-8. The language code must match whole, so jam_JM is not taken for ja. A modifier
    // such as @cjknarrow does not disturb the match, and a name without an encoding is accepted.
    // Display languages use a hyphen, as in ja-JP, and follow the same rule for the code.
    for (const TLocaleCase& c : {
             TLocaleCase{nullptr, nullptr, nullptr, English},
             TLocaleCase{nullptr, nullptr, "ja_JP.UTF-8", Japanese},
             TLocaleCase{nullptr, nullptr, "ja", Japanese},
             TLocaleCase{nullptr, nullptr, "ja_JP.utf8", Japanese},
             TLocaleCase{nullptr, nullptr, "ja_JP.UTF-8@cjknarrow", Japanese},
             TLocaleCase{nullptr, nullptr, "ja_JP.eucJP", English},
             TLocaleCase{nullptr, nullptr, "ja_JP.SJIS", English},
             TLocaleCase{nullptr, nullptr, "C", English},
             TLocaleCase{nullptr, nullptr, "en_US.UTF-8", English},
             TLocaleCase{nullptr, nullptr, "jam_JM", English},
             TLocaleCase{nullptr, "ja_JP.UTF-8", "C", Japanese},
             TLocaleCase{nullptr, "C", "ja_JP.UTF-8", English},
             TLocaleCase{"C", "ja_JP.UTF-8", "ja_JP.UTF-8", English},
             TLocaleCase{"ja_JP.UTF-8", "C", "C", Japanese},
             TLocaleCase{"", "", "ja_JP.UTF-8", Japanese},
             TLocaleCase{"", "de_DE.UTF-8", "ja_JP.UTF-8", English},
             // None set, as on Windows: the display language decides.
             TLocaleCase{nullptr, nullptr, nullptr, Japanese, "ja-JP"},
             TLocaleCase{nullptr, nullptr, nullptr, Japanese, "ja"},
             TLocaleCase{"", "", "", Japanese, "ja-JP"},
             TLocaleCase{nullptr, nullptr, nullptr, English, "en-US"},
             TLocaleCase{nullptr, nullptr, nullptr, English, "jv-ID"},
             TLocaleCase{nullptr, nullptr, nullptr, English, "jam"},
             // A variable set is the user's own choice and wins.
             TLocaleCase{nullptr, nullptr, "C", English, "ja-JP"},
             TLocaleCase{nullptr, nullptr, "ja_JP.UTF-8", Japanese, "en-US"},
         })
        EXPECT_EQ(LanguageOfLocale(c.LcAll, c.LcMessages, c.Lang, c.DisplayLanguage), c.Language)
            << (c.LcAll ? c.LcAll : "-") << " " << (c.LcMessages ? c.LcMessages : "-") << " "
            << (c.Lang ? c.Lang : "-") << " " << c.DisplayLanguage;
}

} // namespace
} // namespace zelbo::cli::test
