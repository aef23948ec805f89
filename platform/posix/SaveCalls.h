#pragma once

#include "platform/FileSave.h"
#include "platform/posix/WriteAll.h"

#include <unistd.h>

namespace zelbo {

// The system call that flushes a file or folder to disk; tests pass one that fails.
using TSyncCall = int (*)(int fd);

// The calls a save makes that its tests replace (TSaveOptions::Calls).
struct TSaveCalls {
    TWriteCall Write = ::write;
    TSyncCall Sync = ::fsync;
};

} // namespace zelbo
