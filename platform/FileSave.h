#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

namespace zelbo {

// A named pipe whose reader takes nothing for this long ends the save.
inline constexpr std::chrono::milliseconds kStallLimit = std::chrono::seconds(10);

// How a save reaches the file.
enum class TSaveMethod {
    // A new file in the same folder, put in the old one's place when complete.
    Replace,
    // The file itself, truncated and rewritten: where a new file could not
    // take the old one's place (its other hard links, a mount on it, a folder
    // the user may not write, an owner the user cannot give the new file).
    InPlace,
    // A named pipe or a device, written as it comes.
    Stream,
};

// What a save to a path would meet, links followed.
enum class TSaveTargetKind {
    // Nothing yet: the save creates the file.
    New,
    // A file whose bytes the save would replace.
    File,
    // A named pipe or a device, which takes the bytes as they come.
    Stream,
};

// The backend's system calls, for its own tests to make fail; each backend
// defines it (platform/posix/SaveCalls.h).
struct TSaveCalls;

struct TSaveOptions {
    std::chrono::milliseconds StallLimit = kStallLimit;
    // False uses a named temporary file even where the file system offers
    // unnamed ones.
    bool UnnamedTemporary = true;
    // Null: the real calls.
    const TSaveCalls* Calls = nullptr;
};

// Follows the links path ends in and checks that the user may write the file
// found. Throws EInOutError (platform/InOutError.h) as TFileSave would.
TSaveTargetKind FindSaveTargetKind(const std::filesystem::path& path);

// Saves a file of known size piece by piece; the one way any layer writes a
// file.
//
// A regular file, or a new one, is replaced: the bytes go to a temporary file
// in the same folder that nobody else may read, unnamed where the file system
// allows. Commit flushes it, gives it the old file's owner, access rights and
// extended attributes, and puts it in the old one's place in one step, then
// flushes the folder. A new file gets the rights a new file of the user gets
// in that folder. Where a new file could not take the old one's place (see
// TSaveMethod::InPlace) the file itself is truncated and rewritten, once its
// file system has room for the whole table. A named pipe or a device is
// written as it comes, failing after StallLimit without progress. Symbolic
// links are followed and stay; a file the user may not write is refused; a
// file another program is writing is refused as locked. Every failure throws
// EInOutError.
class TFileSave {
  public:
    TFileSave(const std::filesystem::path& path, std::uint64_t totalSize,
              const TSaveOptions& options = {});
    // Without Commit a replaced file stays as it was and no temporary file remains.
    ~TFileSave();
    TFileSave(const TFileSave&) = delete;
    TFileSave& operator=(const TFileSave&) = delete;

    TSaveMethod Method() const;
    void Write(std::string_view bytes);
    // The save has succeeded once Commit returns; a failure to make the
    // rename durable after it happened does not count as failing.
    void Commit();

    class TState;

  private:
    std::unique_ptr<TState> state_;
};

// Makes the file at path hold exactly content, byte for byte, as TFileSave does.
void WriteFileContent(const std::filesystem::path& path, std::string_view content,
                      const TSaveOptions& options = {});

} // namespace zelbo
