#include "delivery/FileWriter.h"

#include "delivery/InOutError.h"
#include "delivery/PathParts.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace zelbo {

namespace {

// The most links Linux itself follows in one lookup.
constexpr int kMaxLinkHops = 40;
constexpr int kMaxTempAttempts = 100;

class TDescriptor {
  public:
    explicit TDescriptor(int fd) : Fd_(fd) {}
    ~TDescriptor() {
        if (Fd_ >= 0)
            ::close(Fd_);
    }
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;

    int Get() const { return Fd_; }
    bool IsOpen() const { return Fd_ >= 0; }

    // Closes now and returns the error number, 0 on success.
    int Close() {
        const int fd = Fd_;
        Fd_ = -1;
        // Linux releases the descriptor even when close is interrupted.
        return ::close(fd) == 0 || errno == EINTR ? 0 : errno;
    }

  private:
    int Fd_;
};

// Removes the temporary file unless it has been renamed into place.
class TTempFile {
  public:
    explicit TTempFile(int folderFd) : FolderFd_(folderFd) {}
    ~TTempFile() {
        if (!Name_.empty())
            ::unlinkat(FolderFd_, Name_.c_str(), 0);
    }
    TTempFile(const TTempFile&) = delete;
    TTempFile& operator=(const TTempFile&) = delete;

    void Created(std::string name) { Name_ = std::move(name); }
    const std::string& Name() const { return Name_; }
    void Committed() { Name_.clear(); }

  private:
    int FolderFd_;
    std::string Name_;
};

struct TTarget {
    std::string Path;
    bool Exists = false;
    struct stat Status {};
};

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
TTarget FindTarget(std::string path) {
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        TTarget target{path};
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

void WriteAll(int fd, std::string_view content, TWriteCall writeCall, const std::string& path) {
    while (!content.empty()) {
        const ssize_t written = writeCall(fd, content.data(), content.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            throw InOutErrorFor(errno, path);
        }
        // A write that takes nothing would loop forever.
        if (written == 0)
            throw InOutErrorFor(EIO, path);
        content.remove_prefix(static_cast<std::size_t>(written));
    }
}

std::string TempName() {
    std::random_device device;
    const std::uint64_t value = (std::uint64_t{device()} << 32) | device();
    char name[32];
    std::snprintf(name, sizeof name, ".zelbo-%012llx.tmp",
                  static_cast<unsigned long long>(value & 0xffffffffffffULL));
    return name;
}

// Opens a new file of a fresh name in the folder and registers it with temp.
int CreateTemp(int folderFd, TTempFile& temp, const std::string& path) {
    for (int attempt = 1;; ++attempt) {
        const std::string name = TempName();
        // Mode 0666 lets the umask and a default ACL shape the file as for any new one.
        const int fd = ::openat(folderFd, name.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
        if (fd >= 0) {
            temp.Created(name);
            return fd;
        }
        if (errno != EEXIST || attempt == kMaxTempAttempts)
            throw InOutErrorFor(errno, path);
    }
}

void WriteInPlace(const std::string& path, std::string_view content, TWriteCall writeCall) {
    // Without O_NONBLOCK a named pipe nobody reads would hang the window at open.
    TDescriptor file(::open(path.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!file.IsOpen())
        throw InOutErrorFor(errno, path);
    const int flags = ::fcntl(file.Get(), F_GETFL);
    if (flags < 0 || ::fcntl(file.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        throw InOutErrorFor(errno, path);
    WriteAll(file.Get(), content, writeCall, path);
    if (const int error = file.Close())
        throw InOutErrorFor(error, path);
}

void KeepOwnerAndMode(int fd, const struct stat& old, const std::string& path) {
    // Only root may give a file away; others keep the new file as their own.
    if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid()) &&
        ::fchown(fd, old.st_uid, old.st_gid) != 0 && errno != EPERM)
        throw InOutErrorFor(errno, path);
    // After fchown, which clears the set-id bits.
    if (::fchmod(fd, old.st_mode & 07777) != 0)
        throw InOutErrorFor(errno, path);
}

// A program that holds a write lock on the file is writing it; replacing the
// file under it would throw its work away. Readers' locks do not stop us.
void EnsureNobodyWrites(const std::string& path) {
    TDescriptor file(::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    // A file we may not read can still be replaced; the lock is then unknown.
    if (!file.IsOpen())
        return;
    if (::flock(file.Get(), LOCK_SH | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK)
            throw InOutErrorFor(EWOULDBLOCK, path);
        return;
    }
    struct flock probe {};
    probe.l_type = F_RDLCK;
    probe.l_whence = SEEK_SET;
    if (::fcntl(file.Get(), F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK)
        throw InOutErrorFor(EWOULDBLOCK, path);
}

void Replace(const TTarget& target, std::string_view content, TWriteCall writeCall) {
    const std::string& path = target.Path;
    const std::string name = NameOf(path);
    if (name.empty())
        throw EInOutError(EINVAL, InOutErrorText(EINVAL));

    TDescriptor folder(::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.IsOpen())
        throw InOutErrorFor(errno, path);

    if (target.Exists)
        EnsureNobodyWrites(path);
    TTempFile temp(folder.Get());
    TDescriptor file(CreateTemp(folder.Get(), temp, path));
    if (target.Exists)
        KeepOwnerAndMode(file.Get(), target.Status, path);
    WriteAll(file.Get(), content, writeCall, path);
    if (::fsync(file.Get()) != 0)
        throw InOutErrorFor(errno, path);
    if (const int error = file.Close())
        throw InOutErrorFor(error, path);
    if (::renameat(folder.Get(), temp.Name().c_str(), folder.Get(), name.c_str()) != 0)
        throw InOutErrorFor(errno, path);
    temp.Committed();
    // Makes the rename itself durable; some file systems cannot sync a folder.
    if (::fsync(folder.Get()) != 0 && errno != EINVAL)
        throw InOutErrorFor(errno, path);
}

} // namespace

void WriteFileContent(const std::string& path, std::string_view content, TWriteCall writeCall) {
    const TTarget target = FindTarget(path);
    if (target.Exists && S_ISDIR(target.Status.st_mode))
        throw InOutErrorFor(EISDIR, path);
    if (target.Exists && !S_ISREG(target.Status.st_mode))
        WriteInPlace(target.Path, content, writeCall);
    else
        Replace(target, content, writeCall);
}

} // namespace zelbo
