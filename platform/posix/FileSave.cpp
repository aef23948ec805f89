// The POSIX system operations of a save (platform/SaveSystem.h): system calls
// and their errors only; the save's lifecycle is platform/FileSave.cpp's.
#include "platform/SaveSystem.h"

#include "platform/posix/Descriptor.h"
#include "platform/posix/EndingHold.h"
#include "platform/posix/KeptMetadata.h"
#include "platform/posix/PosixError.h"
#include "platform/posix/SaveCalls.h"
#include "platform/posix/SaveTarget.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/file.h>
#include <sys/quota.h>
#include <sys/resource.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace zelbo {

namespace {

const TSaveCalls kRealCalls{};

// A program that holds a write lock on the file is writing it; replacing the
// file under it would throw its work away. Readers' locks do not stop us.
void EnsureNobodyWrites(int fd, const std::string& path) {
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK)
            throw InOutErrorFor(EWOULDBLOCK, TInOutOperation::Open, path);
        return;
    }
    ::flock(fd, LOCK_UN);
    struct flock probe {};
    probe.l_type = F_RDLCK;
    probe.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK)
        throw InOutErrorFor(EWOULDBLOCK, TInOutOperation::Open, path);
}

// The old file, for its locks and what the new file copies from it. A file
// the user may write but not read still opens for writing, which changes nothing.
int OpenOld(const TSaveTarget& target) {
    const int fd = OpenSaveTarget(target, O_RDONLY | O_NONBLOCK);
    if (fd >= 0 || errno != EACCES)
        return fd;
    return OpenSaveTarget(target, O_WRONLY | O_NONBLOCK);
}

// Linking an unnamed file by descriptor needs /proc, or root.
bool CanLinkUnnamed() {
    return ::access("/proc/self/fd", X_OK) == 0 || ::geteuid() == 0;
}

} // namespace

struct TSaveSystem::TData {
    TData(TSaveTarget target, const TSaveCalls& calls) : Target(std::move(target)), Calls(calls) {}

    TSaveTarget Target;
    const TSaveCalls& Calls;
    TDescriptor Old;
    TDescriptor File;
    // The user and group whose quota the file is charged to.
    uid_t Owner = ::geteuid();
    gid_t Group = ::getegid();
    std::optional<TEndingHold> Hold;

    const std::string& Path() const { return Target.Path; }
    int Folder() const { return Target.Folder.Get(); }
    // The rewritten file where it is open, else the folder the new one goes in.
    int Where() const { return File.IsOpen() ? File.Get() : Folder(); }
};

TSaveSystem::TSaveSystem(const std::filesystem::path& path, const TSaveCalls* calls)
    : data_(std::make_unique<TData>(FindSaveTarget(path.native()), calls ? *calls : kRealCalls)),
      method_(data_->Target.Method), exists_(data_->Target.Exists) {}

TSaveSystem::~TSaveSystem() = default;

// FindSaveTarget already refused a file the user may not write.
void TSaveSystem::RequireWritable() {}

void TSaveSystem::OpenStream() {
    TData& d = *data_;
    // Without O_NONBLOCK a named pipe nobody reads would hang the window at
    // open; it stays on, so a reader that stops cannot hang it either.
    d.File.Reset(OpenSaveTarget(d.Target, O_WRONLY | O_NONBLOCK));
    if (d.File.IsOpen())
        return;
    // A named pipe opens for writing only while a program reads it; a socket never.
    if (errno == ENXIO && !S_ISCHR(d.Target.Status.st_mode) && !S_ISBLK(d.Target.Status.st_mode))
        throw EInOutError(TErrorKind::NoReader, ENXIO, TInOutOperation::Open, d.Path());
    throw InOutErrorFor(errno, TInOutOperation::Open, d.Path());
}

