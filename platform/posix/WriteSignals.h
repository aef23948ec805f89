#pragma once

#include <csignal>

namespace zelbo {

// Makes a write to a pipe whose reader has gone, or past the file size
// limit, fail with EPIPE or EFBIG instead of ending the process. Where the
// old dispositions are wanted back, they are stored in oldPipe and oldFileSize.
void IgnoreWriteSignals(struct sigaction* oldPipe = nullptr,
                        struct sigaction* oldFileSize = nullptr);

} // namespace zelbo
