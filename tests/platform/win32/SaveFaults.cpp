// The Windows side of the contract test's faults (tests/platform/SaveFaults.h).
#include "tests/platform/SaveFaults.h"

#include "platform/win32/SaveCalls.h"
#include "tests/platform/win32/WinConsoleInterrupt.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <thread>

namespace zelbo::test {

namespace {

TShortWrites* gScript = nullptr;

BOOL WINAPI ShortWrite(HANDLE file, LPCVOID data, DWORD size, LPDWORD written,
                       LPOVERLAPPED overlapped) {
    TShortWrites& script = *gScript;
    if (++script.Calls == script.StopAt)
        script.Cancel->store(true);
    if (WriteFile(file, data, script.Cut ? std::min<DWORD>(size, 3) : size, written, overlapped))
        return TRUE;
    const DWORD error = GetLastError();
    if (error == ERROR_IO_PENDING)
        script.Blocked.store(true);
    SetLastError(error);
    return FALSE;
}

TSaveCalls ShortCalls() {
    TSaveCalls calls;
    calls.Write = ShortWrite;
    return calls;
}

const TSaveCalls kShortCalls = ShortCalls();

} // namespace

const TSaveCalls* ShortWriteCalls(TShortWrites& script) {
    gScript = &script;
    return &kShortCalls;
}

std::string BringInterrupt() {
    if (!TConsoleInterrupt::WhyNot().empty())
        return TConsoleInterrupt::WhyNot();
    return TConsoleInterrupt::Press() ? std::string() : std::string("Ctrl+C never came");
}

struct TStalledReader::TState {
    std::filesystem::path Path;
    HANDLE Server = INVALID_HANDLE_VALUE;
    std::thread Drain;
};

TStalledReader::TStalledReader(const std::filesystem::path&)
    : state_(std::make_unique<TState>()) {
    static int serial = 0;
    const std::wstring name = L"\\\\.\\pipe\\zelbo-contract-" +
                              std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::to_wstring(++serial);
    state_->Server = CreateNamedPipeW(name.c_str(), PIPE_ACCESS_INBOUND,
                                      PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
    if (state_->Server != INVALID_HANDLE_VALUE)
        state_->Path = name;
}

TStalledReader::~TStalledReader() {
    if (state_->Drain.joinable())
        state_->Drain.join();
    if (state_->Server != INVALID_HANDLE_VALUE)
        CloseHandle(state_->Server);
}

const std::filesystem::path& TStalledReader::Path() const {
    return state_->Path;
}

void TStalledReader::StartReading() {
    const HANDLE server = state_->Server;
    state_->Drain = std::thread([server] {
        char buffer[4096];
        DWORD got = 0;
        // Ends when the writer closes.
        while (ReadFile(server, buffer, sizeof buffer, &got, nullptr))
            ;
    });
}

} // namespace zelbo::test
