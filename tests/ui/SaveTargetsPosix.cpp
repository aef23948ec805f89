/*
 * Provides a slowly read named pipe, a folder in memory for large files, and hard links, for POSIX
 * systems. The pipe's constructor starts the reading thread only after the pipe is open, and Stop
 * joins that thread before closing the descriptor it reads from.
 */
#include "tests/ui/SaveTargets.h"

#include <QFile>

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

struct TDrippingPipe::TEnd {
    QTemporaryDir Folder;
    int Fd = -1;
};

TDrippingPipe::TDrippingPipe() : end_(std::make_unique<TEnd>()) {
    if (!end_->Folder.isValid())
        return;
    path_ = QFile::encodeName(end_->Folder.filePath(QStringLiteral("pipe"))).toStdString();
    if (::mkfifo(path_.c_str(), 0600) != 0)
        return;
    // Without O_NONBLOCK the open would wait for a writer, and a later read could block the thread
    // so that it missed a stop request.
    end_->Fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK);
    if (end_->Fd >= 0)
        thread_ = std::jthread([this](std::stop_token stop) { Drip(stop); });
}

TDrippingPipe::~TDrippingPipe() {
    Stop();
}

bool TDrippingPipe::IsOpen() const {
    return end_->Fd >= 0;
}

bool TDrippingPipe::IsAFile() const {
    return true;
}

void TDrippingPipe::Drip(std::stop_token stop) {
    using namespace std::chrono_literals;
    char buffer[4096];
    bool writerSeen = false;
    while (!stop.stop_requested()) {
        const ssize_t length = ::read(end_->Fd, buffer, sizeof buffer);
        // A read also returns 0 before any writer has come, so 0 means the end only after some
        // bytes arrived. A writer that is merely idle gives -1, and the loop tries again after the
        // pause.
        if (length > 0) {
            writerSeen = true;
            received_ += static_cast<std::size_t>(length);
        } else if (length == 0 && writerSeen) {
            ended_ = true;
            return;
        }
        std::this_thread::sleep_for(10ms);
    }
}

void TDrippingPipe::Close() {
    if (end_->Fd >= 0)
        ::close(end_->Fd);
    // Makes a second Close harmless, as the destructor calls Stop even after an explicit one.
    end_->Fd = -1;
}

// tmpfs at /dev/shm, where a large file is written as fast as memory allows.
std::unique_ptr<QTemporaryDir> FolderForLargeFiles(QString& whyNot) {
    // The reason is set up front for every early return and cleared only on success.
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
