#include "platform/OutputStream.h"

#include "platform/Interrupts.h"
#include "platform/win32/ConsoleText.h"
#include "platform/win32/HandleOutput.h"
#include "platform/win32/WinError.h"

#include <windows.h>

#include <algorithm>

namespace zelbo {

namespace {

// A file or a pipe through WriteFile, bypassing the C runtime's text mode:
// the bytes go out as they are, CR LF never becomes CR CR LF.
class THandleOutput final : public IOutputStream {
  public:
    THandleOutput(HANDLE handle, TWriteFileCall writeCall,
                  std::optional<std::chrono::milliseconds> stallLimit)
        : handle_(handle), writeCall_(writeCall), stallLimit_(stallLimit) {}

    void Write(std::string_view bytes) override {
        while (!bytes.empty()) {
            ThrowIfInterrupted();
            const DWORD part = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 20));
            DWORD written = 0;
            if (!WriteOnce(bytes.data(), part, written)) {
                const DWORD error = GetLastError();
                ThrowIfInterrupted();
                // A reader that has gone: the quiet end EPIPE gives on POSIX.
                if (error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE ||
                    error == ERROR_PIPE_NOT_CONNECTED)
                    throw EReaderGone{};
                throw InOutErrorOf(static_cast<int>(error), TInOutOperation::Write);
            }
            bytes.remove_prefix(written);
        }
    }

  private:
    // One WriteFile; with a stall limit a watch cancels it once the limit
    // passes without its return.
    bool WriteOnce(const char* data, DWORD size, DWORD& written) {
        if (!stallLimit_)
            return writeCall_(handle_, data, size, &written, nullptr);
        struct TWatch {
            HANDLE Thread;
            HANDLE Done;
            DWORD Limit;
            bool Fired = false;
        } watch{nullptr, CreateEventW(nullptr, TRUE, FALSE, nullptr),
                static_cast<DWORD>(std::min<std::int64_t>(stallLimit_->count(), INFINITE - 1))};
        DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(),
                        &watch.Thread, 0, FALSE, DUPLICATE_SAME_ACCESS);
        const HANDLE watcher = CreateThread(
            nullptr, 0,
            [](void* context) -> DWORD {
                auto& w = *static_cast<TWatch*>(context);
                if (WaitForSingleObject(w.Done, w.Limit) == WAIT_TIMEOUT) {
                    w.Fired = true;
                    CancelSynchronousIo(w.Thread);
                }
                return 0;
            },
            &watch, 0, nullptr);
        const bool ok = writeCall_(handle_, data, size, &written, nullptr);
        const DWORD error = GetLastError();
        SetEvent(watch.Done);
        if (watcher) {
            WaitForSingleObject(watcher, INFINITE);
            CloseHandle(watcher);
        }
        CloseHandle(watch.Thread);
        CloseHandle(watch.Done);
        if (!ok && watch.Fired)
            throw EInOutError(TErrorKind::Stalled, ERROR_TIMEOUT, TInOutOperation::Write, {});
        SetLastError(error);
        return ok;
    }

    HANDLE handle_;
    TWriteFileCall writeCall_;
    std::optional<std::chrono::milliseconds> stallLimit_;
};

} // namespace

std::unique_ptr<IOutputStream> OpenHandleOutput(HANDLE handle, TWriteFileCall writeCall,
                                                std::optional<std::chrono::milliseconds> stallLimit) {
    return std::make_unique<THandleOutput>(handle, writeCall, stallLimit);
}

std::unique_ptr<IOutputStream>
OpenStandardOutput(std::optional<std::chrono::milliseconds> stallLimit) {
    const HANDLE handle = GetStdHandle(STD_OUTPUT_HANDLE);
    // A console shows characters, not bytes in its code page; a file or a
    // pipe gets the bytes exactly.
    if (IsConsole(handle))
        return OpenConsoleOutput(handle);
    return OpenHandleOutput(handle, ::WriteFile, stallLimit);
}

} // namespace zelbo
