#include "platform/posix/PosixError.h"

#include "platform/posix/PathParts.h"

#include <cerrno>
#include <sys/stat.h>

namespace zelbo {

namespace {

struct TErrnoKind {
    int ErrorNumber;
    TErrorKind Kind;
};

constexpr TErrnoKind kErrnoKinds[] = {
    {ENOENT, TErrorKind::NotFound},       {ENAMETOOLONG, TErrorKind::BadName},
    {EINVAL, TErrorKind::BadName},        {ENOTDIR, TErrorKind::BadName},
    {EILSEQ, TErrorKind::BadName},        {ELOOP, TErrorKind::BadName},
    {EMFILE, TErrorKind::TooManyOpen},    {ENFILE, TErrorKind::TooManyOpen},
    {EACCES, TErrorKind::AccessDenied},   {EPERM, TErrorKind::AccessDenied},
    {EROFS, TErrorKind::AccessDenied},    {EISDIR, TErrorKind::AccessDenied},
    {ETXTBSY, TErrorKind::Locked},        {EBUSY, TErrorKind::Locked},
    {EWOULDBLOCK, TErrorKind::Locked},    {ENOSPC, TErrorKind::DiskFull},
    {EDQUOT, TErrorKind::DiskFull},       {EPIPE, TErrorKind::BrokenPipe},
    {ETIMEDOUT, TErrorKind::Stalled},
};

// errno values share their small numbers with the texts' codes (EIO is 5,
// the code of access denied); past this offset none can be mistaken for one.
constexpr int kShownErrnoOffset = 1000;

} // namespace

TErrorKind ErrorKindOf(int nativeCode) {
    for (const auto& entry : kErrnoKinds)
        if (entry.ErrorNumber == nativeCode)
            return entry.Kind;
    return TErrorKind::Other;
}

int ShownErrorNumber(int nativeCode) {
    return kShownErrnoOffset + nativeCode;
}

EInOutError InOutErrorFor(int errorNumber, TInOutOperation operation, const std::string& path) {
    if (errorNumber == ENOENT) {
        // Linux says ENOENT for a missing file and for a missing folder on its path alike.
        struct stat folder {};
        if (::stat(FolderOf(path).c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode))
            return EInOutError(TErrorKind::BadName, errorNumber, operation, path);
    }
    return InOutErrorOf(errorNumber, operation, path);
}

} // namespace zelbo
