#include "platform/FileSave.h"

#include "platform/Interrupts.h"
#include "platform/MemoryHeadroom.h"
#include "platform/RewriteFailure.h"
#include "platform/posix/Descriptor.h"
#include "platform/posix/EndingHold.h"
#include "platform/posix/KeptMetadata.h"
#include "platform/posix/PosixError.h"
#include "platform/posix/SaveCalls.h"
#include "platform/posix/SaveTarget.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <linux/magic.h>
#include <optional>
#include <random>
#include <sys/file.h>
#include <sys/quota.h>
#include <sys/resource.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace zelbo {

namespace {

constexpr int kMaxTempAttempts = 100;

const TSaveCalls kRealCalls{};

std::string TempName() {
    std::random_device device;
    const std::uint64_t value = (std::uint64_t{device()} << 32) | device();
    char name[32];
    std::snprintf(name, sizeof name, ".zelbo-%012llx.tmp",
                  static_cast<unsigned long long>(value & 0xffffffffffffULL));
    return name;
}

// A program that holds a write lock on the file is writing it; replacing the
// file under it would throw its work away. Readers' locks do not stop us.
void EnsureNobodyWrites(int fd, const std::string& path) {
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK)
            throw InOutErrorFor(EWOULDBLOCK, path);
        return;
    }
    ::flock(fd, LOCK_UN);
    struct flock probe {};
    probe.l_type = F_RDLCK;
    probe.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK)
        throw InOutErrorFor(EWOULDBLOCK, path);
}

// The old file, for its locks and what the new file copies from it. A file
// the user may write but not read still opens for writing, which changes nothing.
int OpenOld(const TSaveTarget& target) {
    const int fd = OpenSaveTarget(target, O_RDONLY | O_NONBLOCK);
    if (fd >= 0 || errno != EACCES)
        return fd;
    return OpenSaveTarget(target, O_WRONLY | O_NONBLOCK);
}

// Refuses a save the file system has no room for before anything is written.
// reclaimable counts the blocks the old file gives back when truncated.
void RequireSpace(int fd, std::uint64_t needed, std::uint64_t reclaimable,
                  const std::string& path) {
    struct statvfs system {};
    // Unknown room (or none counted, as on an unlimited tmpfs): the writes will tell.
    if (::fstatvfs(fd, &system) != 0 || system.f_blocks == 0)
        return;
    const std::uint64_t blocks = ::geteuid() == 0 ? system.f_bfree : system.f_bavail;
    if (blocks * system.f_frsize + reclaimable < needed)
        throw InOutErrorFor(ENOSPC, path);
}

// What the window grows by while it saves and a huge page, the margin Make keeps.
constexpr std::uint64_t kMemoryMargin = std::uint64_t{18} << 20;

// A file on tmpfs or ramfs lives in memory, charged to the writer's memory
// cgroup: past its limit the kernel kills the process rather than fail a
// write. Refused like a Make that does not fit, with std::bad_alloc.
void RequireMemoryForMemoryFile(int fd, std::uint64_t needed, std::uint64_t reclaimable) {
    struct statfs system {};
    if (::fstatfs(fd, &system) != 0 ||
        (system.f_type != TMPFS_MAGIC && system.f_type != RAMFS_MAGIC))
        return;
    const std::uint64_t growth = needed > reclaimable ? needed - reclaimable : 0;
    RequireMemory(growth + kMemoryMargin);
}

// Refuses a file larger than the process may write (ulimit -f), which would
// otherwise fail only at the limit, part-way through.
void RequireWithinFileSizeLimit(std::uint64_t size, const std::string& path) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        size > limit.rlim_cur)
        throw InOutErrorFor(EFBIG, path);
}

