#include "tests/delivery/TestFolder.h"

#include "version/Version.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <utility>

namespace zelbo::cli::test {
namespace {

struct TShellRun {
    int Status = -1;
    std::string Out;
};

// Runs command with no locale variable of the caller's: a test that wants a
// language sets it in the command.
TShellRun Shell(const std::string& command) {
    TShellRun run;
    FILE* pipe = ::popen(("bash -c 'unset LC_ALL LC_MESSAGES LANG; " + command + "'").c_str(), "r");
    if (pipe == nullptr)
        return run;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        run.Out.append(buffer, n);
    const int status = ::pclose(pipe);
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

const std::string kProgram = ZELBO_CLI_PATH;

TEST(CliProgramTest, ClosedPipeEndsQuietlyWithStatusZero) {
    zelbo::test::TTestFolder folder;
    const std::string errors = folder / "errors";
    const TShellRun run = Shell(kProgram + " -c 100 -r 1000000 2>" + errors +
                                " | head -c 10 >/dev/null; echo ${PIPESTATUS[0]}");
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out, "0\n");
    EXPECT_EQ(zelbo::test::ReadBytes(errors), "");
}

TEST(CliProgramTest, VersionAndUsageErrorStatus) {
    const TShellRun versionRun = Shell(kProgram + " --version");
    EXPECT_EQ(versionRun.Status, 0);
    EXPECT_EQ(versionRun.Out, std::string("zelbo-cli ") + version::kFileVersion + "\n");

    const TShellRun wrong = Shell(kProgram + " --cols 2>&1");
    EXPECT_EQ(wrong.Status, 2);
    EXPECT_EQ(wrong.Out.rfind("zelbo-cli: option ", 0), 0u) << wrong.Out;
}

struct TLocaleRun {
    const char* Environment;
    const char* Err;
};

// The program reads its language from the environment it is started in.
TEST(CliProgramTest, MessagesFollowTheLocaleOfTheEnvironment) {
    for (const TLocaleRun& c :
         {TLocaleRun{"LANG=C", "zelbo-cli: --cols: '0' is not a number from 1 to 2147483647\n"},
          TLocaleRun{"LANG=ja_JP.UTF-8", "zelbo-cli: 列数に１以上の整数を入力してください。\n"},
          TLocaleRun{"LANG=C LC_MESSAGES=ja_JP.UTF-8",
                     "zelbo-cli: 列数に１以上の整数を入力してください。\n"},
          TLocaleRun{"LANG=ja_JP.UTF-8 LC_ALL=C.UTF-8",
                     "zelbo-cli: --cols: '0' is not a number from 1 to 2147483647\n"}}) {
        const TShellRun run = Shell("env -u LC_ALL -u LC_MESSAGES -u LANG " +
                                    std::string(c.Environment) + " " + kProgram + " -c 0 2>&1");
        EXPECT_EQ(run.Status, 2) << c.Environment;
        EXPECT_EQ(run.Out, c.Err) << c.Environment;
    }
}

bool IsPasswordCharacter(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The first of digits, capitals and small letters of which text holds none.
std::string MissingClass(std::string_view text) {
    for (const auto& [first, last] : {std::pair{'0', '9'}, {'A', 'Z'}, {'a', 'z'}})
        if (std::none_of(text.begin(), text.end(), [&](char c) { return c >= first && c <= last; }))
            return std::string{first, '-', last};
    return "";
}

// Run bare, as a first try is: each run one line of 16 letters and digits
// and LF; over 20 runs a character of every class turns up.
TEST(CliProgramTest, BareRunGivesAPasswordOfLettersAndDigits) {
    const TShellRun run = Shell("for i in $(seq 20); do " + kProgram + " || exit; done");
    ASSERT_EQ(run.Status, 0);
    ASSERT_EQ(run.Out.size(), 20u * 17u) << run.Out;
    for (std::size_t at = 0; at < run.Out.size(); at += 17) {
        const std::string_view line = std::string_view(run.Out).substr(at, 17);
        EXPECT_EQ(line.back(), '\n') << line;
        EXPECT_TRUE(std::all_of(line.begin(), line.end() - 1, IsPasswordCharacter)) << line;
    }
    EXPECT_EQ(MissingClass(run.Out), "");
    EXPECT_NE(run.Out.substr(0, 17), run.Out.substr(17, 17));
}

// --each-class keeps the password's size and holds it to every class.
TEST(CliProgramTest, BarePasswordWithEveryClass) {
    const TShellRun run = Shell(kProgram + " -e");
    ASSERT_EQ(run.Status, 0);
    ASSERT_EQ(run.Out.size(), 17u) << run.Out;
    EXPECT_EQ(MissingClass(run.Out), "") << run.Out;
}

TEST(CliProgramTest, TablesDifferFromRunToRun) {
    const TShellRun first = Shell(kProgram + " -d -u -l -c 32");
    const TShellRun second = Shell(kProgram + " -d -u -l -c 32");
    EXPECT_EQ(first.Out.size(), 33u);
    EXPECT_NE(first.Out, second.Out);
}

} // namespace
} // namespace zelbo::cli::test
