#include "tests/ui/SaveTargets.h"

#include <QDir>
#include <QStorageInfo>

#include <windows.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace zelbo::test {

namespace {

// A gigabyte's table and the temporary file beside the old one, with room.
constexpr qint64 kLargeFilesRoom = qint64{3} << 30;

std::wstring Wide(const QString& text) {
    return QDir::toNativeSeparators(text).toStdWString();
}

} // namespace

struct TDrippingPipe::TState {
    std::string Path;
    HANDLE Pipe = INVALID_HANDLE_VALUE;
    HANDLE Event = nullptr;
    std::atomic<std::size_t> Received{0};
    std::atomic<bool> Ended{false};
    std::jthread Thread;

    // Waits for an overlapped call a few milliseconds at a time, so that a
    // stop is heard; false when it failed or was stopped.
    bool Finish(OVERLAPPED& overlapped, std::stop_token& stop, DWORD& length) {
        while (WaitForSingleObject(Event, 10) == WAIT_TIMEOUT) {
            if (stop.stop_requested()) {
                CancelIoEx(Pipe, &overlapped);
                GetOverlappedResult(Pipe, &overlapped, &length, TRUE);
                return false;
            }
        }
        return GetOverlappedResult(Pipe, &overlapped, &length, FALSE) != 0;
    }

    void Drip(std::stop_token stop) {
        using namespace std::chrono_literals;
        OVERLAPPED overlapped{};
        overlapped.hEvent = Event;
        DWORD length = 0;
        if (!ConnectNamedPipe(Pipe, &overlapped)) {
            const DWORD error = GetLastError();
            if (error == ERROR_IO_PENDING) {
                if (!Finish(overlapped, stop, length))
                    return;
            } else if (error != ERROR_PIPE_CONNECTED) {
                return;
            }
        }
        char buffer[4096];
        while (!stop.stop_requested()) {
            ResetEvent(Event);
            overlapped = {};
            overlapped.hEvent = Event;
            length = 0;
            bool done = ReadFile(Pipe, buffer, sizeof buffer, &length, &overlapped) != 0;
            if (!done && GetLastError() == ERROR_IO_PENDING)
                done = Finish(overlapped, stop, length);
            if (!done) {
                // The writer closed its end; a stop ends the loop at its test.
                if (GetLastError() == ERROR_BROKEN_PIPE) {
                    Ended = Received > 0;
                    return;
                }
                continue;
            }
            Received += length;
            std::this_thread::sleep_for(10ms);
        }
    }
};

TDrippingPipe::TDrippingPipe() : state_(std::make_unique<TState>()) {
    static std::atomic<int> made{0};
    state_->Path = "\\\\.\\pipe\\zelbo-progress-" + std::to_string(GetCurrentProcessId()) + "-" +
                   std::to_string(++made);
    const std::wstring name(state_->Path.begin(), state_->Path.end());
    // A small buffer, so the writer waits for the reader as it would for a
    // slow program.
    state_->Pipe = CreateNamedPipeW(name.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED,
                                    PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
    state_->Event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (IsOpen())
        state_->Thread = std::jthread([state = state_.get()](std::stop_token stop) {
            state->Drip(stop);
        });
}

TDrippingPipe::~TDrippingPipe() {
    Stop();
    if (state_->Event)
        CloseHandle(state_->Event);
}

bool TDrippingPipe::IsOpen() const {
    return state_->Pipe != INVALID_HANDLE_VALUE && state_->Event != nullptr;
}

bool TDrippingPipe::IsAFile() const {
    return false;
}

const std::string& TDrippingPipe::Path() const {
    return state_->Path;
}

std::size_t TDrippingPipe::Received() const {
    return state_->Received;
}

bool TDrippingPipe::SawTheEnd() const {
    return state_->Ended;
}

void TDrippingPipe::Stop() {
    state_->Thread.request_stop();
    if (state_->Thread.joinable())
        state_->Thread.join();
    if (state_->Pipe != INVALID_HANDLE_VALUE)
        CloseHandle(state_->Pipe);
    state_->Pipe = INVALID_HANDLE_VALUE;
}

// Windows has no file system in memory: the temporary folder, where there
// is room for the large file.
std::unique_ptr<QTemporaryDir> FolderForLargeFiles(QString& whyNot) {
    auto folder = std::make_unique<QTemporaryDir>();
    whyNot = QStringLiteral("needs a writable temporary folder with 3 GiB free");
    if (!folder->isValid() || QStorageInfo(folder->path()).bytesAvailable() < kLargeFilesRoom)
        return nullptr;
    whyNot.clear();
    return folder;
}

bool MakeHardLink(const QString& existing, const QString& link) {
    return CreateHardLinkW(Wide(link).c_str(), Wide(existing).c_str(), nullptr) != 0;
}

} // namespace zelbo::test
