#include "cli/TableOutput.h"

#include "platform/Interrupts.h"

namespace zelbo::cli {

namespace {

// Devices and pipes are written as they come; any other existing file would
// lose its bytes.
void RefuseToReplace(const std::filesystem::path& path, bool force) {
    if (!force && FindSaveTargetKind(path) == TSaveTargetKind::File)
        throw EFileExists{};
}

} // namespace

void StreamTableToOutput(const TOutputJob& job, IOutputStream& output) {
    StreamTable(job.Table, job.Random, job.Options, [&](std::string_view bytes) {
        ThrowIfInterrupted();
        output.Write(bytes);
    });
    ThrowIfInterrupted();
}

void StreamTableToFile(const TOutputJob& job, const std::filesystem::path& path, bool force,
                       const TSaveOptions& saveOptions) {
    RefuseToReplace(path, force);
    // The save itself hears Ctrl+C and SIGTERM: at once while the old file
    // is untouched, but only after the last byte once an in-place rewrite
    // has changed it, so the file never holds a piece of a table.
    TSaveOptions options = saveOptions;
    options.Interruptible = true;
    TFileSave save(path, StreamLength(job.Table, job.Options), options);
    StreamTable(job.Table, job.Random, job.Options,
                [&](std::string_view bytes) { save.Write(bytes); });
    // A long table gives another program time to create the file meanwhile.
    RefuseToReplace(path, force);
    save.Commit();
    // An interrupt held during an in-place rewrite ends the program now.
    ThrowIfInterrupted();
}

} // namespace zelbo::cli
