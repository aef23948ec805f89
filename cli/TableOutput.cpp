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

void StreamTableToOutput(const TTableJob& job, IOutputStream& output) {
    StreamTable(job.Request, job.Pool, job.Random, job.Options, [&](std::string_view bytes) {
        ThrowIfInterrupted();
        output.Write(bytes);
    });
    ThrowIfInterrupted();
}

void StreamTableToFile(const TTableJob& job, const std::filesystem::path& path, bool force,
                       const TSaveOptions& saveOptions) {
    RefuseToReplace(path, force);
    TFileSave save(path, StreamLength(job.Request, job.Options), saveOptions);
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
