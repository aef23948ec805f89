#pragma once

#include "platform/OutputStream.h"
#include "platform/posix/WriteAll.h"

namespace zelbo {

// An output stream on an open descriptor the caller keeps; tests pass a pipe
// or a memory file and a write call that fails.
std::unique_ptr<IOutputStream>
OpenDescriptorOutput(int fd, TWriteCall writeCall = ::write,
                     std::optional<std::chrono::milliseconds> stallLimit = std::nullopt);

} // namespace zelbo
