/*
 * Maps system error numbers to user-facing text through one table and builds the exception that
 * carries both. InOutErrorFor settles what ENOENT means by looking at the folder and takes the
 * text for other failures from InOutErrorText. The number passes through unchanged, even where
 * several numbers share one text.
 */
#include "delivery/InOutError.h"

#include "delivery/PathParts.h"

#include <cerrno>
#include <sys/stat.h>

namespace zelbo {

namespace {

constexpr const char* kNotFound = "ﾌｧｲﾙが見つかりません";
constexpr const char* kBadName = "不正なﾌｧｲﾙ名です";
constexpr const char* kTooManyOpen = "ｵｰﾌﾟﾝしたﾌｧｲﾙが多すぎます";
constexpr const char* kAccessDenied = "ﾌｧｲﾙへのｱｸｾｽが拒否されました";
constexpr const char* kLocked = "I/O ｴﾗｰ (32)";
constexpr const char* kDiskFull = "I/O ｴﾗｰ (112)";
// Not the errno (32): that number reads as the lock text above.
constexpr const char* kBrokenPipe = "I/O ｴﾗｰ (109)";

struct TErrorText {
    int ErrorNumber;
    const char* Text;
};

// Searched from the top. EAGAIN equals EWOULDBLOCK on Linux, so it reads as locked too.
constexpr TErrorText kErrorTexts[] = {
    {ENOENT, kNotFound},    {ENAMETOOLONG, kBadName}, {EINVAL, kBadName},
    {ENOTDIR, kBadName},    {EILSEQ, kBadName},       {ELOOP, kBadName},
    {EMFILE, kTooManyOpen}, {ENFILE, kTooManyOpen},   {EACCES, kAccessDenied},
    {EPERM, kAccessDenied}, {EROFS, kAccessDenied},   {EISDIR, kAccessDenied},
    {ETXTBSY, kLocked},     {EBUSY, kLocked},         {EWOULDBLOCK, kLocked},
    {ENOSPC, kDiskFull},    {EDQUOT, kDiskFull},      {EPIPE, kBrokenPipe},
};

} // namespace

EInOutError::EInOutError(int errorNumber, const std::string& text)
    : std::runtime_error(text), ErrorNumber_(errorNumber) {}

std::string InOutErrorText(int errorNumber) {
    for (const auto& entry : kErrorTexts)
        if (entry.ErrorNumber == errorNumber)
            return entry.Text;
    // EIO, which is 5 on Linux, has no entry and ends here with its number in the text.
    return "I/O ｴﾗｰ (" + std::to_string(errorNumber) + ")";
}

EInOutError InOutErrorFor(int errorNumber, const std::string& path) {
    if (errorNumber == ENOENT) {
        // Linux says ENOENT for a missing file and for a missing folder on its path alike.
        struct stat folder {};
        // A stat that fails for whatever reason counts as no folder. It may also overwrite errno,
        // but the number to report is already held in errorNumber.
        if (::stat(FolderOf(path).c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode))
            return EInOutError(errorNumber, kBadName);
    }
    return EInOutError(errorNumber, InOutErrorText(errorNumber));
}

} // namespace zelbo
