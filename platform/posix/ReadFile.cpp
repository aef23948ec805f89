/*
 * Reads a whole file into a string chunk by chunk until read returns 0, so it never relies on a
 * size reported beforehand.
 */
#include "platform/ReadFile.h"

#include "platform/posix/Descriptor.h"
#include "platform/posix/PosixError.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace zelbo {

std::string ReadWholeFile(const std::filesystem::path& path) {
    const std::string& name = path.native();
    const TDescriptor file(::open(name.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.IsOpen())
        throw InOutErrorFor(errno, TInOutOperation::Open, name);
    std::string bytes;
    std::array<char, 65536> buffer{};
    for (;;) {
        const ssize_t got = ::read(file.Get(), buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw InOutErrorFor(errno, TInOutOperation::Read, name);
        }
        if (got == 0)
            return bytes;
        // A read may return less than the buffer holds, so only got bytes count: 70000 bytes may
        // come as 65536, then 4464.
        bytes.append(buffer.data(), static_cast<std::size_t>(got));
    }
}

} // namespace zelbo
