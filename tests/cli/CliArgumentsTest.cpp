#include "tests/cli/CliHarness.h"
#include "tests/engine/ScriptedSource.h"

#include "version/Version.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelbo::cli::test {
namespace {

struct TArgumentCase {
    const char* Name;
    std::vector<std::string> Args;
    int Status;
    std::string Err;
    std::string Out;
};

void PrintTo(const TArgumentCase& c, std::ostream* os) {
    *os << c.Name;
}

const std::string kTryHelp = "\nTry 'zelbo-cli --help' for more information.\n";
const std::string kNoCharacters =
    "zelbo-cli: 少なくとも１ヶ所の使用文字にチェックマークをつけてください。\n";
const std::string kBadCols = "zelbo-cli: 列数に１以上の整数を入力してください。\n";
const std::string kBadRows = "zelbo-cli: 行数に１以上の整数を入力してください。\n";
const std::string kBadBlank = "zelbo-cli: 「空白挿入」に１以上の整数を入力してください。\n";
const std::string kBadTab = "zelbo-cli: 「タブ挿入」に１以上の整数を入力してください。\n";
const std::string kSymbols = "!\"#$%'()*+,-./:;<>?@[]^_{}|\\";

TArgumentCase Accepted(const char* name, std::vector<std::string> args, std::string out,
                       std::string err = "") {
    return {name, std::move(args), kExitDone, std::move(err), std::move(out)};
}

TArgumentCase OptionError(const char* name, std::vector<std::string> args,
                          const std::string& error) {
    return {name, std::move(args), kExitUsage, "zelbo-cli: " + error + kTryHelp, ""};
}

TArgumentCase Rejected(const char* name, std::vector<std::string> args, std::string message) {
    return {name, std::move(args), kExitUsage, std::move(message), ""};
}

class CliArgumentsTest : public testing::TestWithParam<TArgumentCase> {};

// The scripted source draws 0, 1, 2, ... so each table shows its pool in order.
TEST_P(CliArgumentsTest, GivesStatusMessagesAndBytes) {
    const TArgumentCase& c = GetParam();
    TScriptedSource source;
    const TCliRun run = RunWith(c.Args, source);
    EXPECT_EQ(run.Status, c.Status);
    EXPECT_EQ(run.Err, c.Err);
    EXPECT_EQ(run.Out, c.Out);
}

INSTANTIATE_TEST_SUITE_P(
    Layout, CliArgumentsTest,
    testing::Values(
        Accepted("DefaultsAreOneDigitAndAFinalLineBreak", {}, "0\r\n"),
        Accepted("ColsAndRows", {"-c", "12", "-r", "2"}, "012345678901\r\n234567890123\r\n"),
        Accepted("LongNamesAndAbbreviations", {"--cols=3", "--row", "2"}, "012\r\n345\r\n"),
        Accepted("BlanksBetweenGroupsWithLf", {"-c", "5", "-r", "3", "--blank-every=2", "--lf"},
                 "01 23 4\n56 78 9\n01 23 4\n"),
        Accepted("TabsBetweenGroups", {"-u", "-c", "6", "--tab-every", "3"}, "ABC\tDEF\r\n"),
        Accepted("BlankBeforeTabAtTheSameBoundary", {"-c", "7", "--blank-every=3", "--tab-every=3"},
                 "012 \t345 \t6\r\n"),
        Accepted("BlankLinesBetweenBlocks", {"-r", "5", "--blank-line-every=2"},
                 "0\r\n1\r\n\r\n2\r\n3\r\n\r\n4\r\n"),
        Accepted("IntervalLargerThanTheLine", {"-c", "5", "--blank-every=10"}, "01234\r\n"),
        Accepted("NumbersInTheWindowsSyntax", {"-c", "  $A", "-r", "+2"},
                 "0123456789\r\n0123456789\r\n")),
    [](const auto& info) { return std::string(info.param.Name); });

INSTANTIATE_TEST_SUITE_P(
    Characters, CliArgumentsTest,
    testing::Values(
        Accepted("DigitsWithoutZeroAndOneAlone", {"--no-zero-one", "-c", "9"}, "234567892\r\n"),
        Accepted("UpperWithoutO", {"-u", "--no-upper-o", "-c", "16"}, "ABCDEFGHIJKLMNPQ\r\n"),
        Accepted("LowerWithoutL", {"-l", "--no-lower-l", "-c", "13"}, "abcdefghijkmn\r\n"),
        Accepted("ExclusionOfAClassNotChosen", {"--no-upper-o", "-c", "3"}, "012\r\n"),
        Accepted("ChosenClassesReplaceTheDigits", {"-l", "-c", "3"}, "abc\r\n"),
        Accepted("EitherBracketAddsThePair", {"-s", ")", "-c", "4"}, "()()\r\n"),
        Accepted("SymbolsInTableOrder", {"--symbols=\\!{", "-c", "4"}, "!{}\\\r\n"),
        Accepted("AllSymbols", {"-S", "-c", "28"}, kSymbols + "\r\n"),
        Accepted("FullPool", {"-d", "-u", "-l", "-S", "-c", "90"},
                 "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz" + kSymbols +
                     "\r\n"),
        Accepted("ExcludeFromTheDefault", {"-x", "13579", "-c", "6"}, "024680\r\n"),
        Accepted("ExcludeOneOfAPair", {"-s", "[", "-x", "]", "-c", "2"}, "[[\r\n"),
        Accepted("ExcludeWhatIsNotInThePool", {"-u", "-x", "a1", "--exclude=B", "-c", "3"},
                 "ACD\r\n"),
        Accepted("StrengthOnStandardError", {"-c", "4", "-r", "2", "--strength"},
                 "0123\r\n4567\r\n",
                 "strength: 10 characters, 3.3219 bits per character, 13.29 bits per line, "
                 "26.58 bits per table\n"),
        Accepted("StrengthOfOneCharacter", {"-s", "!", "-c", "3", "--strength"}, "!!!\r\n",
                 "strength: 1 characters, 0.0000 bits per character, 0.00 bits per line, "
                 "0.00 bits per table\n")),
    [](const auto& info) { return std::string(info.param.Name); });

INSTANTIATE_TEST_SUITE_P(
    OptionErrors, CliArgumentsTest,
    testing::Values(OptionError("UnknownLong", {"--bogus=1"}, "unrecognized option '--bogus'"),
                    OptionError("UnknownShort", {"-q"}, "invalid option -- 'q'"),
                    OptionError("AmbiguousLong", {"--blank=3"}, "option '--blank' is ambiguous"),
                    OptionError("MissingShortArgument", {"-c"},
                                "option requires an argument -- 'c'"),
                    OptionError("MissingLongArgument", {"--tab-every"},
                                "option '--tab-every' requires an argument"),
                    OptionError("ArgumentToASwitch", {"--force=yes"},
                                "option '--force' doesn't allow an argument"),
                    OptionError("ExtraArgument", {"-c", "3", "five"}, "unexpected argument 'five'"),
                    OptionError("SymbolOfNoSwitch", {"-s", "!&"},
                                "--symbols: '&' is not one of the symbols " + kSymbols),
                    OptionError("LetterIsNoSymbol", {"-s", "a"},
                                "--symbols: 'a' is not one of the symbols " + kSymbols),
                    OptionError("NonAsciiNamedWhole", {"-s", "!é"},
                                "--symbols: 'é' is not one of the symbols " + kSymbols)),
    [](const auto& info) { return std::string(info.param.Name); });

INSTANTIATE_TEST_SUITE_P(
    RejectedRequests, CliArgumentsTest,
    testing::Values(Rejected("EverythingExcluded", {"-x", "0123456789"}, kNoCharacters),
                    Rejected("EmptySymbolsChooseNothing", {"--symbols="}, kNoCharacters),
                    Rejected("EmptyPoolComesFirst", {"-x", "0123456789", "-c", "0"}, kNoCharacters),
                    Rejected("ZeroCols", {"-c", "0"}, kBadCols),
                    Rejected("ColsWithAComma", {"-c", "1,000"}, kBadCols),
                    Rejected("NegativeCols", {"--cols=-3"}, kBadCols),
                    Rejected("RowsNotANumber", {"-r", "abc"}, kBadRows),
                    Rejected("RowsEmpty", {"-r", ""}, kBadRows),
                    Rejected("BlankIntervalZero", {"--blank-every=0"}, kBadBlank),
                    Rejected("TabIntervalTrailingBlank", {"--tab-every=5 "}, kBadTab),
                    Rejected("BlankLineIntervalMinusOne", {"--blank-line-every=$FFFFFFFF"},
                             kBadBlank)),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(CliHelpTest, HelpNamesEveryOptionAndVersionTheProjectsVersion) {
    TScriptedSource source;
    const TCliRun help = RunWith({"--help", "-c", "0"}, source);
    EXPECT_EQ(help.Status, kExitDone);
    EXPECT_TRUE(help.Err.empty());
    for (const char* option : {"-d, --digits",        "--no-zero-one",        "-u, --upper",
                               "--no-upper-o",        "-l, --lower",          "--no-lower-l",
                               "-s, --symbols=CHARS", "-S, --all-symbols",    "-x, --exclude=CHARS",
                               "-c, --cols=N",        "-r, --rows=N",         "--blank-every=N",
                               "--tab-every=N",       "--blank-line-every=N", "--lf",
                               "--strength",          "-o, --output=FILE",    "-f, --force",
                               "-h, --help",          "-V, --version"})
        EXPECT_NE(help.Out.find(option), std::string::npos) << option;
    EXPECT_EQ(source.Draws, 0u);

    const TCliRun versionRun = RunWith({"-V"}, source);
    EXPECT_EQ(versionRun.Status, kExitDone);
    EXPECT_EQ(versionRun.Out, std::string("zelbo-cli ") + version::kFileVersion + "\n");
}

} // namespace
} // namespace zelbo::cli::test
