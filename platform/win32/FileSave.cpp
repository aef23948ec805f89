#include "platform/FileSave.h"

#include "platform/Interrupts.h"
#include "platform/RewriteFailure.h"

#include "platform/win32/Handle.h"
#include "platform/win32/SaveCalls.h"
#include "platform/win32/WinError.h"

#include <windows.h>

#include <aclapi.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace zelbo {

namespace {

constexpr int kMaxTempAttempts = 100;
constexpr DWORD kMaxWrite = DWORD{1} << 30;
// Each Ctrl+C cancels one write; a held stop makes it again this often.
constexpr int kMaxAbortedWrites = 16;
// A stream's wait for its reader covers one piece, so a reader that keeps
// taking bytes, however slowly, never counts as stalled: pieces no larger
// than a pipe's buffer end each time the reader has taken some.
constexpr DWORD kMaxStreamPiece = DWORD{64} << 10;
constexpr DWORD kMinStreamPiece = DWORD{4} << 10;
// How often a write waiting for a slow reader looks for a stop.
constexpr std::int64_t kStopPollMs = 100;

const TSaveCalls kRealCalls{};

[[noreturn]] void ThrowCode(DWORD code) {
    throw InOutErrorOf(static_cast<int>(code));
}

[[noreturn]] void ThrowLast() {
    throw LastInOutError();
}

std::wstring TempName() {
    std::random_device device;
    const std::uint64_t value = (std::uint64_t{device()} << 32) | device();
    wchar_t name[32];
    std::swprintf(name, 32, L".zelbo-%012llx.tmp",
                  static_cast<unsigned long long>(value & 0xffffffffffffULL));
    return name;
}

std::wstring FullPath(const std::wstring& path) {
    const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        ThrowLast();
    std::wstring full(size, L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size)
        ThrowLast();
    full.resize(length);
    return full;
}

// The path of an open file, links and junctions resolved.
std::wstring FinalPath(HANDLE file) {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetFinalPathNameByHandleW(file, path.data(),
                                                       static_cast<DWORD>(path.size()),
                                                       FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0)
            ThrowLast();
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(length + 1);
    }
}

std::wstring FolderOf(const std::wstring& path) {
    const auto slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring(L".") : path.substr(0, slash + 1);
}

// Named pipes, consoles, NUL and the other devices: "\\.\NAME", as
// GetFullPathNameW also writes the old device names (NUL, CON, COM1).
bool IsDevicePath(const std::wstring& full) {
    return full.starts_with(L"\\\\.\\") && !full.starts_with(L"\\\\.\\UNC\\");
}

struct TTarget {
    // The file that gets the table, at the end of any links.
    std::wstring Path;
    bool Exists = false;
    TSaveMethod Method = TSaveMethod::Replace;
    // Bytes the file takes now, which saving it in place gives back.
    std::uint64_t Size = 0;
    // What the replacement takes over from the old file.
    DWORD Attributes = 0;
    FILETIME Created{};
};

// NTFS and FAT hold names of at most 255 UTF-16 units; a longer one is a bad
// name, not a missing file.
void RequireShortComponents(const std::wstring& path) {
    std::size_t start = 0;
    while (start <= path.size()) {
        const auto end = std::min(path.find_first_of(L"\\/", start), path.size());
        if (end - start > 255)
            ThrowCode(ERROR_FILENAME_EXCED_RANGE);
        start = end + 1;
    }
}

TTarget FindTarget(const std::wstring& path) {
    TTarget target;
    target.Path = FullPath(path);
    if (IsDevicePath(target.Path)) {
        target.Exists = true;
        target.Method = TSaveMethod::Stream;
        return target;
    }
    RequireShortComponents(target.Path);
    // Only the file's attributes: no access others' share modes could refuse.
    const THandle file(CreateFileW(target.Path.c_str(), FILE_READ_ATTRIBUTES,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file.IsOpen()) {
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND)
            ThrowCode(error);
        return target;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file.Get(), &info))
        ThrowLast();
    // A folder of that name is no file; creating one there is refused.
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        ThrowCode(ERROR_ACCESS_DENIED);
    // Windows refuses to write a read-only file, whoever asks.
    if (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
        ThrowCode(ERROR_ACCESS_DENIED);
    target.Exists = true;
    target.Attributes = info.dwFileAttributes;
    target.Created = info.ftCreationTime;
    target.Path = FinalPath(file.Get());
    target.Size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
    // Replacing one name of a file with other hard links would part it from them.
    if (info.nNumberOfLinks > 1)
        target.Method = TSaveMethod::InPlace;
    return target;
}

