// The POSIX save's target (platform/posix/SaveTarget.h): the path walked from
// folder descriptors, its links and files checked; system calls only.
#include "platform/posix/SaveTarget.h"

#include "platform/posix/PathParts.h"
#include "platform/posix/PosixError.h"

#include <algorithm>
#include <cerrno>
#include <deque>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

namespace zelbo {

namespace {

// The most links Linux itself follows in one lookup.
constexpr int kMaxLinkHops = 40;

constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

struct stat StatusOf(int fd, const std::string& path) {
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        throw InOutErrorFor(errno, TInOutOperation::Open, path);
    return status;
}

std::string ReadLink(int folder, const std::string& name, const std::string& path) {
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t length = ::readlinkat(folder, name.c_str(), buffer.data(), buffer.size());
        if (length < 0)
            throw InOutErrorFor(errno, TInOutOperation::Open, path);
        if (static_cast<std::size_t>(length) < buffer.size())
            return std::string(buffer.data(), static_cast<std::size_t>(length));
        buffer.resize(buffer.size() * 2);
    }
}

// The names path is made of, empty ones (repeated or trailing slashes) left out.
std::deque<std::string> ComponentsOf(const std::string& path) {
    std::deque<std::string> components;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        if (slash > start)
            components.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return components;
}

// Others may create and rename entries in the folder, each only their own:
// sticky and writable by all (or by a group, as fs.protected_regular=2 counts).
bool IsSharedSticky(const struct stat& folder, mode_t writers) {
    return (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & writers) != 0;
}

// The kernel's protection against links planted in shared folders
// (fs.protected_symlinks), applied whatever the machine's setting, to every
// component, since the links are followed here and the kernel never sees
// them: in a folder that is sticky and world-writable, such as /tmp, a link is
// followed only when its owner is the user or the folder's owner. Any other
// user could have planted it there to make the save create or overwrite a
// file of the user's choosing.
void RequireTrustedLink(int folder, const struct stat& link, const std::string& path) {
    const struct stat status = StatusOf(folder, path);
    if (IsSharedSticky(status, S_IWOTH) && link.st_uid != ::geteuid() &&
        link.st_uid != status.st_uid)
        throw InOutErrorFor(EACCES, TInOutOperation::Open, path);
}

// The kernel's fs.protected_regular=2 and fs.protected_fifos=2, which see only
// opens that may create: in a shared sticky folder a file or named pipe of
// another user (not the folder's owner) may be one planted to read the table.
void RequireUnplantedFile(int folder, const struct stat& file, const std::string& path) {
    if (!S_ISREG(file.st_mode) && !S_ISFIFO(file.st_mode))
        return;
    const struct stat status = StatusOf(folder, path);
    if (IsSharedSticky(status, S_IWOTH | S_IWGRP) && file.st_uid != ::geteuid() &&
        file.st_uid != status.st_uid)
        throw InOutErrorFor(EACCES, TInOutOperation::Open, path);
}

// The folder at path in one call, where the kernel can refuse every link on
// the way (openat2, Linux 5.6); -1 where it cannot or the path has a link.
int OpenFolderWithoutLinks(const std::string& path) {
#ifdef SYS_openat2
    open_how how{};
    how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
    how.resolve = RESOLVE_NO_SYMLINKS;
    return static_cast<int>(::syscall(SYS_openat2, AT_FDCWD, path.c_str(), &how, sizeof how));
#else
    (void)path;
    return -1;
#endif
}

// Opens the folder name in folder that fstatat found as checked; another
// entry in its place since (a link swapped in) is refused as EACCES.
TDescriptor OpenCheckedFolder(int folder, const std::string& name, const struct stat& checked,
                              const std::string& path) {
    TDescriptor next(::openat(folder, name.c_str(), kFolderFlags));
    if (!next.IsOpen())
        throw InOutErrorFor(errno == ELOOP || errno == ENOTDIR ? EACCES : errno,
                            TInOutOperation::Open, path);
    if (!SameFile(StatusOf(next.Get(), path), checked))
        throw InOutErrorFor(EACCES, TInOutOperation::Open, path);
    return next;
}

// Walks path from the root or the working folder, each folder opened by
// descriptor without following a link, each link read and checked by
// RequireTrustedLink before its target is walked, so that nobody can slip a
// link past the check by swapping names meanwhile.
TSaveTarget FollowLinks(const std::string& path) {
    TSaveTarget target;
    target.Path = path;
    std::deque<std::string> components = ComponentsOf(path);
    bool trailingSlash = !components.empty() && path.back() == '/';
    if (components.size() > 1 && !trailingSlash)
        target.Folder.Reset(OpenFolderWithoutLinks(FolderOf(path)));
    if (target.Folder.IsOpen()) {
        components = {NameOf(path)};
    } else {
        target.Folder.Reset(::open(path.starts_with('/') ? "/" : ".", kFolderFlags));
        if (!target.Folder.IsOpen())
            throw InOutErrorFor(errno, TInOutOperation::Open, path);
    }
    if (path.empty())
        return target;
    int hops = 0;
    while (!components.empty()) {
        std::string name = std::move(components.front());
        components.pop_front();
        const bool last = components.empty();
        struct stat status {};
        if (::fstatat(target.Folder.Get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT)
                throw InOutErrorFor(errno, TInOutOperation::Open, target.Path);
            target.FolderMissing = !last;
            // A name ending in a slash names no file to create.
            target.Name = trailingSlash || !last ? "" : std::move(name);
            return target;
        }
        if (S_ISLNK(status.st_mode)) {
            if (++hops > kMaxLinkHops)
                throw InOutErrorFor(ELOOP, TInOutOperation::Open, target.Path);
            RequireTrustedLink(target.Folder.Get(), status, target.Path);
            const std::string link = ReadLink(target.Folder.Get(), name, target.Path);
            if (link.empty())
                throw InOutErrorFor(ENOENT, TInOutOperation::Open, target.Path);
            if (last) {
                target.Path = link.starts_with('/') ? link : FolderOf(target.Path) + "/" + link;
                trailingSlash = trailingSlash || link.back() == '/';
            }
            if (link.starts_with('/')) {
                target.Folder.Reset(::open("/", kFolderFlags));
                if (!target.Folder.IsOpen())
                    throw InOutErrorFor(errno, TInOutOperation::Open, target.Path);
            }
            const std::deque<std::string> linked = ComponentsOf(link);
            components.insert(components.begin(), linked.begin(), linked.end());
            continue;
        }
        if (last && !trailingSlash) {
            target.Name = std::move(name);
            target.Exists = true;
            target.Status = status;
            return target;
        }
        if (!S_ISDIR(status.st_mode))
            throw InOutErrorFor(ENOTDIR, TInOutOperation::Open, target.Path);
        target.Folder = OpenCheckedFolder(target.Folder.Get(), name, status, target.Path);
    }
    // The path names a folder (it ends in a slash, or in a link to one).
    throw InOutErrorFor(EISDIR, TInOutOperation::Open, target.Path);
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
bool IsMountRoot(const TSaveTarget& target) {
    struct statx extended {};
    if (::statx(target.Folder.Get(), target.Name.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS,
                &extended) == 0 &&
        (extended.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0)
        return (extended.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
    struct stat folder {};
    return ::fstat(target.Folder.Get(), &folder) == 0 && folder.st_dev != target.Status.st_dev;
}

bool MayReplaceInFolder(const TSaveTarget& target) {
    return ::faccessat(target.Folder.Get(), ".", W_OK | X_OK, AT_EACCESS) == 0;
}

TSaveMethod ChooseMethod(const TSaveTarget& target) {
    if (!target.Exists)
        return TSaveMethod::Replace;
    if (!S_ISREG(target.Status.st_mode))
        return TSaveMethod::Stream;
    if (target.Status.st_nlink > 1 || !CanGiveOwner(target.Status) || !MayReplaceInFolder(target) ||
        IsMountRoot(target))
        return TSaveMethod::InPlace;
    return TSaveMethod::Replace;
}

} // namespace

TSaveTarget FindSaveTarget(const std::string& path) {
    TSaveTarget target = FollowLinks(path);
    if (!target.Exists)
        return target;
    if (S_ISDIR(target.Status.st_mode))
        throw InOutErrorFor(EISDIR, TInOutOperation::Open, target.Path);
    RequireUnplantedFile(target.Folder.Get(), target.Status, target.Path);
    // A file its owner protected from writing is not replaced either.
    if (::faccessat(target.Folder.Get(), target.Name.c_str(), W_OK, AT_EACCESS) != 0)
        throw InOutErrorFor(errno, TInOutOperation::Open, target.Path);
    target.Method = ChooseMethod(target);
    return target;
}

int OpenSaveTarget(const TSaveTarget& target, int flags) {
    const int fd = ::openat(target.Folder.Get(), target.Name.c_str(),
                            flags | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // A link where the check found none was swapped in since.
        if (errno == ELOOP)
            errno = EACCES;
        return -1;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !SameFile(status, target.Status)) {
        ::close(fd);
        errno = EACCES;
        return -1;
    }
    return fd;
}

} // namespace zelbo
