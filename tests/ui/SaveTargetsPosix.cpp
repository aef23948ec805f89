#include "tests/ui/SaveTargets.h"

#include <QFile>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <thread>
#include <unistd.h>

namespace zelbo::test {

namespace {

constexpr long kTmpfsMagic = 0x01021994;

} // namespace

struct TDrippingPipe::TState {
    QTemporaryDir Folder;
    std::string Path;
    int Fd = -1;
    std::atomic<std::size_t> Received{0};
    std::atomic<bool> Ended{false};
    std::jthread Thread;

    void Drip(std::stop_token stop) {
        using namespace std::chrono_literals;
        char buffer[4096];
        bool writerSeen = false;
        while (!stop.stop_requested() && Fd >= 0) {
            const ssize_t length = ::read(Fd, buffer, sizeof buffer);
            if (length > 0) {
                writerSeen = true;
                Received += static_cast<std::size_t>(length);
            } else if (length == 0 && writerSeen) {
                Ended = true;
                return;
            }
            std::this_thread::sleep_for(10ms);
        }
    }
};

TDrippingPipe::TDrippingPipe() : state_(std::make_unique<TState>()) {
    if (!state_->Folder.isValid())
        return;
    state_->Path = QFile::encodeName(state_->Folder.filePath(QStringLiteral("pipe"))).toStdString();
    if (::mkfifo(state_->Path.c_str(), 0600) != 0)
        return;
    state_->Fd = ::open(state_->Path.c_str(), O_RDONLY | O_NONBLOCK);
    if (state_->Fd >= 0)
        state_->Thread = std::jthread([state = state_.get()](std::stop_token stop) {
            state->Drip(stop);
        });
}

TDrippingPipe::~TDrippingPipe() {
    Stop();
}

bool TDrippingPipe::IsOpen() const {
    return state_->Fd >= 0;
}

bool TDrippingPipe::IsAFile() const {
    return true;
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
    if (state_->Fd >= 0)
        ::close(state_->Fd);
    state_->Fd = -1;
}

// tmpfs at /dev/shm, where a large file is written as fast as memory allows.
std::unique_ptr<QTemporaryDir> FolderForLargeFiles(QString& whyNot) {
    whyNot = QStringLiteral("needs a writable tmpfs at /dev/shm");
    struct statfs system {};
    if (::statfs("/dev/shm", &system) != 0 || system.f_type != kTmpfsMagic)
        return nullptr;
    auto folder = std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/zelbo-progress-XXXXXX"));
    if (!folder->isValid())
        return nullptr;
    whyNot.clear();
    return folder;
}

bool MakeHardLink(const QString& existing, const QString& link) {
    return ::link(QFile::encodeName(existing).constData(), QFile::encodeName(link).constData()) ==
           0;
}

} // namespace zelbo::test
