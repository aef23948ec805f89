#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace zelbo {

// The platform's text for an out-of-memory failure, for the window's error
// box and the command line alike.
inline constexpr std::string_view kOutOfMemoryText = "ﾒﾓﾘが足りません";

// The second line of a failure after an in-place rewrite changed the file:
// the old table is gone and the new one is not whole.
inline constexpr std::string_view kIncompleteFileText = "ﾌｧｲﾙには不完全な乱数表が残っています";

// What went wrong with a file, a pipe or a stream, as the window's texts tell
// it apart. The backends map their own error codes onto these.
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

// A file that could not be created, read, written or closed. Carries the kind,
// the operating system's own code (errno on POSIX, GetLastError on Windows)
// and the user-facing text (UTF-8) as what(): InOutErrorText, and for a
// file left incomplete kIncompleteFileText on a second line.
class EInOutError : public std::runtime_error {
  public:
    EInOutError(TErrorKind kind, int nativeCode, bool leftIncomplete = false);
    TErrorKind Kind() const noexcept { return kind_; }
    int NativeCode() const noexcept { return nativeCode_; }
    // The failure came after an in-place rewrite had changed the file.
    bool LeftIncomplete() const noexcept { return leftIncomplete_; }
    EInOutError WithFileLeftIncomplete() const { return {kind_, nativeCode_, true}; }

  private:
    TErrorKind kind_;
    int nativeCode_;
    bool leftIncomplete_;
};

// The user-facing text for a failure: one text per kind; Other reads
// "I/O ｴﾗｰ (N)" with N = ShownErrorNumber(nativeCode).
std::string InOutErrorText(TErrorKind kind, int nativeCode);

// Backend: the kind a native code stands for, without regard to any path.
TErrorKind ErrorKindOf(int nativeCode);

// Backend: the number "I/O ｴﾗｰ (N)" shows for a native code of kind Other.
// It is never one of the numbers the other texts use (2, 3, 4, 5, 32, 109,
// 110, 112), so a reader of the box never mistakes one failure for another.
// Windows codes are the texts' own numbering and show as they are; POSIX
// shows 1000 + errno, since errno's small numbers mean other things (EIO is 5).
int ShownErrorNumber(int nativeCode);

// The error for a native code, its kind found by ErrorKindOf.
inline EInOutError InOutErrorOf(int nativeCode) {
    return EInOutError(ErrorKindOf(nativeCode), nativeCode);
}

} // namespace zelbo
