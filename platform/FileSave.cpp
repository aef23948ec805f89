#include "platform/FileSave.h"

#include "platform/Interrupts.h"

namespace zelbo {

void ThrowIfSaveStopped(const TSaveOptions& options) {
    if (options.Interruptible)
        ThrowIfInterrupted();
    if (options.Cancel && options.Cancel->load())
        throw ESaveCancelled{};
}

// The same on every system: one save, its one write, its commit.
void WriteFileContent(const std::filesystem::path& path, std::string_view content,
                      const TSaveOptions& options) {
    TFileSave save(path, content.size(), options);
    save.Write(content);
    save.Commit();
}

} // namespace zelbo
