#include "tests/cli/win32/WinCliHarness.h"

#include "tests/platform/win32/WinConsoleInterrupt.h"

#include "platform/win32/SaveCalls.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <random>
#include <stdexcept>

namespace zelbo::cli::test {

namespace {

// A file of the harness's own for standard output, gone once closed.
HANDLE CreateOutputFile() {
    std::random_device device;
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        (L"zelbo-cli-out-" + std::to_wstring(device()) + L"-" + std::to_wstring(device()));
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE,
                                    nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot create the output file");
    return file;
}

std::string ReadWhole(HANDLE file) {
    if (!SetFilePointerEx(file, LARGE_INTEGER{}, nullptr, FILE_BEGIN))
        throw std::runtime_error("cannot rewind the output file");
    std::string bytes;
    char buffer[1 << 16];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
        bytes.append(buffer, got);
    return bytes;
}

// The write call for a disk that holds WriteBudget more bytes.
std::uint64_t WriteBudget = 0;
BOOL WINAPI WriteFileUntilFull(HANDLE file, LPCVOID buffer, DWORD count, LPDWORD written,
                               LPOVERLAPPED overlapped) {
    if (WriteBudget == 0) {
        SetLastError(ERROR_DISK_FULL);
        return FALSE;
    }
    count = static_cast<DWORD>(std::min<std::uint64_t>(count, WriteBudget));
    const BOOL ok = WriteFile(file, buffer, count, written, overlapped);
    if (ok)
        WriteBudget -= *written;
    return ok;
}

// The program hears a console event on a thread of its own: the source
// waits for it, so the interrupt falls at this draw. An event sent but never
// heard shows as the run's wrong status.
template <DWORD Event> bool SendConsoleEvent() {
    if (!zelbo::test::TConsoleInterrupt::Send(Event))
        return false;
    zelbo::test::TConsoleInterrupt::Heard();
    return true;
}

} // namespace

TCliRun RunWith(const std::vector<std::string>& args, IIndexSource& random,
                TWriteFileCall writeCall, TLanguage language) {
    const HANDLE out = CreateOutputFile();
    TSaveCalls calls;
    calls.Write = writeCall;
    TCliRun run = RunCliOn(*OpenHandleOutput(out, writeCall), calls, args, random, language);
    run.Out = ReadWhole(out);
    CloseHandle(out);
    return run;
}

TCliRun RunWith(const std::vector<std::string>& args, IIndexSource& random, TLanguage language) {
    return RunWith(args, random, ::WriteFile, language);
}

TCliRun RunOnDiskHolding(std::uint64_t budget, const std::vector<std::string>& args,
                         IIndexSource& random, TLanguage language) {
    WriteBudget = budget;
    return RunWith(args, random, WriteFileUntilFull, language);
}

// Both stand for SIGINT, as the console's own Ctrl+C and Ctrl+Break.
std::vector<TUserInterrupt> UserInterrupts() {
    // The test's own console, made before the program installs its handler.
    const auto console = [] { zelbo::test::TConsoleInterrupt::WhyNot(); };
    return {{"CtrlC", console, SendConsoleEvent<CTRL_C_EVENT>, 128 + SIGINT},
            {"CtrlBreak", console, SendConsoleEvent<CTRL_BREAK_EVENT>, 128 + SIGINT}};
}

} // namespace zelbo::cli::test
