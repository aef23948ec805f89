#include "tests/delivery/TestFolder.h"

#include "version/Version.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace zelbo::cli::test {
namespace {

struct TShellRun {
    int Status = -1;
    std::string Out;
};

TShellRun Shell(const std::string& command) {
    TShellRun run;
    FILE* pipe = ::popen(("bash -c '" + command + "'").c_str(), "r");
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
         {TLocaleRun{"LANG=C", "zelbo-cli: the characters per line (-c/--cols or LENGTH) must be "
                               "a whole number of 1 or more\n"},
          TLocaleRun{"LANG=ja_JP.UTF-8", "zelbo-cli: 列数に１以上の整数を入力してください。\n"},
          TLocaleRun{"LANG=C LC_MESSAGES=ja_JP.UTF-8",
                     "zelbo-cli: 列数に１以上の整数を入力してください。\n"},
          TLocaleRun{"LANG=ja_JP.UTF-8 LC_ALL=C.UTF-8",
                     "zelbo-cli: the characters per line (-c/--cols or LENGTH) must be a whole "
                     "number of 1 or more\n"}}) {
        const TShellRun run = Shell("env -u LC_ALL -u LC_MESSAGES -u LANG " +
                                    std::string(c.Environment) + " " + kProgram + " -c 0 2>&1");
        EXPECT_EQ(run.Status, 2) << c.Environment;
        EXPECT_EQ(run.Out, c.Err) << c.Environment;
    }
}

TEST(CliProgramTest, TablesDifferFromRunToRun) {
    const TShellRun first = Shell(kProgram + " -d -u -l -c 32");
    const TShellRun second = Shell(kProgram + " -d -u -l -c 32");
    EXPECT_EQ(first.Out.size(), 33u);
    EXPECT_NE(first.Out, second.Out);
}

} // namespace
} // namespace zelbo::cli::test