// What the hard block limits of the user and group quotas of the file on fd
// leave, where the file system reports them; nothing where none applies.
std::optional<std::uint64_t> QuotaRoom(int fd, uid_t user, gid_t group) {
    std::optional<std::uint64_t> room;
#ifdef SYS_quotactl_fd
    const std::pair<int, unsigned> quotas[] = {{USRQUOTA, user}, {GRPQUOTA, group}};
    for (const auto& [type, id] : quotas) {
        struct dqblk quota {};
        // Fails without quotas, or for an id the user may not ask about.
        if (::syscall(SYS_quotactl_fd, fd, QCMD(Q_GETQUOTA, type), id, &quota) != 0 ||
            (quota.dqb_valid & QIF_BLIMITS) == 0 || quota.dqb_bhardlimit == 0)
            continue;
        const std::uint64_t limit = quota.dqb_bhardlimit * QIF_DQBLKSIZE;
        const std::uint64_t left = limit > quota.dqb_curspace ? limit - quota.dqb_curspace : 0;
        room = std::min(room.value_or(left), left);
    }
#endif
    return room;
}

// Refuses a save the quota of the file's owner has no room for. Root is not
// held to quotas.
void RequireQuota(int fd, uid_t user, gid_t group, std::uint64_t needed, std::uint64_t reclaimable,
                  const std::string& path) {
    if (::geteuid() == 0)
        return;
    const std::optional<std::uint64_t> room = QuotaRoom(fd, user, group);
    if (room && *room + reclaimable < needed)
        throw InOutErrorFor(EDQUOT, path);
}

// Takes the blocks for size bytes from the file's start without changing a
// byte or its length, so nobody can take the room checked. Where the file
// system cannot reserve, the room check is all there is.
void Reserve(int fd, std::uint64_t size, const std::string& path) {
    if (size == 0)
        return;
    for (;;) {
        if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) == 0)
            return;
        if (errno == EOPNOTSUPP || errno == ENOSYS)
            return;
        if (errno != EINTR)
            throw InOutErrorFor(errno, path);
    }
}

// Linking an unnamed file by descriptor needs /proc, or root.
bool CanLinkUnnamed() {
    return ::access("/proc/self/fd", X_OK) == 0 || ::geteuid() == 0;
}

} // namespace

class TFileSave::TState {
  public:
    TState(const std::string& path, std::uint64_t totalSize, const TSaveOptions& options)
        : target_(FindSaveTarget(path)), totalSize_(totalSize), options_(options),
          calls_(options.Calls ? *options.Calls : kRealCalls) {
        switch (target_.Method) {
        case TSaveMethod::Stream:
            OpenStream();
            break;
        case TSaveMethod::InPlace:
            OpenInPlace(totalSize);
            break;
        case TSaveMethod::Replace:
            OpenTemporary(totalSize);
            break;
        }
    }

    ~TState() {
        if (!tempName_.empty())
            ::unlinkat(Folder(), tempName_.c_str(), 0);
    }

    TSaveMethod Method() const { return target_.Method; }

    void Write(std::string_view bytes) {
        if (target_.Method == TSaveMethod::InPlace && !changed_)
            BeginChange();
        RunRewriteStep(rewriting_, [&] {
            WriteAll(file_.Get(), bytes, calls_.Write, WaitRule(), target_.Path);
        });
    }

    void Commit() {
        if (target_.Method == TSaveMethod::Replace) {
            // The last moment a stop keeps the old file.
            ThrowIfStopped();
            CommitReplace();
            return;
        }
        if (target_.Method == TSaveMethod::InPlace) {
            if (!changed_)
                BeginChange();
            RestoreSetIdBits();
        }
        RunRewriteStep(rewriting_, [&] {
            if (target_.Method == TSaveMethod::InPlace && calls_.Sync(file_.Get()) != 0)
                throw InOutErrorFor(errno, target_.Path);
            if (const int error = file_.Close())
                throw InOutErrorFor(error, target_.Path);
        });
        hold_.reset();
    }

  private:
    const std::string& Path() const { return target_.Path; }
    int Folder() const { return target_.Folder.Get(); }

    // Once an in-place rewrite has changed the file, stops are held: the
    // file gets the whole table rather than a piece of one.
    TWaitRule WaitRule() const {
        if (changed_)
            return TWaitRule{options_.StallLimit, false, nullptr, options_.Written};
        return TWaitRule{options_.StallLimit, options_.Interruptible, options_.Cancel,
                         options_.Written};
    }

