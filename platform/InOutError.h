#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace zelbo {

// What went wrong with a file, a pipe or a stream, as the front ends tell it
// apart. The backends map their own error codes onto these.
enum class TErrorKind {
    NotFound,
    BadName,
    TooManyOpen,
    AccessDenied,
    // Another program holds the file (a lock or a sharing conflict).
    Locked,
    DiskFull,
    // A pipe whose reader has gone.
    BrokenPipe,
    // A reader that took nothing for the whole stall limit.
    Stalled,
    // A named pipe (or a socket) that no program is reading.
    NoReader,
    Other,
};

// The step that failed, as the backends report it.
enum class TInOutOperation {
    // Finding, checking or opening a file or folder that is there.
    Open,
    // Making a new (temporary) file.
    Create,
    // Setting aside room, or refusing a save there is no room for.
    Reserve,
    Read,
    Write,
    // Syncing written bytes to the disk.
    Flush,
    // Putting the finished file in place: metadata, name, close.
    Commit,
    // Converting text between code sets.
    Convert,
};

// A file or stream that failed. Carries the kind, the operating system's own
// code (errno on POSIX, GetLastError on Windows), the step and the path
// (UTF-8; empty for a stream without one). It holds no user text: the front
// ends make theirs from the kind and the code. what() is a description for
// developers ("cannot write file /a/b.txt: code 28").
class EInOutError : public std::runtime_error {
  public:
    EInOutError(TErrorKind kind, int nativeCode, TInOutOperation operation, std::string path,
                bool leftIncomplete = false);
    TErrorKind Kind() const noexcept { return kind_; }
    int NativeCode() const noexcept { return nativeCode_; }
    TInOutOperation Operation() const noexcept { return operation_; }
    const std::string& Path() const noexcept { return path_; }
    // The failure came after an in-place rewrite had changed the file.
    bool LeftIncomplete() const noexcept { return leftIncomplete_; }
    EInOutError WithFileLeftIncomplete() const {
        return {kind_, nativeCode_, operation_, path_, true};
    }

  private:
    TErrorKind kind_;
    int nativeCode_;
    TInOutOperation operation_;
    std::string path_;
    bool leftIncomplete_;
};

// Backend: the kind a native code stands for, without regard to any path.
TErrorKind ErrorKindOf(int nativeCode);

// Backend: the number a front end shows for a native code of kind Other.
// It is never one of the numbers the window's kind texts use (2, 3, 4, 5,
// 32, 109, 110, 112), so a reader of the box never mistakes one failure for
// another. Windows codes are that numbering and show as they are; POSIX
// shows 1000 + errno, since errno's small numbers mean other things (EIO is 5).
int ShownErrorNumber(int nativeCode);

// The error for a native code, its kind found by ErrorKindOf.
inline EInOutError InOutErrorOf(int nativeCode, TInOutOperation operation, std::string path = {}) {
    return EInOutError(ErrorKindOf(nativeCode), nativeCode, operation, std::move(path));
}

} // namespace zelbo
