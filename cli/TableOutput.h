#pragma once

#include "delivery/WriteAll.h"
#include "engine/RandomSource.h"
#include "engine/TableRequest.h"
#include "engine/TableStream.h"

#include <string>
#include <string_view>

namespace zelbo::cli {

// One accepted table and how its bytes are written.
struct TTableJob {
    const TTableRequest& Request;
    std::string_view Pool;
    IIndexSource& Random;
    TStreamOptions Options;
};

// The reader of the output went away: a quiet end, not an error.
struct EReaderGone {};

// The output file exists and may not be replaced.
struct EFileExists {};

// Writes text to fd whole. Throws EReaderGone on EPIPE, EInOutError otherwise.
void WriteToDescriptor(int fd, std::string_view text, TWriteCall writeCall);

// Writes the table to fd chunk by chunk as it is made.
void StreamTableToDescriptor(const TTableJob& job, int fd, TWriteCall writeCall);

// Saves the table as delivery saves a file: the old file stays intact until
// the complete table replaces it. An existing file (links followed) is
// replaced only when force is set, else EFileExists; a device or a pipe is
// written as it comes. A new file is created with newFileMode less the umask.
void StreamTableToFile(const TTableJob& job, const std::string& path, bool force,
                       unsigned newFileMode, TWriteCall writeCall);

} // namespace zelbo::cli
