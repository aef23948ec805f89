/*
 * Runs zelbo-cli's command line inside the test process and collects what it did. The RunWith that
 * takes a write call uses that call both for standard output, which is a memory file, and for
 * saving, then reads the memory file back into Out. RunOnDiskHolding goes the same way with a
 * write call that runs out of room.
 */
#include "tests/cli/posix/PosixCliHarness.h"

#include "platform/posix/DescriptorOutput.h"
#include "platform/posix/SaveCalls.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <stdexcept>
#include <sys/mman.h>
#include <unistd.h>

namespace zelbo::cli::test {

namespace {

// Rewinds first, since the writes left the file offset at the end, then gathers pieces until read
// returns 0.
std::string ReadWhole(int fd) {
    std::string bytes;
    char buffer[1 << 16];
    ::lseek(fd, 0, SEEK_SET);
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0)
            throw std::runtime_error("read failed");
        if (got == 0)
            return bytes;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
}

// The write call for a disk that holds WriteBudget more bytes.
std::uint64_t WriteBudget = 0;
ssize_t WriteUntilFull(int fd, const void* buffer, std::size_t count) {
    if (WriteBudget == 0) {
        errno = ENOSPC;
        return -1;
    }
    // Cut to what still fits, so the last write may be short and the next one fails.
    count = static_cast<std::size_t>(std::min<std::uint64_t>(count, WriteBudget));
    const ssize_t written = ::write(fd, buffer, count);
    if (written > 0)
        WriteBudget -= static_cast<std::uint64_t>(written);
    return written;
}

// The signal is a template argument, so each instance takes no parameters and fits the list in
// UserInterrupts.
template <int Signal> bool RaiseSignal() {
    std::raise(Signal);
    return true;
}

} // namespace

// Standard output goes to a memory file.
TCliRun RunWith(const std::vector<std::string>& args, IIndexSource& random, TWriteCall writeCall,
                TLanguage language) {
    const int out = ::memfd_create("zelbo-cli-out", MFD_CLOEXEC);
    if (out < 0)
        throw std::runtime_error("memfd_create failed");
    const std::unique_ptr<IOutputStream> output = OpenDescriptorOutput(out, writeCall);
    TCliRun run = RunCliOn(*output, TSaveCalls{.Write = writeCall}, args, random, language);
    run.Out = ReadWhole(out);
    ::close(out);
    return run;
}

TCliRun RunWith(const std::vector<std::string>& args, IIndexSource& random, TLanguage language) {
    return RunWith(args, random, ::write, language);
}

TCliRun RunOnDiskHolding(std::uint64_t budget, const std::vector<std::string>& args,
                         IIndexSource& random, TLanguage language) {
    // Set anew for each run; the saved file and standard output draw on the same budget, as both
    // write through WriteUntilFull.
    WriteBudget = budget;
    return RunWith(args, random, WriteUntilFull, language);
}

std::vector<TUserInterrupt> UserInterrupts() {
    // A signal needs nothing made ready.
    const auto nothing = [] {};
    return {{"Int", nothing, RaiseSignal<SIGINT>, 128 + SIGINT},
            {"Term", nothing, RaiseSignal<SIGTERM>, 128 + SIGTERM}};
}

} // namespace zelbo::cli::test