// The old file, held while the table is written: others may read it, not
// write it. Refused for a read-only file (access denied) and for one another
// program holds (sharing violation, 32).
HANDLE OpenOld(const std::wstring& path, DWORD extraAccess) {
    return CreateFileW(path.c_str(), GENERIC_WRITE | extraAccess, FILE_SHARE_READ, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Refuses a save the volume has no room for before anything is written.
// reclaimable counts the bytes the old file gives back when truncated.
void RequireSpace(const TSaveCalls& calls, const std::wstring& folder, std::uint64_t needed,
                  std::uint64_t reclaimable) {
    ULARGE_INTEGER free{};
    // Unknown room: the writes will tell.
    if (!calls.FreeSpace(folder.c_str(), &free, nullptr, nullptr))
        return;
    if (free.QuadPart + reclaimable < needed)
        ThrowCode(ERROR_DISK_FULL);
}

// Makes the room for size bytes the file's own, leaving its length and bytes
// as they are, so another program filling the disk meanwhile cannot make the
// save fail half-way. A file system that cannot reserve leaves the room
// check alone; one that has no room refuses the save now.
void Reserve(const TSaveCalls& calls, HANDLE file, std::uint64_t size) {
    FILE_ALLOCATION_INFO allocation{};
    allocation.AllocationSize.QuadPart = static_cast<LONGLONG>(size);
    if (calls.Reserve(file, FileAllocationInfo, &allocation, sizeof allocation))
        return;
    const DWORD error = GetLastError();
    switch (error) {
    case ERROR_INVALID_FUNCTION:
    case ERROR_NOT_SUPPORTED:
    case ERROR_INVALID_PARAMETER:
    case ERROR_CALL_NOT_IMPLEMENTED:
        return;
    default:
        ThrowCode(error);
    }
}

// The access list of the old file, for a new file that nobody the old one
// excluded may open, from the moment it exists.
class TKeptAccess {
  public:
    // False when the old file's access list cannot be read.
    bool Read(HANDLE old) {
        PACL dacl = nullptr;
        if (GetSecurityInfo(old, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                            &dacl, nullptr, &source_) != ERROR_SUCCESS)
            return false;
        SECURITY_DESCRIPTOR_CONTROL control = 0;
        DWORD revision = 0;
        GetSecurityDescriptorControl(source_, &control, &revision);
        if (!InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION) ||
            !SetSecurityDescriptorDacl(&descriptor_, (control & SE_DACL_PRESENT) != 0, dacl,
                                       FALSE))
            return false;
        // An access list that inherits nothing from its folder stays so.
        SetSecurityDescriptorControl(&descriptor_, SE_DACL_PROTECTED,
                                     control & SE_DACL_PROTECTED);
        attributes_.nLength = sizeof attributes_;
        attributes_.lpSecurityDescriptor = &descriptor_;
        attributes_.bInheritHandle = FALSE;
        return true;
    }
    ~TKeptAccess() {
        if (source_)
            LocalFree(source_);
    }
    SECURITY_ATTRIBUTES* Attributes() { return &attributes_; }

  private:
    PSECURITY_DESCRIPTOR source_ = nullptr;
    SECURITY_DESCRIPTOR descriptor_{};
    SECURITY_ATTRIBUTES attributes_{};
};

void SetDeleteOnClose(HANDLE file, bool remove) {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = remove ? TRUE : FALSE;
    SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition);
}

} // namespace

