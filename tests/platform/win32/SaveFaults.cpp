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

// Gives the save tests their faults through Win32 calls: writes cut short, a Ctrl+C, a symbolic
// link, and a named pipe whose server end reads nothing until told to. ShortWriteCalls parks the
// test's script in this pointer, since the hook has WriteFile's signature and no room for a
// context argument, so the script must outlive the writes made through the table. Helpers that
// return a string report success as an empty one.
TShortWrites* gScript = nullptr;

BOOL WINAPI ShortWrite(HANDLE file, LPCVOID data, DWORD size, LPDWORD written,
                       LPOVERLAPPED overlapped) {
    TShortWrites& script = *gScript;
    if (++script.Calls == script.StopAt)
        script.Cancel->store(true);
    if (WriteFile(file, data, script.Cut ? std::min<DWORD>(size, 3) : size, written, overlapped))
        return TRUE;
    // Taken before anything else can overwrite it and put back below, because the caller of an
    // overlapped write tells a pending write from a failed one by this code.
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

// Its console comes with a handler that takes every event no guard
// registered after it hears, so it is made before the guard.
std::string InterruptWhyNot() {
    return TConsoleInterrupt::WhyNot();
}

std::string BringInterrupt() {
    if (!TConsoleInterrupt::WhyNot().empty())
        return TConsoleInterrupt::WhyNot();
    return TConsoleInterrupt::Press() ? std::string() : std::string("Ctrl+C never came");
}

namespace {

std::wstring FinalPathOf(const std::filesystem::path& path) {
    // Backup semantics let this open a folder too, and without FILE_FLAG_OPEN_REPARSE_POINT the
    // open follows a link to its target.
    const HANDLE file = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {};
    wchar_t final[4096];
    const DWORD length = GetFinalPathNameByHandleW(file, final, 4096, FILE_NAME_NORMALIZED);
    CloseHandle(file);
    // A buffer that is too small yields the needed size, 4096 or more here, and a failure yields
    // 0; both become an empty path.
    return length > 0 && length < 4096 ? std::wstring(final, length) : std::wstring();
}

} // namespace

// Without administrator rights only where the system allows it (developer
// mode). A link the system itself does not resolve to its target (wine
// names the link, not its target) counts as none.
std::string MakeSymbolicLink(const std::filesystem::path& target,
                             const std::filesystem::path& link) {
    if (!CreateSymbolicLinkW(link.c_str(), target.c_str(),
                             SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE))
        return "CreateSymbolicLinkW: " + std::to_string(GetLastError());
    const std::wstring reached = FinalPathOf(link);
    // A relative target is resolved against the link's folder, while an absolute one replaces it
    // in the join. The empty check matters because two failed lookups would compare equal.
    if (reached.empty() || reached != FinalPathOf(link.parent_path() / target))
        return "the system does not resolve its own link to its target";
    return {};
}

bool IsSymbolicLink(const std::filesystem::path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // INVALID_FILE_ATTRIBUTES has all its bits set, the reparse bit included, so without the first
    // test a missing path would pass for a link.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

struct TStalledReader::TState {
    std::filesystem::path Path;
    HANDLE Server = INVALID_HANDLE_VALUE;
    std::thread Drain;
};

TStalledReader::TStalledReader(const std::filesystem::path&)
    : state_(std::make_unique<TState>()) {
    // Together with the process id this keeps pipe names apart, both within one run and between
    // test processes running side by side.
    static int serial = 0;
    const std::wstring name = L"\\\\.\\pipe\\zelbo-contract-" +
                              std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::to_wstring(++serial);
    // A client can open the instance as soon as it exists, so there is no ConnectNamedPipe.
    // Nothing reads from it yet, so a write well beyond the 4096-byte buffer cannot complete.
    state_->Server = CreateNamedPipeW(name.c_str(), PIPE_ACCESS_INBOUND,
                                      PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
    if (state_->Server != INVALID_HANDLE_VALUE)
        state_->Path = name;
}

TStalledReader::~TStalledReader() {
    // Joined before the handle closes under the thread; the writer must have closed its end, or
    // this waits.
    if (state_->Drain.joinable())
        state_->Drain.join();
    if (state_->Server != INVALID_HANDLE_VALUE)
        CloseHandle(state_->Server);
}

const std::filesystem::path& TStalledReader::Path() const {
    return state_->Path;
}

// Call it once at most, as assigning over a joinable thread terminates the program, and with a
// writer connected, as ReadFile fails at once on a pipe still waiting for its client.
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
