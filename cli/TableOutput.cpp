#include "cli/TableOutput.h"

#include "cli/FileSaveStandIn.h"
#include "cli/SignalGuard.h"
#include "delivery/InOutError.h"

#include <cerrno>
#include <sys/stat.h>

namespace zelbo::cli {

namespace {

bool IsExistingRegularFile(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

void RefuseToReplace(const std::string& path, bool force) {
    if (!force && IsExistingRegularFile(path))
        throw EFileExists{};
}

} // namespace

void WriteToDescriptor(int fd, std::string_view text, TWriteCall writeCall) {
    while (!text.empty()) {
        const ssize_t written = writeCall(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EPIPE)
                throw EReaderGone{};
            if (errno != EINTR)
                throw EInOutError(errno, InOutErrorText(errno));
            ThrowIfInterrupted();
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
                       TWriteCall writeCall) {
    RefuseToReplace(path, force);
    TFileSave save(path, StreamLength(job.Request, job.Options), writeCall);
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
