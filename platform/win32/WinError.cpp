#include "platform/win32/WinError.h"

#include "platform/Utf8Path.h"

#include <windows.h>

#include <filesystem>
#include <utility>

namespace zelbo {

namespace {

struct TCodeKind {
    DWORD Code;
    TErrorKind Kind;
};

// Windows' own codes are the numbers the texts show; these are the codes
// that mean the same failure in other words.
constexpr TCodeKind kCodeKinds[] = {
    {ERROR_FILE_NOT_FOUND, TErrorKind::NotFound},
    {ERROR_PATH_NOT_FOUND, TErrorKind::BadName},
    {ERROR_INVALID_NAME, TErrorKind::BadName},
    {ERROR_BAD_PATHNAME, TErrorKind::BadName},
    {ERROR_FILENAME_EXCED_RANGE, TErrorKind::BadName},
    {ERROR_DIRECTORY, TErrorKind::BadName},
    {ERROR_BAD_NETPATH, TErrorKind::BadName},
    {ERROR_INVALID_DRIVE, TErrorKind::BadName},
    {ERROR_TOO_MANY_OPEN_FILES, TErrorKind::TooManyOpen},
    {ERROR_ACCESS_DENIED, TErrorKind::AccessDenied},
    {ERROR_WRITE_PROTECT, TErrorKind::AccessDenied},
    {ERROR_SHARING_VIOLATION, TErrorKind::Locked},
    {ERROR_LOCK_VIOLATION, TErrorKind::Locked},
    {ERROR_USER_MAPPED_FILE, TErrorKind::Locked},
    // ReplaceFileW could not move the old file aside: someone opened it.
    {ERROR_UNABLE_TO_REMOVE_REPLACED, TErrorKind::Locked},
    {ERROR_DISK_FULL, TErrorKind::DiskFull},
    {ERROR_HANDLE_DISK_FULL, TErrorKind::DiskFull},
    {1295 /* ERROR_DISK_QUOTA_EXCEEDED */, TErrorKind::DiskFull},
    {ERROR_BROKEN_PIPE, TErrorKind::BrokenPipe},
    {ERROR_NO_DATA, TErrorKind::BrokenPipe},
    {ERROR_PIPE_NOT_CONNECTED, TErrorKind::BrokenPipe},
    {ERROR_TIMEOUT, TErrorKind::Stalled},
    {WAIT_TIMEOUT, TErrorKind::Stalled},
};

// Numbers the texts of the other kinds show.
constexpr int kTakenNumbers[] = {2, 3, 4, 5, 32, 109, 110, 112};

} // namespace

TErrorKind ErrorKindOf(int nativeCode) {
    for (const auto& entry : kCodeKinds)
        if (entry.Code == static_cast<DWORD>(nativeCode))
            return entry.Kind;
    return TErrorKind::Other;
}

int ShownErrorNumber(int nativeCode) {
    // Windows' codes are the texts' own numbers. One of kind Other that
    // equals a number another text shows (ERROR_OPEN_FAILED is 110) moves out
    // of Windows' range, so it cannot be taken for that failure.
    for (const int taken : kTakenNumbers)
        if (taken == nativeCode)
            return 100000 + nativeCode;
    return nativeCode;
}

EInOutError LastInOutError(TInOutOperation operation, std::string path) {
    return InOutErrorOf(static_cast<int>(GetLastError()), operation, std::move(path));
}

std::string Utf8OfWide(const std::wstring& path) {
    return Utf8FromPath(std::filesystem::path(path));
}

} // namespace zelbo
