#include "platform/posix/SaveTarget.h"

#include "platform/posix/PathParts.h"
#include "platform/posix/PosixError.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

namespace zelbo {

namespace {

// The most links Linux itself follows in one lookup.
constexpr int kMaxLinkHops = 40;

std::string ReadLink(const std::string& path) {
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t length = ::readlink(path.c_str(), buffer.data(), buffer.size());
        if (length < 0)
            throw InOutErrorFor(errno, path);
        if (static_cast<std::size_t>(length) < buffer.size())
            return std::string(buffer.data(), static_cast<std::size_t>(length));
        buffer.resize(buffer.size() * 2);
    }
}

// Follows the symbolic links that end path, so the file they name is the one replaced.
TSaveTarget FollowLinks(std::string path) {
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        TSaveTarget target{path};
        if (::lstat(path.c_str(), &target.Status) != 0) {
            if (errno != ENOENT)
                throw InOutErrorFor(errno, path);
            return target;
        }
        target.Exists = true;
        if (!S_ISLNK(target.Status.st_mode))
            return target;
        const std::string link = ReadLink(path);
        path = link.starts_with('/') ? link : FolderOf(path) + "/" + link;
    }
    throw InOutErrorFor(ELOOP, path);
}

bool IsMemberOf(gid_t group) {
    if (group == ::getegid())
        return true;
    const int count = ::getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    const int filled = ::getgroups(count, groups.data());
    for (int i = 0; i < filled; ++i)
        if (groups[static_cast<std::size_t>(i)] == group)
            return true;
    return false;
}

// A new file would be the user's own; only root may give it the old owner,
// and an owner only a group of their own.
bool CanGiveOwner(const struct stat& old) {
    if (::geteuid() == 0)
        return true;
    return old.st_uid == ::geteuid() && IsMemberOf(old.st_gid);
}

// Something is mounted on the file (a bind mount); a rename cannot replace it.
bool IsMountRoot(const std::string& path, const struct stat& status) {
    struct statx extended {};
    if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &extended) == 0 &&
        (extended.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0)
        return (extended.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
    struct stat folder {};
    return ::stat(FolderOf(path).c_str(), &folder) == 0 && folder.st_dev != status.st_dev;
}

bool MayReplaceInFolder(const std::string& path) {
    return ::faccessat(AT_FDCWD, FolderOf(path).c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

TSaveMethod ChooseMethod(const TSaveTarget& target) {
    if (!target.Exists)
        return TSaveMethod::Replace;
    if (!S_ISREG(target.Status.st_mode))
        return TSaveMethod::Stream;
    if (target.Status.st_nlink > 1 || !CanGiveOwner(target.Status) ||
        !MayReplaceInFolder(target.Path) || IsMountRoot(target.Path, target.Status))
        return TSaveMethod::InPlace;
    return TSaveMethod::Replace;
}

} // namespace

TSaveTarget FindSaveTarget(const std::string& path) {
    TSaveTarget target = FollowLinks(path);
    if (!target.Exists)
        return target;
    if (S_ISDIR(target.Status.st_mode))
        throw InOutErrorFor(EISDIR, target.Path);
    // A file its owner protected from writing is not replaced either.
    if (::faccessat(AT_FDCWD, target.Path.c_str(), W_OK, AT_EACCESS) != 0)
        throw InOutErrorFor(errno, target.Path);
    target.Method = ChooseMethod(target);
    return target;
}

} // namespace zelbo
