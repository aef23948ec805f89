#pragma once

#include <atomic>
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
// defines it (platform/posix/SaveCalls.h, platform/win32/SaveCalls.h).
struct TSaveCalls;

// Thrown by a save that stopped because TSaveOptions::Cancel asked it to.
struct ESaveCancelled {};

struct TSaveOptions {
    std::chrono::milliseconds StallLimit = kStallLimit;
    // The window's Cancel, set from another thread: the save stops at its next
    // write, while a write waits for room or at Commit, with ESaveCancelled.
    const std::atomic<bool>* Cancel = nullptr;
    // The process's interrupts (platform/Interrupts.h) stop the save the same
    // way, with EInterrupted: the command line's Ctrl+C and SIGTERM.
    bool Interruptible = false;
    // Set just before an in-place save changes the file's first byte; from
    // then on a stop is held (see the rules below).
    std::atomic<bool>* Changing = nullptr;
    // False uses a named temporary file even where the file system offers
    // unnamed ones.
    bool UnnamedTemporary = true;
    // Null: the real calls.
    const TSaveCalls* Calls = nullptr;
    // Counts the bytes the file or pipe has taken so far, read from another
    // thread for the window's progress.
    std::atomic<std::uint64_t>* Written = nullptr;
    // The permission bits a new file is created with, less the umask (and
    // limiting a folder's default ACL).
    unsigned NewFileMode = 0666;
};

// Follows the links path ends in and checks that the user may write the file
// found. Throws EInOutError (platform/InOutError.h) as TFileSave would.
TSaveTargetKind FindSaveTargetKind(const std::filesystem::path& path);

// The rules every backend keeps, so that no save loses an old table to a
// limit it could have known:
//
// 1. Before the first byte of an existing file changes, every limit that can
//    be known is checked: the free room, the process's file-size limit and
//    the disk quota of the file's owner where the file system reports one.
//    Then the room for the whole new length is reserved, so another program
//    filling the disk meanwhile cannot make the save fail half-way. A refusal
//    throws before any change and leaves the old file byte for byte: kind
//    DiskFull for room and quota, the native code for the size limit.
// 2. An in-place rewrite changes the file only at its first Write: it then
//    sets the length to the new one and overwrites from the start. A device
//    failure after that can still leave a piece; nothing else can.
// 3. A stop (Cancel, an interrupt) is heard at every write, after every short
//    write, while a write waits for a slow reader and at Commit; the save
//    then throws and a replaced file stays as it was: a stop that comes after
//    the last write but before Commit still keeps the old file and leaves no
//    new one. Once an in-place rewrite has changed the file, a stop is held
//    instead: the save runs to its end, Commit included, so the file never
//    holds a piece of a table, and the caller finds the interrupt after
//    Commit (ThrowIfInterrupted). A stream has taken its bytes as they came;
//    its Commit only closes it.
// 4. A symbolic link in a folder that others may write and that is sticky
//    (like /tmp) is followed only when its owner is the user or the folder's
//    owner, as the Linux kernel's fs.protected_symlinks would; any other is
//    refused as AccessDenied, since another user may have planted it there.
//    This holds for every component of the path, and what is opened must be
//    what was checked (device and inode), else AccessDenied before a byte is
//    written. Windows has no sticky folders; its analogue is a folder that
//    everyone, every signed-in user or the Users group may add entries to
//    (the root of C:, C:\Users\Public): there a symbolic link or junction
//    among the path's components as written is followed only when its owner
//    is the user, the folder's owner, the system or the administrators.
//    Links elsewhere are followed as Windows follows them. The file opened
//    must be the one checked (volume serial and file index).

// Saves a file of known size piece by piece; the one way any layer writes a
// file.
//
// A regular file, or a new one, is replaced: the bytes go to a temporary file
// in the same folder that nobody else may read, unnamed where the file system
// allows. Commit flushes it, gives it the old file's owner, access rights and
// extended attributes, and puts it in the old one's place in one step, then
// flushes the folder. A new file gets the rights a new file of the user gets
// in that folder, within NewFileMode. Where a new file could not take the old
// one's place (see TSaveMethod::InPlace) the file itself is rewritten, under
// rules 1 and 2 above. A named pipe or a device is written as it comes,
// failing after StallLimit without progress. Symbolic links are followed
// (rule 4) and stay; a file the user may not write is refused; a file another
// program is writing is refused as locked. Every failure throws EInOutError;
// a stop throws ESaveCancelled or EInterrupted (rule 3).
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

// The stop every backend looks for before each write: throws EInterrupted
// after an interrupt when options allow it, ESaveCancelled after a Cancel.
void ThrowIfSaveStopped(const TSaveOptions& options);

// Makes the file at path hold exactly content, byte for byte, as TFileSave does.
void WriteFileContent(const std::filesystem::path& path, std::string_view content,
                      const TSaveOptions& options = {});

} // namespace zelbo
