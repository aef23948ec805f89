#pragma once

#include "delivery/SaveTarget.h"
#include "delivery/WriteAll.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace zelbo {

// A named pipe whose reader takes nothing for this long ends the save.
inline constexpr std::chrono::milliseconds kStallLimit = std::chrono::seconds(10);

// The system call that flushes a file or folder to disk; tests pass one that fails.
using TSyncCall = int (*)(int fd);

struct TSaveOptions {
    TWriteCall WriteCall = ::write;
    TSyncCall SyncCall = ::fsync;
    std::chrono::milliseconds StallLimit = kStallLimit;
    // False uses a named temporary file even where the file system offers
    // unnamed ones, as on file systems without O_TMPFILE.
    bool UnnamedTemporary = true;
    // The permission bits a new file is created with, less the umask.
    unsigned NewFileMode = 0666;
};

// Saves a file of known size piece by piece.
//
// A regular file, or a new one, is replaced: the bytes go to a temporary file
// in the same folder, unnamed where the file system allows, else a hidden
// ".zelbo-*.tmp" of mode 0600 when it replaces a file. Commit flushes it,
// gives it the old file's owner, ACL, extended attributes and mode, and puts
// it in the old one's place in one step. A new file gets NewFileMode less the
// umask, or the folder's default ACL limited by it. Where a new file could not take the old one's
// place (see TSaveMethod::InPlace) the file itself is truncated and rewritten,
// once its file system has room for the whole table. A named pipe or a device
// is written as it comes, failing after StallLimit without progress.
// Symbolic links are followed and stay; a file the user may not write is
// refused. Every failure throws EInOutError.
class TFileSave {
  public:
    TFileSave(const std::string& path, std::uint64_t totalSize, TWriteCall writeCall = ::write);
    TFileSave(const std::string& path, std::uint64_t totalSize, const TSaveOptions& options);
    // Without Commit a replaced file stays as it was and no temporary file remains.
    ~TFileSave();
    TFileSave(const TFileSave&) = delete;
    TFileSave& operator=(const TFileSave&) = delete;

    TSaveMethod Method() const;
    void Write(std::string_view bytes);
    // The save has succeeded once Commit returns; a failure to make the
    // rename durable after it happened does not count as failing.
    void Commit();

  private:
    class TState;
    std::unique_ptr<TState> State_;
};

// Makes the file at path hold exactly content, byte for byte, as TFileSave does.
void WriteFileContent(const std::string& path, std::string_view content,
                      TWriteCall writeCall = ::write);

} // namespace zelbo
