// The POSIX side of the contract test's faults (tests/platform/SaveFaults.h).
#include "tests/platform/SaveFaults.h"

#include "platform/posix/SaveCalls.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace zelbo::test {

namespace {

// Gives the save tests their faults through plain POSIX calls: writes cut short, a raised SIGINT,
// a symbolic link, and a FIFO whose reader takes nothing until told to. A test hands its script to
// ShortWriteCalls, which parks it in this pointer because the write hook has write's signature and
// no room for a context argument. The script must therefore outlive the writes made through the
// returned table.
TShortWrites* gScript = nullptr;

ssize_t ShortWrite(int fd, const void* bytes, std::size_t count) {
    TShortWrites& script = *gScript;
    // Counted before the comparison: with Calls at 0 and StopAt at 2, the second write sets Cancel
    // and still goes on to write.
    if (++script.Calls == script.StopAt)
        script.Cancel->store(true);
    // With Cut, a caller that resumes after short counts needs four calls for 10 bytes: 3, 3, 3
    // and 1.
    const ssize_t written = ::write(fd, bytes, script.Cut ? std::min<std::size_t>(count, 3) : count);
    if (written < 0 && errno == EAGAIN)
        script.Blocked.store(true);
    return written;
}

const TSaveCalls kShortCalls{.Write = ShortWrite};

} // namespace

const TSaveCalls* ShortWriteCalls(TShortWrites& script) {
    gScript = &script;
    return &kShortCalls;
}

std::string InterruptWhyNot() {
    return {};
}

// The guard's handler marks the interrupt before raise returns.
std::string BringInterrupt() {
    return std::raise(SIGINT) == 0 ? std::string() : std::string("raise failed");
}

std::string MakeSymbolicLink(const std::filesystem::path& target,
                             const std::filesystem::path& link) {
    return ::symlink(target.c_str(), link.c_str()) == 0 ? std::string() : std::strerror(errno);
}

bool IsSymbolicLink(const std::filesystem::path& path) {
    struct stat status {};
    // lstat looks at the name itself, so a dangling link counts; a missing path gives false.
    return ::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

struct TStalledReader::TState {
    std::filesystem::path Path;
    int Reader = -1;
    std::thread Drain;
};

TStalledReader::TStalledReader(const std::filesystem::path& folder)
    : state_(std::make_unique<TState>()) {
    const std::filesystem::path path = folder / "stalled.fifo";
    if (::mkfifo(path.c_str(), 0600) != 0)
        return;
    // Non-blocking, so the open needs no writer; the reader then reads nothing.
    state_->Reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // Path stays empty when mkfifo or open failed, which is how a caller can tell.
    if (state_->Reader >= 0)
        state_->Path = path;
}

TStalledReader::~TStalledReader() {
    // Joined before the close, so the descriptor stays valid under the thread. The writer must
    // have closed by then, or this waits for it.
    if (state_->Drain.joinable())
        state_->Drain.join();
    if (state_->Reader >= 0)
        ::close(state_->Reader);
}

const std::filesystem::path& TStalledReader::Path() const {
    return state_->Path;
}

void TStalledReader::StartReading() {
    const int fd = state_->Reader;
    state_->Drain = std::thread([fd] {
        // Left non-blocking, read would fail with EAGAIN on an empty FIFO and end the loop early.
        // A writer must already have the FIFO open, since a blocking read without one returns 0 at
        // once.
        const int flags = ::fcntl(fd, F_GETFL);
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
        char buffer[4096];
        // Ends when the writer closes.
        while (::read(fd, buffer, sizeof buffer) > 0)
            ;
    });
}

} // namespace zelbo::test
