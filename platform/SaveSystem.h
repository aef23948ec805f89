#pragma once

#include "platform/FileSave.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zelbo {

// The system operations a save is made of, one set per backend
// (platform/posix/FileSave.cpp, platform/win32/FileSave.cpp). The save's
// lifecycle over them, its method, limits, stops and hold, is
// platform/FileSave.cpp's alone. Every failure throws EInOutError.

// How the old file is met before a replacement is written.
enum class TReplaceStart {
    // Held open for its locks and what the new file copies from it.
    Replace,
    // A new file could not get what the old one has: the file itself is
    // rewritten instead.
    InPlaceOnly,
};

enum class TCreateResult {
    Created,
    // Another file has the name: the lifecycle tries another.
    NameTaken,
    // The folder takes no new file; an existing file is rewritten in place.
    FolderRefused,
};

// A limit the lifecycle found the save past, before any change.
enum class TRefusal {
    NoRoom,
    OverQuota,
    OverFileSizeLimit,
    // Every temporary name tried was taken.
    NamesTaken,
};

// How one write treats a stop while it waits for room.
struct TPieceRule {
    std::chrono::milliseconds StallLimit{};
    // Heard while the write waits; null once stops are held (rule 3).
    const TSaveOptions* Stops = nullptr;
    // Held stops: an interrupt that cut a write short has it made again.
    bool RetryInterrupted = false;
};

class TSaveSystem {
  public:
    // Finds what a save to path meets, links followed as rule 4 allows, and
    // checks that the user may write it. calls: null for the real ones.
    TSaveSystem(const std::filesystem::path& path, const TSaveCalls* calls);
    // Closes what is open and removes a temporary file still there.
    ~TSaveSystem();
    TSaveSystem(const TSaveSystem&) = delete;
    TSaveSystem& operator=(const TSaveSystem&) = delete;

    TSaveMethod Method() const { return method_; }
    bool Exists() const { return exists_; }
    // For a file that exists: refuses one the user could not open to write.
    void RequireWritable();

    // A named pipe or a device; refused when nobody reads it.
    void OpenStream();
    // The file itself, refused when another program writes it; the bytes it
    // takes now, which the rewrite gives back.
    std::uint64_t OpenInPlace();
    // Before a replacement: the folder and name checked, the old file held.
    TReplaceStart StartReplace();

    // The limits of rule 1 where the file will be, where the system knows them.
    std::optional<std::uint64_t> FreeRoom() const;
    std::optional<std::uint64_t> QuotaRoom() const;
    std::optional<std::uint64_t> FileSizeLimit() const;
    // The file system keeps its files in memory charged to this process.
    bool HoldsFilesInMemory() const;
    [[noreturn]] void Refuse(TRefusal refusal) const;

    // An unnamed temporary file where the system has them; false where not.
    bool CreateUnnamed(unsigned newFileMode);
    TCreateResult CreateTemporary(const std::string& name, unsigned newFileMode);
    // Makes the room for size bytes from the start the file's own, its
    // length and bytes as they are; a file system that cannot is let be.
    void Reserve(std::uint64_t size);

    // From the first change of an in-place rewrite until EndHold, the
    // process's normal endings wait.
    void HoldEndings();
    void EndHold();
    // The first change of an in-place rewrite: the new length, and the next
    // write at the start.
    void SetLength(std::uint64_t size);
    // Writes some of bytes, waiting for room as rule says; how many it took,
    // never 0.
    std::size_t WritePiece(std::string_view bytes, const TPieceRule& rule);

    // After the last write: the old file's owner, access and attributes on
    // the new file, or the bits a rewrite in place cleared.
    void KeepOldMetadata();
    void Flush();
    // Gives the unnamed file a name (empty: the target's own); false when it
    // is taken.
    bool NameUnnamed(const std::string& name);
    void Close();
    // Puts the closed temporary file of that name in the target's place.
    void Replace(const std::string& name);
    // Makes the replacement durable where the system needs a second step; a
    // failure here does not undo the save.
    void FlushFolder();
    void RemoveTemporary(const std::string& name);

    struct TData;

  private:
    std::unique_ptr<TData> data_;
    // What the constructor found; OpenInPlace makes it InPlace.
    TSaveMethod method_;
    bool exists_;
};

} // namespace zelbo
