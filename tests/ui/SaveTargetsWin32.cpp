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

struct TDrippingPipe::TEnd {
    HANDLE Pipe = INVALID_HANDLE_VALUE;
    HANDLE Event = nullptr;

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
};

TDrippingPipe::TDrippingPipe() : end_(std::make_unique<TEnd>()) {
    static std::atomic<int> made{0};
    path_ = "\\\\.\\pipe\\zelbo-progress-" + std::to_string(GetCurrentProcessId()) + "-" +
            std::to_string(++made);
    const std::wstring name(path_.begin(), path_.end());
    // A small buffer, so the writer waits for the reader as it would for a
    // slow program.
    end_->Pipe = CreateNamedPipeW(name.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED,
                                  PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
    end_->Event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (IsOpen())
        thread_ = std::jthread([this](std::stop_token stop) { Drip(stop); });
}

TDrippingPipe::~TDrippingPipe() {
    Stop();
    if (end_->Event)
        CloseHandle(end_->Event);
}

bool TDrippingPipe::IsOpen() const {
    return end_->Pipe != INVALID_HANDLE_VALUE && end_->Event != nullptr;
}

bool TDrippingPipe::IsAFile() const {
    return false;
}

void TDrippingPipe::Drip(std::stop_token stop) {
    using namespace std::chrono_literals;
    OVERLAPPED overlapped{};
    overlapped.hEvent = end_->Event;
    DWORD length = 0;
    if (!ConnectNamedPipe(end_->Pipe, &overlapped)) {
        const DWORD error = GetLastError();
        if (error == ERROR_IO_PENDING) {
            if (!end_->Finish(overlapped, stop, length))
                return;
        } else if (error != ERROR_PIPE_CONNECTED) {
            return;
        }
    }
    char buffer[4096];
    while (!stop.stop_requested()) {
        ResetEvent(end_->Event);
        overlapped = {};
        overlapped.hEvent = end_->Event;
        length = 0;
        bool done = ReadFile(end_->Pipe, buffer, sizeof buffer, &length, &overlapped) != 0;
        if (!done && GetLastError() == ERROR_IO_PENDING)
            done = end_->Finish(overlapped, stop, length);
        if (!done) {
            // The writer closed its end; a stop ends the loop at its test.
            if (GetLastError() == ERROR_BROKEN_PIPE) {
                ended_ = received_ > 0;
                return;
            }
            continue;
        }
        received_ += length;
        std::this_thread::sleep_for(10ms);
    }
}

void TDrippingPipe::Close() {
    if (end_->Pipe != INVALID_HANDLE_VALUE)
        CloseHandle(end_->Pipe);
    end_->Pipe = INVALID_HANDLE_VALUE;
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
