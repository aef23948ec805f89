#include "cli/TableOutput.h"

#include "cli/SignalGuard.h"
#include "delivery/FileWriter.h"
#include "delivery/InOutError.h"
#include "delivery/SaveTarget.h"

#include <cerrno>
#include <poll.h>

namespace zelbo::cli {

namespace {

// Devices and pipes are written as they come; any other existing file would
// lose its bytes.
void RefuseToReplace(const std::string& path, bool force) {
    if (force)
        return;
    const TSaveTarget target = FindSaveTarget(path);
    if (target.Exists && target.Method != TSaveMethod::Stream)
        throw EFileExists{};
}

// Standard output may come non-blocking from the caller; wait for room as a
// blocking write would, for as long as the reader takes.
void WaitForRoom(int fd) {
    pollfd room{fd, POLLOUT, 0};
    if (::poll(&room, 1, -1) < 0 && errno != EINTR)
        throw EInOutError(errno, InOutErrorText(errno));
    ThrowIfInterrupted();
}

} // namespace

void WriteToDescriptor(int fd, std::string_view text, TWriteCall writeCall) {
    while (!text.empty()) {
        const ssize_t written = writeCall(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EPIPE)
                throw EReaderGone{};
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                WaitForRoom(fd);
            else if (errno == EINTR)
                ThrowIfInterrupted();
            else
                throw EInOutError(errno, InOutErrorText(errno));
            continue;
        }
        if (written == 0)
            throw EInOutError(EIO, InOutErrorText(EIO));
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

void StreamTableToDescriptor(const TTableJob& job, int fd, TWriteCall writeCall) {
    StreamTable(job.Request, job.Pool, job.Random, job.Options, [&](std::string_view bytes) {
        ThrowIfInterrupted();
        WriteToDescriptor(fd, bytes, writeCall);
    });
    ThrowIfInterrupted();
}

void StreamTableToFile(const TTableJob& job, const std::string& path, bool force,
                       unsigned newFileMode, TWriteCall writeCall) {
    RefuseToReplace(path, force);
    TFileSave save(path, StreamLength(job.Request, job.Options),
                   TSaveOptions{.WriteCall = writeCall, .NewFileMode = newFileMode});
    StreamTable(job.Request, job.Pool, job.Random, job.Options, [&](std::string_view bytes) {
        ThrowIfInterrupted();
        save.Write(bytes);
    });
    ThrowIfInterrupted();
    // A long table gives another program time to create the file meanwhile.
    RefuseToReplace(path, force);
    save.Commit();
}

} // namespace zelbo::cli
