#include "platform/FileSave.h"

#include "platform/posix/Descriptor.h"
#include "platform/posix/KeptMetadata.h"
#include "platform/posix/PathParts.h"
#include "platform/posix/PosixError.h"
#include "platform/posix/SaveCalls.h"
#include "platform/posix/SaveTarget.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/statvfs.h>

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
int OpenOld(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0 || errno != EACCES)
        return fd;
    return ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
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

// Linking an unnamed file by descriptor needs /proc, or root.
bool CanLinkUnnamed() {
    return ::access("/proc/self/fd", X_OK) == 0 || ::geteuid() == 0;
}

} // namespace

class TFileSave::TState {
  public:
    TState(const std::string& path, std::uint64_t totalSize, const TSaveOptions& options)
        : Target_(FindSaveTarget(path)), Options_(options),
          Calls_(options.Calls ? *options.Calls : kRealCalls) {
        switch (Target_.Method) {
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
        if (!TempName_.empty())
            ::unlinkat(Folder_.Get(), TempName_.c_str(), 0);
    }

    TSaveMethod Method() const { return Target_.Method; }

    void Write(std::string_view bytes) {
        WriteAll(File_.Get(), bytes, Calls_.Write, TWaitRule{Options_.StallLimit, false},
                 Target_.Path);
    }

    void Commit() {
        if (Target_.Method == TSaveMethod::Replace) {
            CommitReplace();
            return;
        }
        if (Target_.Method == TSaveMethod::InPlace) {
            RestoreSetIdBits();
            if (Calls_.Sync(File_.Get()) != 0)
                throw InOutErrorFor(errno, Target_.Path);
        }
        if (const int error = File_.Close())
            throw InOutErrorFor(error, Target_.Path);
    }

  private:
    const std::string& Path() const { return Target_.Path; }

    void OpenStream() {
        // Without O_NONBLOCK a named pipe nobody reads would hang the window at
        // open; it stays on, so a reader that stops cannot hang it either.
        File_.Reset(::open(Path().c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
        if (!File_.IsOpen())
            throw InOutErrorFor(errno, Path());
    }

    void OpenInPlace(std::uint64_t totalSize) {
        File_.Reset(::open(Path().c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
        if (!File_.IsOpen())
            throw InOutErrorFor(errno, Path());
        EnsureNobodyWrites(File_.Get(), Path());
        struct stat status {};
        if (::fstat(File_.Get(), &status) != 0)
            throw InOutErrorFor(errno, Path());
        RequireSpace(File_.Get(), totalSize, static_cast<std::uint64_t>(status.st_blocks) * 512,
                     Path());
        const int flags = ::fcntl(File_.Get(), F_GETFL);
        if (flags < 0 || ::fcntl(File_.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0 ||
            ::ftruncate(File_.Get(), 0) != 0)
            throw InOutErrorFor(errno, Path());
    }

    void OpenTemporary(std::uint64_t totalSize) {
        Name_ = NameOf(Path());
        if (Name_.empty())
            throw InOutErrorOf(EINVAL);
        // O_PATH: a folder the user may write but not read (a drop box) still takes the file.
        Folder_.Reset(::open(FolderOf(Path()).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!Folder_.IsOpen())
            throw InOutErrorFor(errno, Path());
        if (Target_.Exists) {
            Old_.Reset(OpenOld(Path()));
            if (!Old_.IsOpen())
                throw InOutErrorFor(errno, Path());
            EnsureNobodyWrites(Old_.Get(), Path());
        }
        RequireSpace(Folder_.Get(), totalSize, 0, Path());
        // A replacement stays private until it has the old file's access; a
        // new file is shaped by the umask and the folder's default ACL at once.
        const mode_t mode = Target_.Exists ? 0600 : 0666;
        if (Options_.UnnamedTemporary && CanLinkUnnamed()) {
            File_.Reset(::openat(Folder_.Get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
            if (File_.IsOpen())
                return;
            if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
                throw InOutErrorFor(errno, Path());
        }
        TempName_ = CreateNamed(mode);
    }

    // A write by an ordinary user clears the set-id bits; the file's owner
    // (or root) sets them again, as a replaced file keeps them.
    void RestoreSetIdBits() {
        const mode_t mode = Target_.Status.st_mode & 07777;
        if ((mode & 06000) == 0 || (Target_.Status.st_uid != ::geteuid() && ::geteuid() != 0))
            return;
        if (::fchmod(File_.Get(), mode) != 0)
            throw InOutErrorFor(errno, Path());
    }

    // Opens a new file of a fresh name in the folder.
    std::string CreateNamed(mode_t mode) {
        for (int attempt = 1;; ++attempt) {
            std::string name = TempName();
            File_.Reset(::openat(Folder_.Get(), name.c_str(),
                                 O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, mode));
            if (File_.IsOpen())
                return name;
            if (errno != EEXIST || attempt == kMaxTempAttempts)
                throw InOutErrorFor(errno, Path());
        }
    }

    // Gives the unnamed file a name in the folder; false when it is taken.
    bool LinkUnnamed(const std::string& name) {
        const std::string self = "/proc/self/fd/" + std::to_string(File_.Get());
        if (::linkat(AT_FDCWD, self.c_str(), Folder_.Get(), name.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        if (errno == ENOENT &&
            ::linkat(File_.Get(), "", Folder_.Get(), name.c_str(), AT_EMPTY_PATH) == 0)
            return true;
        if (errno == EEXIST)
            return false;
        throw InOutErrorFor(errno, Path());
    }

    void CommitReplace() {
        if (Target_.Exists)
            KeepMetadata(Old_.Get(), Target_.Status, File_.Get(), Path());
        if (Calls_.Sync(File_.Get()) != 0)
            throw InOutErrorFor(errno, Path());
        if (TempName_.empty()) {
            if (!Target_.Exists) {
                // Nothing to replace: the file appears whole under its name.
                if (!LinkUnnamed(Name_))
                    throw InOutErrorFor(EEXIST, Path());
                Finish();
                return;
            }
            // No call replaces a name with an unnamed file; its name exists
            // only between these two calls.
            for (int attempt = 1; TempName_.empty(); ++attempt) {
                std::string name = TempName();
                if (LinkUnnamed(name))
                    TempName_ = std::move(name);
                else if (attempt == kMaxTempAttempts)
                    throw InOutErrorFor(EEXIST, Path());
            }
        }
        if (const int error = File_.Close())
            throw InOutErrorFor(error, Path());
        if (::renameat(Folder_.Get(), TempName_.c_str(), Folder_.Get(), Name_.c_str()) != 0)
            throw InOutErrorFor(errno, Path());
        TempName_.clear();
        Finish();
    }

    // The table is in place; making the folder durable is all that is left,
    // and a folder that cannot be read or synced does not undo the save.
    void Finish() {
        File_.Reset(-1);
        TDescriptor folder(::open(FolderOf(Path()).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (folder.IsOpen())
            Calls_.Sync(folder.Get());
    }

    TSaveTarget Target_;
    TSaveOptions Options_;
    const TSaveCalls& Calls_;
    std::string Name_;
    TDescriptor Folder_;
    TDescriptor Old_;
    TDescriptor File_;
    // The named temporary file while it exists.
    std::string TempName_;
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

void WriteFileContent(const std::filesystem::path& path, std::string_view content,
                      const TSaveOptions& options) {
    TFileSave save(path, content.size(), options);
    save.Write(content);
    save.Commit();
}

TSaveTargetKind FindSaveTargetKind(const std::filesystem::path& path) {
    const TSaveTarget target = FindSaveTarget(path.native());
    if (!target.Exists)
        return TSaveTargetKind::New;
    return target.Method == TSaveMethod::Stream ? TSaveTargetKind::Stream : TSaveTargetKind::File;
}

} // namespace zelbo
