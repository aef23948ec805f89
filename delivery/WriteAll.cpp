#include "delivery/WriteAll.h"

#include "delivery/InOutError.h"

#include <cerrno>
#include <poll.h>

namespace zelbo {

namespace {

using TClock = std::chrono::steady_clock;

// Waits until fd takes bytes again; false when the deadline passed first.
bool WaitForRoom(int fd, TClock::time_point deadline, const std::string& path) {
    for (;;) {
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - TClock::now()).count();
        if (left <= 0)
            return false;
        pollfd wanted{fd, POLLOUT, 0};
        const int ready = ::poll(&wanted, 1, static_cast<int>(left));
        if (ready > 0)
            return true; // room, or an error (a reader gone) the next write reports
        if (ready < 0 && errno != EINTR)
            throw InOutErrorFor(errno, path);
    }
}

} // namespace

void WriteAll(int fd, std::string_view bytes, TWriteCall writeCall,
              std::chrono::milliseconds stallLimit, const std::string& path) {
    TClock::time_point deadline = TClock::now() + stallLimit;
    while (!bytes.empty()) {
        const ssize_t written = writeCall(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN) {
                if (!WaitForRoom(fd, deadline, path))
                    throw InOutErrorFor(ETIMEDOUT, path);
                continue;
            }
            throw InOutErrorFor(errno, path);
        }
        // A write that takes nothing would loop forever.
        if (written == 0)
            throw InOutErrorFor(EIO, path);
        bytes.remove_prefix(static_cast<std::size_t>(written));
        deadline = TClock::now() + stallLimit;
    }
}

} // namespace zelbo
