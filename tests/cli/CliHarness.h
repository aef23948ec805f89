#pragma once

#include "cli/RunCli.h"
#include "engine/RandomSource.h"
#include "platform/posix/DescriptorOutput.h"
#include "platform/posix/SaveCalls.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace zelbo::cli::test {

struct TCliRun {
    int Status = -1;
    std::string Out;
    std::string Err;
};

inline std::string ReadWhole(int fd) {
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

// Runs the program's own entry with args after its name; standard output
// goes to a memory file that is read back.
inline TCliRun RunWith(const std::vector<std::string>& args, IIndexSource& random,
                       TWriteCall writeCall = ::write) {
    const int out = ::memfd_create("zelbo-cli-out", MFD_CLOEXEC);
    if (out < 0)
        throw std::runtime_error("memfd_create failed");
    std::vector<std::string> line{"zelbo-cli"};
    line.insert(line.end(), args.begin(), args.end());
    std::ostringstream errors;
    TCliRun run;
    const std::unique_ptr<IOutputStream> output = OpenDescriptorOutput(out, writeCall);
    const TSaveCalls calls{.Write = writeCall};
    run.Status = RunCli(line, random, TCliStreams{*output, errors, {.Calls = &calls}});
    run.Out = ReadWhole(out);
    run.Err = errors.str();
    ::close(out);
    return run;
}

// The write call for a disk that holds WriteBudget more bytes.
inline std::uint64_t WriteBudget = 0;
inline ssize_t WriteUntilFull(int fd, const void* buffer, std::size_t count) {
    if (WriteBudget == 0) {
        errno = ENOSPC;
        return -1;
    }
    count = static_cast<std::size_t>(std::min<std::uint64_t>(count, WriteBudget));
    const ssize_t written = ::write(fd, buffer, count);
    if (written > 0)
        WriteBudget -= static_cast<std::uint64_t>(written);
    return written;
}

} // namespace zelbo::cli::test
