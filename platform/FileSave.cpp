#include "platform/FileSave.h"

namespace zelbo {

// The same on every system: one save, its one write, its commit.
void WriteFileContent(const std::filesystem::path& path, std::string_view content,
                      const TSaveOptions& options) {
    TFileSave save(path, content.size(), options);
    save.Write(content);
    save.Commit();
}

} // namespace zelbo
