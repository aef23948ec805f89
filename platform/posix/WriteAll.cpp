#include "platform/posix/WriteAll.h"

#include "platform/FileSave.h"
#include "platform/Interrupts.h"
#include "platform/posix/PosixError.h"

#include <cerrno>
#include <poll.h>

namespace zelbo {

namespace {

using TClock = std::chrono::steady_clock;

// A Cancel sets a flag and sends no signal, and a signal that lands after
// the write found no room but before poll starts wakes nothing; so a wait
// that a stop may end wakes this often to look.
constexpr int kStopPollMs = 100;

void ThrowIfStopped(const TWaitRule& rule) {
    if (rule.Interruptible)
        ThrowIfInterrupted();
    if (rule.Cancel && rule.Cancel->load())
        throw ESaveCancelled{};
}

// Waits until fd takes bytes again; false when the deadline passed first.
bool WaitForRoom(int fd, std::optional<TClock::time_point> deadline, const TWaitRule& rule,
                 const std::string& path) {
    for (;;) {
        int timeout = -1;
        if (deadline) {
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(*deadline - TClock::now()).count();
            if (left <= 0)
                return false;
            timeout = static_cast<int>(left);
        }
        const bool stoppable = rule.Cancel || rule.Interruptible;
        if (stoppable && (timeout < 0 || timeout > kStopPollMs))
            timeout = kStopPollMs;
        pollfd wanted{fd, POLLOUT, 0};
        const int ready = ::poll(&wanted, 1, timeout);
        if (ready > 0)
            return true; // room, or an error (a reader gone) the next write reports
        if (ready < 0 && errno != EINTR)
            throw InOutErrorFor(errno, TInOutOperation::Write, path);
        ThrowIfStopped(rule);
    }
}

} // namespace

std::size_t WriteSome(int fd, std::string_view bytes, TWriteCall writeCall, const TWaitRule& rule,
                      const std::string& path) {
    const std::optional<TClock::time_point> deadline =
        rule.StallLimit ? std::optional(TClock::now() + *rule.StallLimit) : std::nullopt;
    for (;;) {
        // Also after a short write: a signal that cut a blocked write short
        // returns the bytes taken so far, not EINTR.
        ThrowIfStopped(rule);
        const ssize_t written = writeCall(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                if (!WaitForRoom(fd, deadline, rule, path))
                    throw InOutErrorFor(ETIMEDOUT, TInOutOperation::Write, path);
                continue;
            }
            throw InOutErrorFor(errno, TInOutOperation::Write, path);
        }
        // A write that takes nothing would loop forever.
        if (written == 0)
            throw InOutErrorFor(EIO, TInOutOperation::Write, path);
        if (rule.Written)
            rule.Written->fetch_add(static_cast<std::uint64_t>(written), std::memory_order_relaxed);
        return static_cast<std::size_t>(written);
    }
}

void WriteAll(int fd, std::string_view bytes, TWriteCall writeCall, const TWaitRule& rule,
              const std::string& path) {
    // The stall limit counts from the last progress.
    while (!bytes.empty())
        bytes.remove_prefix(WriteSome(fd, bytes, writeCall, rule, path));
}

} // namespace zelbo