std::uint64_t TSaveSystem::OpenInPlace() {
    TData& d = *data_;
    method_ = TSaveMethod::InPlace;
    d.File.Reset(OpenSaveTarget(d.Target, O_WRONLY | O_NONBLOCK));
    if (!d.File.IsOpen())
        throw InOutErrorFor(errno, TInOutOperation::Open, d.Path());
    EnsureNobodyWrites(d.File.Get(), d.Path());
    struct stat status {};
    if (::fstat(d.File.Get(), &status) != 0)
        throw InOutErrorFor(errno, TInOutOperation::Open, d.Path());
    d.Owner = status.st_uid;
    d.Group = status.st_gid;
    // The rewrite blocks as a file does; only the open had to not hang.
    const int flags = ::fcntl(d.File.Get(), F_GETFL);
    if (flags < 0 || ::fcntl(d.File.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        throw InOutErrorFor(errno, TInOutOperation::Open, d.Path());
    return static_cast<std::uint64_t>(status.st_blocks) * 512;
}

TReplaceStart TSaveSystem::StartReplace() {
    TData& d = *data_;
    if (d.Target.FolderMissing)
        throw InOutErrorFor(ENOENT, TInOutOperation::Open, d.Path());
    if (d.Target.Name.empty())
        throw InOutErrorOf(EINVAL, TInOutOperation::Open, d.Path());
    if (d.Target.Exists) {
        d.Old.Reset(OpenOld(d.Target));
        if (!d.Old.IsOpen())
            throw InOutErrorFor(errno, TInOutOperation::Open, d.Path());
        EnsureNobodyWrites(d.Old.Get(), d.Path());
    }
    return TReplaceStart::Replace;
}

std::optional<std::uint64_t> TSaveSystem::FreeRoom() const {
    struct statvfs system {};
    // Unknown room (or none counted, as on an unlimited tmpfs): the writes will tell.
    if (::fstatvfs(data_->Where(), &system) != 0 || system.f_blocks == 0)
        return std::nullopt;
    const std::uint64_t blocks = ::geteuid() == 0 ? system.f_bfree : system.f_bavail;
    return blocks * system.f_frsize;
}

std::optional<std::uint64_t> TSaveSystem::QuotaRoom() const {
    std::optional<std::uint64_t> room;
    // Root is not held to quotas.
    if (::geteuid() == 0)
        return room;
#ifdef SYS_quotactl_fd
    const std::pair<int, unsigned> quotas[] = {{USRQUOTA, data_->Owner}, {GRPQUOTA, data_->Group}};
    for (const auto& [type, id] : quotas) {
        struct dqblk quota {};
        // Fails without quotas, or for an id the user may not ask about.
        if (::syscall(SYS_quotactl_fd, data_->Where(), QCMD(Q_GETQUOTA, type), id, &quota) != 0 ||
            (quota.dqb_valid & QIF_BLIMITS) == 0 || quota.dqb_bhardlimit == 0)
            continue;
        const std::uint64_t limit = quota.dqb_bhardlimit * QIF_DQBLKSIZE;
        const std::uint64_t left = limit > quota.dqb_curspace ? limit - quota.dqb_curspace : 0;
        room = std::min(room.value_or(left), left);
    }
#endif
    return room;
}

// ulimit -f, which would otherwise fail only at the limit, part-way through.
std::optional<std::uint64_t> TSaveSystem::FileSizeLimit() const {
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::nullopt;
    return limit.rlim_cur;
}

// tmpfs and ramfs pages are charged to the writer's memory cgroup.
bool TSaveSystem::HoldsFilesInMemory() const {
    struct statfs system {};
    return ::fstatfs(data_->Where(), &system) == 0 &&
           (system.f_type == TMPFS_MAGIC || system.f_type == RAMFS_MAGIC);
}

void TSaveSystem::Refuse(TRefusal refusal) const {
    switch (refusal) {
    case TRefusal::NoRoom:
        throw InOutErrorFor(ENOSPC, TInOutOperation::Reserve, data_->Path());
    case TRefusal::OverQuota:
        throw InOutErrorFor(EDQUOT, TInOutOperation::Reserve, data_->Path());
    case TRefusal::OverFileSizeLimit:
        throw InOutErrorFor(EFBIG, TInOutOperation::Reserve, data_->Path());
    case TRefusal::NamesTaken:
        break;
    }
    throw InOutErrorFor(EEXIST, TInOutOperation::Reserve, data_->Path());
}

// A replacement stays private until it has the old file's access; a new file
// is shaped by the umask and the folder's default ACL at once.
static mode_t TemporaryMode(const TSaveTarget& target, unsigned newFileMode) {
    return target.Exists ? 0600 : static_cast<mode_t>(newFileMode & 0777);
}

bool TSaveSystem::CreateUnnamed(unsigned newFileMode) {
    TData& d = *data_;
    if (!CanLinkUnnamed())
        return false;
    d.File.Reset(::openat(d.Folder(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC,
                          TemporaryMode(d.Target, newFileMode)));
    if (d.File.IsOpen())
        return true;
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        throw InOutErrorFor(errno, TInOutOperation::Create, d.Path());
    return false;
}

TCreateResult TSaveSystem::CreateTemporary(const std::string& name, unsigned newFileMode) {
    TData& d = *data_;
    d.File.Reset(::openat(d.Folder(), name.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC,
                          TemporaryMode(d.Target, newFileMode)));
    if (d.File.IsOpen())
        return TCreateResult::Created;
    if (errno != EEXIST)
        throw InOutErrorFor(errno, TInOutOperation::Create, d.Path());
    return TCreateResult::NameTaken;
}

// The blocks for size bytes from the file's start, its length kept.
void TSaveSystem::Reserve(std::uint64_t size) {
    if (size == 0)
        return;
    for (;;) {
        if (::fallocate(data_->File.Get(), FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) == 0)
            return;
        if (errno == EOPNOTSUPP || errno == ENOSYS)
            return;
        if (errno != EINTR)
            throw InOutErrorFor(errno, TInOutOperation::Reserve, data_->Path());
    }
}

void TSaveSystem::HoldEndings() {
    data_->Hold.emplace();
}

void TSaveSystem::EndHold() {
    data_->Hold.reset();
}

void TSaveSystem::SetLength(std::uint64_t size) {
    if (::ftruncate(data_->File.Get(), static_cast<off_t>(size)) != 0)
        throw InOutErrorFor(errno, TInOutOperation::Write, data_->Path());
}

std::size_t TSaveSystem::WritePiece(std::string_view bytes, const TPieceRule& rule) {
    const TWaitRule wait{rule.StallLimit, rule.Stops && rule.Stops->Interruptible,
                         rule.Stops ? rule.Stops->Cancel : nullptr, nullptr};
    return WriteSome(data_->File.Get(), bytes, data_->Calls.Write, wait, data_->Path());
}

void TSaveSystem::KeepOldMetadata() {
    TData& d = *data_;
    if (method_ == TSaveMethod::Replace) {
        KeepMetadata(d.Old.Get(), d.Target.Status, d.File.Get(), d.Path());
        return;
    }
    // A write by an ordinary user clears the set-id bits; the file's owner
    // (or root) sets them again, as a replaced file keeps them.
    const mode_t mode = d.Target.Status.st_mode & 07777;
    if ((mode & 06000) == 0 || (d.Target.Status.st_uid != ::geteuid() && ::geteuid() != 0))
        return;
    if (::fchmod(d.File.Get(), mode) != 0)
        throw InOutErrorFor(errno, TInOutOperation::Commit, d.Path());
}

void TSaveSystem::Flush() {
    if (data_->Calls.Sync(data_->File.Get()) != 0)
        throw InOutErrorFor(errno, TInOutOperation::Flush, data_->Path());
}

bool TSaveSystem::NameUnnamed(const std::string& name) {
    TData& d = *data_;
    const std::string& wanted = name.empty() ? d.Target.Name : name;
    const std::string self = "/proc/self/fd/" + std::to_string(d.File.Get());
    if (::linkat(AT_FDCWD, self.c_str(), d.Folder(), wanted.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return true;
    if (errno == ENOENT &&
        ::linkat(d.File.Get(), "", d.Folder(), wanted.c_str(), AT_EMPTY_PATH) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    throw InOutErrorFor(errno, TInOutOperation::Commit, d.Path());
}

void TSaveSystem::Close() {
    if (const int error = data_->File.Close())
        throw InOutErrorFor(error, TInOutOperation::Commit, data_->Path());
}

void TSaveSystem::Replace(const std::string& name) {
    TData& d = *data_;
    if (::renameat(d.Folder(), name.c_str(), d.Folder(), d.Target.Name.c_str()) != 0)
        throw InOutErrorFor(errno, TInOutOperation::Commit, d.Path());
}

// The table is in place; a folder that cannot be read or synced does not
// undo the save.
void TSaveSystem::FlushFolder() {
    TDescriptor folder(::openat(data_->Folder(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.IsOpen())
        data_->Calls.Sync(folder.Get());
}

void TSaveSystem::RemoveTemporary(const std::string& name) {
    data_->File.Reset(-1);
    ::unlinkat(data_->Folder(), name.c_str(), 0);
}

} // namespace zelbo