class TFileSave::TState {
  public:
    TState(const std::wstring& path, std::uint64_t totalSize, const TSaveOptions& options)
        : target_(FindTarget(path)), options_(options),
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
        // Closing the temporary file deletes it; the name goes too, should
        // the system not have honoured that.
        file_.Reset();
        if (!tempPath_.empty())
            DeleteFileW(tempPath_.c_str());
    }

    TSaveMethod Method() const { return target_.Method; }

    void Write(std::string_view bytes) {
        if (target_.Method == TSaveMethod::InPlace && !changed_)
            BeginChange();
        RunRewriteStep(rewriting_, [&] {
            while (!bytes.empty()) {
                // Also after a short write; once an in-place rewrite has begun the
                // stop waits for the end.
                if (!changed_)
                    ThrowIfStopped();
                const DWORD part =
                    static_cast<DWORD>(std::min<std::size_t>(bytes.size(), maxPiece_));
                const DWORD written = target_.Method == TSaveMethod::Stream
                                          ? WriteStream(bytes.data(), part)
                                          : WriteFileOnce(bytes.data(), part);
                // A write that takes nothing would loop for ever.
                if (written == 0)
                    ThrowCode(ERROR_WRITE_FAULT);
                bytes.remove_prefix(written);
                if (options_.Written)
                    options_.Written->fetch_add(written, std::memory_order_relaxed);
            }
        });
    }

    void Commit() {
        if (target_.Method == TSaveMethod::Replace) {
            CommitReplace();
            return;
        }
        if (target_.Method == TSaveMethod::InPlace && !changed_)
            BeginChange();
        RunRewriteStep(rewriting_, [&] {
            if (target_.Method == TSaveMethod::InPlace && !calls_.Flush(file_.Get()))
                ThrowLast();
            if (!file_.Close())
                ThrowLast();
        });
    }

  private:
    void ThrowIfStopped() const { ThrowIfSaveStopped(options_); }

    // The first change to an in-place file: the length becomes the new one
    // (its room was reserved at open), then the writes overwrite from the
    // start. From here on a stop is held, so the file gets the whole table.
    void BeginChange() {
        ThrowIfStopped();
        if (options_.Changing)
            options_.Changing->store(true);
        changed_ = true;
        LARGE_INTEGER end{};
        end.QuadPart = static_cast<LONGLONG>(totalSize_);
        if (!SetFilePointerEx(file_.Get(), end, nullptr, FILE_BEGIN) || !SetEndOfFile(file_.Get()) ||
            !SetFilePointerEx(file_.Get(), LARGE_INTEGER{}, nullptr, FILE_BEGIN))
            ThrowLast();
        rewriting_ = true;
    }

    void OpenStream() {
        file_.Reset(CreateFileW(target_.Path.c_str(), GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_OVERLAPPED, nullptr));
        if (!file_.IsOpen())
            ThrowLast();
        event_.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        if (!event_.IsOpen())
            ThrowLast();
        maxPiece_ = kMaxStreamPiece;
        // The pipe's server reads from its inbound buffer.
        DWORD flags = 0;
        DWORD outbound = 0;
        DWORD inbound = 0;
        if (GetNamedPipeInfo(file_.Get(), &flags, &outbound, &inbound, nullptr))
            maxPiece_ = std::clamp(inbound, kMinStreamPiece, kMaxStreamPiece);
    }

    void OpenInPlace(std::uint64_t totalSize) {
        file_.Reset(OpenOld(target_.Path, 0));
        if (!file_.IsOpen())
            ThrowLast();
        // Every limit before the first byte changes (BeginChange), then the
        // room for the new table.
        RequireSpace(calls_, FolderOf(target_.Path), totalSize, target_.Size);
        totalSize_ = totalSize;
        Reserve(calls_, file_.Get(), std::max<std::uint64_t>(totalSize, target_.Size));
    }

    void OpenTemporary(std::uint64_t totalSize) {
        const std::wstring folder = FolderOf(target_.Path);
        TKeptAccess access;
        if (target_.Exists) {
            old_.Reset(OpenOld(target_.Path, READ_CONTROL));
            if (!old_.IsOpen()) {
                const DWORD error = GetLastError();
                // Allowed to write the file but not to read its access list:
                // no new file could be given it, so the file itself is written.
                if (error == ERROR_ACCESS_DENIED && ReopenInPlace(totalSize))
                    return;
                ThrowCode(error);
            }
            if (!access.Read(old_.Get())) {
                old_.Reset();
                target_.Method = TSaveMethod::InPlace;
                OpenInPlace(totalSize);
                return;
            }
        }
        RequireSpace(calls_, folder, totalSize, 0);
        for (int attempt = 1;; ++attempt) {
            std::wstring temp = folder + TempName();
            // Nobody shares the file while it is written; a new file gets what
            // a new file of the user gets in that folder.
            file_.Reset(CreateFileW(temp.c_str(), GENERIC_WRITE | DELETE, 0,
                                    target_.Exists ? access.Attributes() : nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
            if (file_.IsOpen()) {
                tempPath_ = std::move(temp);
                break;
            }
            const DWORD error = GetLastError();
            if (error == ERROR_ACCESS_DENIED && target_.Exists) {
                // A folder the user may not write: the old file in place.
                old_.Reset();
                target_.Method = TSaveMethod::InPlace;
                OpenInPlace(totalSize);
                return;
            }
            if ((error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) ||
                attempt == kMaxTempAttempts)
                ThrowCode(error);
        }
        // Should the process end before Commit, the system removes the file.
        SetDeleteOnClose(file_.Get(), true);
        Reserve(calls_, file_.Get(), totalSize);
    }

    bool ReopenInPlace(std::uint64_t totalSize) {
        const THandle probe(OpenOld(target_.Path, 0));
        if (!probe.IsOpen())
            return false;
        target_.Method = TSaveMethod::InPlace;
        OpenInPlace(totalSize);
        return true;
    }

    DWORD WriteFileOnce(const char* data, DWORD size) {
        for (int aborted = 0;; ++aborted) {
            DWORD written = 0;
            if (calls_.Write(file_.Get(), data, size, &written, nullptr))
                return written;
            const DWORD error = GetLastError();
            // Ctrl+C cancels the write it comes during (platform/win32/Interrupts.cpp):
            // the stop ends the save, or, held, the write is made again.
            if (error == ERROR_OPERATION_ABORTED) {
                if (!changed_)
                    ThrowIfStopped();
                else if (InterruptCame() && aborted < kMaxAbortedWrites)
                    continue;
            }
            ThrowCode(error);
        }
    }

    bool InterruptCame() const {
        if (!options_.Interruptible)
            return false;
        try {
            ThrowIfInterrupted();
            return false;
        } catch (const EInterrupted&) {
            return true;
        }
    }

    // A pipe's reader that takes nothing for the stall limit ends the save.
    DWORD WriteStream(const char* data, DWORD size) {
        OVERLAPPED overlapped{};
        overlapped.hEvent = event_.Get();
        ResetEvent(event_.Get());
        DWORD written = 0;
        if (calls_.Write(file_.Get(), data, size, &written, &overlapped))
            return written;
        if (GetLastError() != ERROR_IO_PENDING)
            ThrowLast();
        // The wait wakes every kStopPollMs to hear a stop, which sets a flag
        // and sends nothing.
        std::int64_t left = std::max<std::int64_t>(options_.StallLimit.count(), 0);
        for (;;) {
            const DWORD slice = static_cast<DWORD>(std::min<std::int64_t>(left, kStopPollMs));
            if (WaitForSingleObject(event_.Get(), slice) != WAIT_TIMEOUT)
                break;
            left -= slice;
            try {
                ThrowIfStopped();
                if (left <= 0)
                    throw EInOutError(TErrorKind::Stalled, ERROR_TIMEOUT);
            } catch (...) {
                // The write must be over before its OVERLAPPED goes.
                CancelIoEx(file_.Get(), &overlapped);
                GetOverlappedResult(file_.Get(), &overlapped, &written, TRUE);
                throw;
            }
        }
        if (!GetOverlappedResult(file_.Get(), &overlapped, &written, TRUE))
            ThrowLast();
        return written;
    }

    // ReplaceFileW keeps the old file's attributes and creation time on
    // Windows; set on the replacement too, they survive any implementation.
    void KeepAttributes() {
        FILE_BASIC_INFO basic{};
        basic.CreationTime.LowPart = target_.Created.dwLowDateTime;
        basic.CreationTime.HighPart = static_cast<LONG>(target_.Created.dwHighDateTime);
        basic.FileAttributes = target_.Attributes ? target_.Attributes : FILE_ATTRIBUTE_NORMAL;
        SetFileInformationByHandle(file_.Get(), FileBasicInfo, &basic, sizeof basic);
    }

    void CommitReplace() {
        if (target_.Exists)
            KeepAttributes();
        if (!calls_.Flush(file_.Get()))
            ThrowLast();
        SetDeleteOnClose(file_.Get(), false);
        if (!file_.Close())
            ThrowLast();
        // Holding the old file would stop it being replaced.
        old_.Reset();
        const BOOL done =
            target_.Exists
                // Keeps the old file's attributes, access list and creation time.
                ? ReplaceFileW(target_.Path.c_str(), tempPath_.c_str(), nullptr,
                               REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)
                : MoveFileExW(tempPath_.c_str(), target_.Path.c_str(), MOVEFILE_WRITE_THROUGH);
        if (!done)
            ThrowLast();
        tempPath_.clear();
    }

    TTarget target_;
    TSaveOptions options_;
    // The new length, for an in-place rewrite.
    std::uint64_t totalSize_ = 0;
    // An in-place rewrite has changed the file.
    bool changed_ = false;
    // ... and its length: the old table is gone.
    bool rewriting_ = false;
    // The most one WriteFile is given.
    DWORD maxPiece_ = kMaxWrite;
    const TSaveCalls& calls_;
    THandle old_;
    THandle file_;
    THandle event_{nullptr};
    // The temporary file while it exists.
    std::wstring tempPath_;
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
    const TTarget target = FindTarget(path.native());
    if (!target.Exists)
        return TSaveTargetKind::New;
    if (target.Method == TSaveMethod::Stream)
        return TSaveTargetKind::Stream;
    const THandle file(OpenOld(target.Path, 0));
    if (!file.IsOpen())
        ThrowLast();
    return TSaveTargetKind::File;
}

} // namespace zelbo