    void ThrowIfStopped() const { ThrowIfSaveStopped(options_); }

    // The first change to an in-place file: the length becomes the new one
    // (the reserved blocks stay), then the writes overwrite from the start.
    void BeginChange() {
        ThrowIfStopped();
        if (options_.Changing)
            options_.Changing->store(true);
        hold_.emplace();
        changed_ = true;
        if (::ftruncate(file_.Get(), static_cast<off_t>(totalSize_)) != 0)
            throw InOutErrorFor(errno, Path());
        rewriting_ = true;
    }

    void OpenStream() {
        // Without O_NONBLOCK a named pipe nobody reads would hang the window at
        // open; it stays on, so a reader that stops cannot hang it either.
        file_.Reset(OpenSaveTarget(target_, O_WRONLY | O_NONBLOCK));
        if (!file_.IsOpen()) {
            // A named pipe opens for writing only while a program reads it; a socket never.
            if (errno == ENXIO && !S_ISCHR(target_.Status.st_mode) &&
                !S_ISBLK(target_.Status.st_mode))
                throw EInOutError(TErrorKind::NoReader, ENXIO);
            throw InOutErrorFor(errno, Path());
        }
    }

    void OpenInPlace(std::uint64_t totalSize) {
        file_.Reset(OpenSaveTarget(target_, O_WRONLY | O_NONBLOCK));
        if (!file_.IsOpen())
            throw InOutErrorFor(errno, Path());
        EnsureNobodyWrites(file_.Get(), Path());
        struct stat status {};
        if (::fstat(file_.Get(), &status) != 0)
            throw InOutErrorFor(errno, Path());
        // Every limit before the first byte changes (BeginChange), then the room.
        const auto reclaimable = static_cast<std::uint64_t>(status.st_blocks) * 512;
        RequireSpace(file_.Get(), totalSize, reclaimable, Path());
        RequireMemoryForMemoryFile(file_.Get(), totalSize, reclaimable);
        RequireWithinFileSizeLimit(totalSize, Path());
        RequireQuota(file_.Get(), status.st_uid, status.st_gid, totalSize, reclaimable, Path());
        Reserve(file_.Get(), totalSize, Path());
        const int flags = ::fcntl(file_.Get(), F_GETFL);
        if (flags < 0 || ::fcntl(file_.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
            throw InOutErrorFor(errno, Path());
    }

    void OpenTemporary(std::uint64_t totalSize) {
        if (target_.FolderMissing)
            throw InOutErrorFor(ENOENT, Path());
        if (target_.Name.empty())
            throw InOutErrorOf(EINVAL);
        if (target_.Exists) {
            old_.Reset(OpenOld(target_));
            if (!old_.IsOpen())
                throw InOutErrorFor(errno, Path());
            EnsureNobodyWrites(old_.Get(), Path());
        }
        RequireSpace(Folder(), totalSize, 0, Path());
        RequireMemoryForMemoryFile(Folder(), totalSize, 0);
        RequireWithinFileSizeLimit(totalSize, Path());
        RequireQuota(Folder(), ::geteuid(), ::getegid(), totalSize, 0, Path());
        // A replacement stays private until it has the old file's access; a
        // new file is shaped by the umask and the folder's default ACL at once.
        const mode_t mode =
            target_.Exists ? 0600 : static_cast<mode_t>(options_.NewFileMode & 0777);
        if (options_.UnnamedTemporary && CanLinkUnnamed()) {
            file_.Reset(::openat(Folder(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
            if (file_.IsOpen()) {
                Reserve(file_.Get(), totalSize, Path());
                return;
            }
            if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
                throw InOutErrorFor(errno, Path());
        }
        tempName_ = CreateNamed(mode);
        Reserve(file_.Get(), totalSize, Path());
    }

    // A write by an ordinary user clears the set-id bits; the file's owner
    // (or root) sets them again, as a replaced file keeps them.
    void RestoreSetIdBits() {
        const mode_t mode = target_.Status.st_mode & 07777;
        if ((mode & 06000) == 0 || (target_.Status.st_uid != ::geteuid() && ::geteuid() != 0))
            return;
        if (::fchmod(file_.Get(), mode) != 0)
            throw InOutErrorFor(errno, Path());
    }

    // Opens a new file of a fresh name in the folder.
    std::string CreateNamed(mode_t mode) {
        for (int attempt = 1;; ++attempt) {
            std::string name = TempName();
            file_.Reset(::openat(Folder(), name.c_str(),
                                 O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, mode));
            if (file_.IsOpen())
                return name;
            if (errno != EEXIST || attempt == kMaxTempAttempts)
                throw InOutErrorFor(errno, Path());
        }
    }

    // Gives the unnamed file a name in the folder; false when it is taken.
    bool LinkUnnamed(const std::string& name) {
        const std::string self = "/proc/self/fd/" + std::to_string(file_.Get());
        if (::linkat(AT_FDCWD, self.c_str(), Folder(), name.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        if (errno == ENOENT &&
            ::linkat(file_.Get(), "", Folder(), name.c_str(), AT_EMPTY_PATH) == 0)
            return true;
        if (errno == EEXIST)
            return false;
        throw InOutErrorFor(errno, Path());
    }

    void CommitReplace() {
        if (target_.Exists)
            KeepMetadata(old_.Get(), target_.Status, file_.Get(), Path());
        if (calls_.Sync(file_.Get()) != 0)
            throw InOutErrorFor(errno, Path());
        if (tempName_.empty()) {
            if (!target_.Exists) {
                // Nothing to replace: the file appears whole under its name.
                if (!LinkUnnamed(target_.Name))
                    throw InOutErrorFor(EEXIST, Path());
                Finish();
                return;
            }
            // No call replaces a name with an unnamed file; its name exists
            // only between these two calls.
            for (int attempt = 1; tempName_.empty(); ++attempt) {
                std::string name = TempName();
                if (LinkUnnamed(name))
                    tempName_ = std::move(name);
                else if (attempt == kMaxTempAttempts)
                    throw InOutErrorFor(EEXIST, Path());
            }
        }
        if (const int error = file_.Close())
            throw InOutErrorFor(error, Path());
        if (::renameat(Folder(), tempName_.c_str(), Folder(), target_.Name.c_str()) != 0)
            throw InOutErrorFor(errno, Path());
        tempName_.clear();
        Finish();
    }

    // The table is in place; making the folder durable is all that is left,
    // and a folder that cannot be read or synced does not undo the save.
    void Finish() {
        file_.Reset(-1);
        TDescriptor folder(::openat(Folder(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (folder.IsOpen())
            calls_.Sync(folder.Get());
    }

    TSaveTarget target_;
    std::uint64_t totalSize_;
    TSaveOptions options_;
    const TSaveCalls& calls_;
    // From an in-place rewrite's first change until it ends, whole or failed.
    std::optional<TEndingHold> hold_;
    // An in-place rewrite has begun to change the file.
    bool changed_ = false;
    // ... and has changed it: the old table is gone.
    bool rewriting_ = false;
    TDescriptor old_;
    TDescriptor file_;
    // The named temporary file while it exists.
    std::string tempName_;
};

TFileSave::TFileSave(const std::filesystem::path& path, std::uint64_t totalSize,
                     const TSaveOptions& options)
    : state_(std::make_unique<TState>(path.native(), totalSize, options)) {}

TFileSave::~TFileSave() = default;

TSaveMethod TFileSave::Method() const {
    return state_->Method();
}

void TFileSave::Write(std::string_view bytes) {
    state_->Write(bytes);
}

void TFileSave::Commit() {
    state_->Commit();
}

TSaveTargetKind FindSaveTargetKind(const std::filesystem::path& path) {
    const TSaveTarget target = FindSaveTarget(path.native());
    if (!target.Exists)
        return TSaveTargetKind::New;
    return target.Method == TSaveMethod::Stream ? TSaveTargetKind::Stream : TSaveTargetKind::File;
}

} // namespace zelbo
