#include "platform/posix/KeptMetadata.h"

#include "platform/posix/PosixError.h"

#include <acl/libacl.h>
#include <attr/libattr.h>
#include <cerrno>
#include <unistd.h>

namespace zelbo {

void KeepMetadata(int oldFd, const struct stat& old, int newFd, const std::string& path) {
    if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid()) &&
        ::fchown(newFd, old.st_uid, old.st_gid) != 0)
        throw InOutErrorFor(errno, TInOutOperation::Commit, path);
    // Replaces whatever ACL the folder's default gave the new file.
    if (::perm_copy_fd(path.c_str(), oldFd, path.c_str(), newFd, nullptr) != 0)
        throw InOutErrorFor(errno, TInOutOperation::Commit, path);
    // The default check leaves out the ACLs (copied above) and what the
    // system itself keeps per file.
    errno = 0;
    if (::attr_copy_fd(path.c_str(), oldFd, path.c_str(), newFd, nullptr, nullptr) != 0)
        throw InOutErrorFor(errno ? errno : EIO, TInOutOperation::Commit, path);
    // Last, since fchown clears the set-id bits; with an ACL the group bits are its mask.
    if (::fchmod(newFd, old.st_mode & 07777) != 0)
        throw InOutErrorFor(errno, TInOutOperation::Commit, path);
}

} // namespace zelbo
