// zelbo-cli.exe as a Windows program starts it: a wide command line, its
// standard output and error on pipes of the test's own.
#include "tests/cli/win32/ProgramLocale.h"

#include "version/Version.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <random>
#include <regex>
#include <string>
#include <thread>

namespace {

// Status starts at a value that no test expects, so a program that never started cannot pass for a
// success.
struct TRun {
    DWORD Status = 0xFFFFFFFF;
    std::string Out;
    std::string Errors;
};

// Widens the path one char at a time, which is right only for an ASCII path.
std::wstring Program() {
    const std::string path = ZELBO_CLI_PATH;
    return std::wstring(path.begin(), path.end());
}

// Stops at the limit, or when ReadFile fails, as it does once every writing end is closed. The
// limit is checked between reads only, so the result can be longer: with limit 10, a single read
// may bring 4096 bytes.
std::string ReadAll(HANDLE pipe, std::size_t limit) {
    std::string bytes;
    char buffer[4096];
    DWORD got = 0;
    while (bytes.size() < limit && ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0)
        bytes.append(buffer, got);
    return bytes;
}

// Runs the program with arguments; reads at most outLimit bytes of its
// output, then closes the reading end as a pager that quits would.
TRun RunProgram(const std::wstring& arguments, std::size_t outLimit = SIZE_MAX) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE outRead, outWrite, errRead, errWrite;
    CreatePipe(&outRead, &outWrite, &inherit, 0);
    CreatePipe(&errRead, &errWrite, &inherit, 0);
    // A child that inherited the reading ends would keep its own pipes open, and its writes would
    // not fail after this side closes outRead.
    SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = outWrite;
    startup.hStdError = errWrite;
    // CreateProcessW may change the command line in place, so it needs a writable string.
    std::wstring line = L"\"" + Program() + L"\" " + arguments;
    PROCESS_INFORMATION process{};
    TRun run;
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &process)) {
        ADD_FAILURE() << "cannot start " << ZELBO_CLI_PATH;
        return run;
    }
    // While this process holds a writing end, the pipe never reports its end and ReadAll would
    // wait forever.
    CloseHandle(outWrite);
    CloseHandle(errWrite);
    // Both pipes are drained at once, since a program blocked on a full error pipe would never
    // finish its output. The thread fills only run.Errors and is joined before run is returned.
    std::thread errors([&] { run.Errors = ReadAll(errRead, SIZE_MAX); });
    run.Out = ReadAll(outRead, outLimit);
    // This comes before the wait: after a limited read the program may be blocked on a full pipe,
    // and closing the end makes that write fail.
    CloseHandle(outRead);
    WaitForSingleObject(process.hProcess, 60000);
    GetExitCodeProcess(process.hProcess, &run.Status);
    errors.join();
    CloseHandle(errRead);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return run;
}

TEST(CliWindowsTest, TableGoesOutByteForByteWithCrLf) {
    const TRun run = RunProgram(L"-c 5 -r 3");
    EXPECT_EQ(run.Status, 0u);
    // The match covers the whole output: 3 rows of 5 digits and CR LF, 21 bytes, with nothing
    // around them.
    EXPECT_TRUE(std::regex_match(run.Out, std::regex("([0-9]{5}\r\n){3}"))) << run.Out;
    EXPECT_EQ(run.Errors, "");
}

// A million rows of 100 characters is far more than a pipe buffers, so the program is still
// writing when the reader closes.
TEST(CliWindowsTest, ReaderThatQuitsEndsTheProgramQuietly) {
    const TRun run = RunProgram(L"-c 100 -r 1000000", 10);
    EXPECT_EQ(run.Status, 0u);
    EXPECT_GE(run.Out.size(), 10u);
    EXPECT_EQ(run.Errors, "");
}

TEST(CliWindowsTest, VersionAndUsageErrorStatus) {
    // The child inherits this process's environment, so the locale must stay alive through both
    // runs.
    const zelbo::cli::test::TProgramLocale english(L"C");
    const TRun version = RunProgram(L"--version");
    EXPECT_EQ(version.Status, 0u);
    EXPECT_EQ(version.Out, std::string("zelbo-cli ") + zelbo::version::kFileVersion + "\n");
    const TRun wrong = RunProgram(L"--cols");
    EXPECT_EQ(wrong.Status, 2u);
    // With position 0, rfind looks only at the start: this is a prefix check.
    EXPECT_EQ(wrong.Errors.rfind("zelbo-cli: option ", 0), 0u) << wrong.Errors;
}

// On a pipe or in a file the texts stay UTF-8 bytes, as on Linux; only a
// console is given characters.
TEST(CliWindowsTest, JapaneseTextsStayUtf8BytesWhenRedirected) {
    TRun wrong;
    TRun help;
    {
        const zelbo::cli::test::TProgramLocale japanese(L"ja_JP.UTF-8");
        wrong = RunProgram(L"-c 0");
        help = RunProgram(L"--help");
    }
    EXPECT_EQ(wrong.Status, 2u);
    EXPECT_EQ(wrong.Errors, "zelbo-cli: 列数に１以上の整数を入力してください。\r\n");
    EXPECT_EQ(wrong.Out, "");
    EXPECT_EQ(help.Status, 0u);
    EXPECT_EQ(help.Out.rfind("使い方: zelbo-cli [オプション]... [LENGTH [COUNT]]\n", 0), 0u);
}

TEST(CliWindowsTest, JapaneseOutputNameFromTheWideCommandLine) {
    std::random_device device;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / (L"乱数表-" + std::to_wstring(device()));
    std::filesystem::create_directory(folder);
    const std::filesystem::path file = folder / L"表.txt";
    const TRun run = RunProgram(L"-c 4 -r 2 -o \"" + file.wstring() + L"\"");
    EXPECT_EQ(run.Status, 0u) << run.Errors;
    std::error_code error;
    // Two rows of 4 characters and CR LF make 2 × 6 = 12 bytes. With an error code, a missing file
    // fails the check without throwing, and the clean-up still runs.
    EXPECT_EQ(std::filesystem::file_size(file, error), 12u);
    std::filesystem::remove_all(folder, error);
}

// The names a user types most, as Windows' own programs take them: relative,
// in the working folder, which must stay empty.
TEST(CliWindowsTest, DeviceNamesGiveTheBadNameTextAndNoSuccess) {
    std::random_device device;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / (L"zelbo-devices-" + std::to_wstring(device()));
    std::filesystem::create_directory(folder);
    const std::filesystem::path home = std::filesystem::current_path();
    // The child starts in this process's working folder, which is how the bare names come to refer
    // to the new folder.
    std::filesystem::current_path(folder);
    for (const std::wstring name : {L"CON", L"NUL.txt", L"aux.txt", L"com1 .log", L"LPT9."}) {
        TRun run;
        {
            const zelbo::cli::test::TProgramLocale japanese(L"ja_JP.UTF-8");
            run = RunProgram(L"-c 4 -o \"" + name + L"\"");
        }
        const std::string utf8(name.begin(), name.end());
        EXPECT_EQ(run.Status, 1u) << utf8;
        EXPECT_EQ(run.Errors, "zelbo-cli: 不正なﾌｧｲﾙ名です: " + utf8 + "\r\n");
        EXPECT_EQ(run.Out, "") << utf8;
    }
    // Windows will not remove a folder that is a process's working folder, so the old one is
    // restored first.
    std::filesystem::current_path(home);
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    std::error_code error;
    std::filesystem::remove_all(folder, error);
}

} // namespace
