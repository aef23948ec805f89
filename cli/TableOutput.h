#pragma once

#include "engine/RandomSource.h"
#include "engine/TableJob.h"
#include "engine/TableStream.h"
#include "platform/FileSave.h"
#include "platform/OutputStream.h"

#include <filesystem>
#include <string_view>

namespace zelbo::cli {

// One accepted table and how its bytes are written.
struct TOutputJob {
    const TTableJob& Table;
    IIndexSource& Random;
    TStreamOptions Options;
};

// The output file exists and may not be replaced.
struct EFileExists {};

// Writes the table to output chunk by chunk as it is made.
void StreamTableToOutput(const TOutputJob& job, IOutputStream& output);

// Saves the table as delivery saves a file: the old file stays intact until
// the complete table replaces it. An existing file (links followed) is
// replaced only when force is set, else EFileExists; a device or a pipe is
// written as it comes.
void StreamTableToFile(const TOutputJob& job, const std::filesystem::path& path, bool force,
                       const TSaveOptions& saveOptions);

} // namespace zelbo::cli
