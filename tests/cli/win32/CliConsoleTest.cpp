// zelbo-cli.exe writing to a console, as in a Command Prompt: its Japanese
// messages and help are read back from the screen as characters. Wine gives
// a console a screen only on a display; without one these tests skip, and
// ctest runs them again under Xvfb (cli/console_on_a_display).
#include "tests/cli/win32/ProgramLocale.h"
#include "tests/platform/win32/WinConsoleInterrupt.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

namespace zelbo::cli::test {
namespace {

// A screen of the test's own console, inheritable, so the program's output
// lands on it alone.
class TScreen {
  public:
    TScreen() {
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        handle_ = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                            CONSOLE_TEXTMODE_BUFFER, nullptr);
    }
    ~TScreen() {
        if (handle_ != INVALID_HANDLE_VALUE)
            CloseHandle(handle_);
    }
    TScreen(const TScreen&) = delete;
    TScreen& operator=(const TScreen&) = delete;

    HANDLE Handle() const { return handle_; }
    bool Usable() const {
        DWORD mode = 0;
        return handle_ != INVALID_HANDLE_VALUE && GetConsoleMode(handle_, &mode);
    }

    // The screen's rows, trailing blanks cut, up to the last that holds any.
    std::vector<std::wstring> Rows() const {
        CONSOLE_SCREEN_BUFFER_INFO info{};
        std::vector<std::wstring> rows;
        if (!GetConsoleScreenBufferInfo(handle_, &info))
            return rows;
        for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
            std::wstring row(static_cast<std::size_t>(info.dwSize.X), L' ');
            DWORD got = 0;
            ReadConsoleOutputCharacterW(handle_, row.data(), static_cast<DWORD>(row.size()),
                                        COORD{0, y}, &got);
            row.resize(got);
            row.erase(row.find_last_not_of(L' ') + 1);
            rows.push_back(row);
        }
        while (!rows.empty() && rows.back().empty())
            rows.pop_back();
        return rows;
    }

  private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
};

std::wstring Program() {
    const std::string path = ZELBO_CLI_PATH;
    return std::wstring(path.begin(), path.end());
}

// Runs the program in a Japanese locale with both its outputs on screen.
DWORD RunOnScreen(const std::wstring& arguments, const TScreen& screen) {
    const TProgramLocale japanese(L"ja_JP.UTF-8");
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nullptr;
    startup.hStdOutput = screen.Handle();
    startup.hStdError = screen.Handle();
    std::wstring line = L"\"" + Program() + L"\" " + arguments;
    PROCESS_INFORMATION process{};
    DWORD status = 0xFFFFFFFF;
    if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                       &startup, &process)) {
        WaitForSingleObject(process.hProcess, 60000);
        GetExitCodeProcess(process.hProcess, &status);
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
    }
    return status;
}

class CliConsoleTest : public testing::Test {
  protected:
    void SetUp() override {
        if (!NoConsole.empty())
            GTEST_SKIP() << NoConsole;
        if (!Screen.Usable()) {
            if (std::getenv("ZELBO_CONSOLE_EXPECTED"))
                FAIL() << "no console screen, though a display was given";
            GTEST_SKIP() << "no console screen here (wine shows one only on a display)";
        }
    }

    // First, so the screen belongs to the test's own console: why there is
    // none, empty once there is.
    const std::string NoConsole = zelbo::test::TConsoleInterrupt::WhyNot();
    TScreen Screen;
};

struct TScreenCase {
    const char* Name;
    const wchar_t* Arguments;
    DWORD Status;
    // The first rows, exactly.
    std::vector<std::wstring> Rows;
};

void PrintTo(const TScreenCase& c, std::ostream* os) {
    *os << c.Name;
}

class CliConsoleScreenTest : public CliConsoleTest,
                             public testing::WithParamInterface<TScreenCase> {};

TEST_P(CliConsoleScreenTest, ShowsTheJapaneseTextAsCharacters) {
    const TScreenCase& c = GetParam();
    EXPECT_EQ(RunOnScreen(c.Arguments, Screen), c.Status);
    const std::vector<std::wstring> rows = Screen.Rows();
    ASSERT_GE(rows.size(), c.Rows.size());
    for (std::size_t i = 0; i < c.Rows.size(); ++i)
        EXPECT_TRUE(rows[i] == c.Rows[i]) << "row " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CliConsoleScreenTest,
    testing::Values(
        TScreenCase{"MessageOnStandardError", L"-c 0", 2,
                    {L"zelbo-cli: 列数に１以上の整数を入力してください。"}},
        TScreenCase{"ErrorWithHalfWidthKatakana", L"-o \"C:\\no such folder\\t.txt\"", 1,
                    {L"zelbo-cli: 不正なﾌｧｲﾙ名です: C:\\no such folder\\t.txt"}},
        TScreenCase{"HelpOnStandardOutput", L"--help", 0,
                    {L"使い方: zelbo-cli [オプション]... [LENGTH [COUNT]]"}}),
    [](const auto& info) { return std::string(info.param.Name); });

// A table on the console: one row per line, CR LF or LF alike.
TEST_F(CliConsoleTest, TableShowsOneRowPerLine) {
    for (const wchar_t* lineBreak : {L"--lf", L"--crlf"}) {
        const TScreen screen;
        EXPECT_EQ(RunOnScreen(std::wstring(L"-c 7 -r 3 ") + lineBreak, screen), 0u);
        const std::vector<std::wstring> rows = screen.Rows();
        ASSERT_EQ(rows.size(), 3u) << lineBreak;
        for (const std::wstring& row : rows)
            EXPECT_TRUE(std::regex_match(row, std::wregex(L"[0-9]{7}"))) << lineBreak;
    }
}

} // namespace
} // namespace zelbo::cli::test
