// The Windows system operations of a save (platform/SaveSystem.h): Win32
// calls and their errors only; the save's lifecycle is platform/FileSave.cpp's.
#include "platform/SaveSystem.h"

#include "platform/InterruptFlag.h"

#include "platform/win32/Handle.h"
#include "platform/win32/SaveCalls.h"
#include "platform/win32/SaveTarget.h"
#include "platform/win32/WinError.h"

#include <windows.h>

#include <aclapi.h>

#include <algorithm>
#include <string>
#include <vector>

namespace zelbo {

namespace {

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

// Makes the room for size bytes the file's own, leaving its length and bytes
// as they are, so another program filling the disk meanwhile cannot make the
// save fail half-way. A file system that cannot reserve leaves the room
// check alone; one that has no room refuses the save now.
void ReserveRoom(const TSaveCalls& calls, HANDLE file, std::uint64_t size,
                 const std::wstring& path) {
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
        ThrowCode(error, TInOutOperation::Reserve, path);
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

struct TSaveSystem::TData {
    TData(TTarget target, const TSaveCalls& calls) : Target(std::move(target)), Calls(calls) {}

    TTarget Target;
    const TSaveCalls& Calls;
    // A stream's overlapped writes wait on it.
    THandle Event{nullptr};
    // The old file's access list, which a replacement has from its creation.
    TKeptAccess Access;
    THandle File;
    THandle Old;
    // The most one WriteFile is given.
    DWORD MaxPiece = kMaxWrite;
    // The temporary file while it exists.
    std::wstring TempPath;
};

namespace {

// Ctrl+C cancels the write it comes during (platform/win32/Interrupts.cpp):
// the stop ends the save, or, held, the write is made again.
DWORD WriteFileOnce(TSaveSystem::TData& d, const char* data, DWORD size, const TPieceRule& rule) {
    for (int aborted = 0;; ++aborted) {
        DWORD written = 0;
        if (d.Calls.Write(d.File.Get(), data, size, &written, nullptr))
            return written;
        const DWORD error = GetLastError();
        if (error == ERROR_OPERATION_ABORTED) {
            if (rule.Stops)
                ThrowIfSaveStopped(*rule.Stops);
            else if (rule.RetryInterrupted && CaughtInterrupt() != 0 && aborted < kMaxAbortedWrites)
                continue;
        }
        ThrowCode(error, TInOutOperation::Write, d.Target.Path);
    }
}

// A pipe's reader that takes nothing for the stall limit ends the save.
DWORD WriteStream(TSaveSystem::TData& d, const char* data, DWORD size, const TPieceRule& rule) {
    OVERLAPPED overlapped{};
    overlapped.hEvent = d.Event.Get();
    ResetEvent(d.Event.Get());
    DWORD written = 0;
    if (d.Calls.Write(d.File.Get(), data, size, &written, &overlapped))
        return written;
    if (GetLastError() != ERROR_IO_PENDING)
        ThrowLast(TInOutOperation::Write, d.Target.Path);
    // The wait wakes every kStopPollMs to hear a stop, which sets a flag and
    // sends nothing.
    std::int64_t left = std::max<std::int64_t>(rule.StallLimit.count(), 0);
    for (;;) {
        const DWORD slice = static_cast<DWORD>(std::min<std::int64_t>(left, kStopPollMs));
        if (WaitForSingleObject(d.Event.Get(), slice) != WAIT_TIMEOUT)
            break;
        left -= slice;
        try {
            if (rule.Stops)
                ThrowIfSaveStopped(*rule.Stops);
            if (left <= 0)
                throw EInOutError(TErrorKind::Stalled, ERROR_TIMEOUT, TInOutOperation::Write,
                                  Utf8OfWide(d.Target.Path));
        } catch (...) {
            // The write must be over before its OVERLAPPED goes.
            CancelIoEx(d.File.Get(), &overlapped);
            GetOverlappedResult(d.File.Get(), &overlapped, &written, TRUE);
            throw;
        }
    }
    if (!GetOverlappedResult(d.File.Get(), &overlapped, &written, TRUE))
        ThrowLast(TInOutOperation::Write, d.Target.Path);
    return written;
}

std::wstring Widened(const std::string& ascii) {
    return std::wstring(ascii.begin(), ascii.end());
}

} // namespace

TSaveSystem::TSaveSystem(const std::filesystem::path& path, const TSaveCalls* calls)
    : data_(std::make_unique<TData>(FindTarget(path.native()), calls ? *calls : kRealCalls)),
      method_(data_->Target.Method), exists_(data_->Target.Exists) {}

TSaveSystem::~TSaveSystem() = default;

void TSaveSystem::RequireWritable() {
    const THandle file(OpenTarget(data_->Target, 0, data_->Calls));
    if (!file.IsOpen())
        ThrowLast(TInOutOperation::Open, data_->Target.Path);
}

void TSaveSystem::OpenStream() {
    TData& d = *data_;
    d.File.Reset(CreateFileW(d.Target.Path.c_str(), GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                             FILE_FLAG_OVERLAPPED, nullptr));
    if (!d.File.IsOpen())
        ThrowLast(TInOutOperation::Open, d.Target.Path);
    d.Event.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!d.Event.IsOpen())
        ThrowLast(TInOutOperation::Open, d.Target.Path);
    d.MaxPiece = kMaxStreamPiece;
    // The pipe's server reads from its inbound buffer.
    DWORD flags = 0;
    DWORD outbound = 0;
    DWORD inbound = 0;
    if (GetNamedPipeInfo(d.File.Get(), &flags, &outbound, &inbound, nullptr))
        d.MaxPiece = std::clamp(inbound, kMinStreamPiece, kMaxStreamPiece);
}

std::uint64_t TSaveSystem::OpenInPlace() {
    TData& d = *data_;
    method_ = TSaveMethod::InPlace;
    // The old file's own handle shares no writing with this one.
    d.Old.Reset();
    d.File.Reset(OpenTarget(d.Target, 0, d.Calls));
    if (!d.File.IsOpen())
        ThrowLast(TInOutOperation::Open, d.Target.Path);
    return d.Target.Size;
}

TReplaceStart TSaveSystem::StartReplace() {
    TData& d = *data_;
    if (!d.Target.Exists)
        return TReplaceStart::Replace;
    d.Old.Reset(OpenTarget(d.Target, READ_CONTROL, d.Calls));
    if (!d.Old.IsOpen()) {
        const DWORD error = GetLastError();
        // Allowed to write the file but not to read its access list: no new
        // file could be given it, so the file itself is written.
        if (error == ERROR_ACCESS_DENIED && THandle(OpenTarget(d.Target, 0, d.Calls)).IsOpen())
            return TReplaceStart::InPlaceOnly;
        ThrowCode(error, TInOutOperation::Open, d.Target.Path);
    }
    if (!d.Access.Read(d.Old.Get()))
        return TReplaceStart::InPlaceOnly;
    return TReplaceStart::Replace;
}

std::optional<std::uint64_t> TSaveSystem::FreeRoom() const {
    ULARGE_INTEGER free{};
    // What the caller may use, within any disk quota of theirs.
    if (!data_->Calls.FreeSpace(FolderOf(data_->Target.Path).c_str(), &free, nullptr, nullptr))
        return std::nullopt;
    return free.QuadPart;
}

// The free room GetDiskFreeSpaceExW gives the caller is already within its quota.
std::optional<std::uint64_t> TSaveSystem::QuotaRoom() const {
    return std::nullopt;
}

// Windows sets no file size limit on a process.
std::optional<std::uint64_t> TSaveSystem::FileSizeLimit() const {
    return std::nullopt;
}

// A RAM disk's memory is the driver's, not charged to this process.
bool TSaveSystem::HoldsFilesInMemory() const {
    return false;
}

void TSaveSystem::Refuse(TRefusal refusal) const {
    switch (refusal) {
    case TRefusal::NoRoom:
    case TRefusal::OverQuota:
        ThrowCode(ERROR_DISK_FULL, TInOutOperation::Reserve, data_->Target.Path);
    case TRefusal::OverFileSizeLimit:
        ThrowCode(ERROR_FILE_TOO_LARGE, TInOutOperation::Reserve, data_->Target.Path);
    case TRefusal::NamesTaken:
        break;
    }
    ThrowCode(ERROR_FILE_EXISTS, TInOutOperation::Create, data_->Target.Path);
}

// Windows has no unnamed files.
bool TSaveSystem::CreateUnnamed(unsigned) {
    return false;
}

TCreateResult TSaveSystem::CreateTemporary(const std::string& name, unsigned) {
    TData& d = *data_;
    std::wstring temp = FolderOf(d.Target.Path) + Widened(name);
    // Nobody shares the file while it is written; a new file gets what a new
    // file of the user gets in that folder.
    d.File.Reset(CreateFileW(temp.c_str(), GENERIC_WRITE | DELETE, 0,
                             d.Target.Exists ? d.Access.Attributes() : nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
    if (d.File.IsOpen()) {
        d.TempPath = std::move(temp);
        // Should the process end before Commit, the system removes the file.
        SetDeleteOnClose(d.File.Get(), true);
        return TCreateResult::Created;
    }
    const DWORD error = GetLastError();
    // A folder the user may not write: the old file in place.
    if (error == ERROR_ACCESS_DENIED && d.Target.Exists)
        return TCreateResult::FolderRefused;
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
        ThrowCode(error, TInOutOperation::Create, temp);
    return TCreateResult::NameTaken;
}

void TSaveSystem::Reserve(std::uint64_t size) {
    TData& d = *data_;
    // An allocation below the file's length would cut the old file short.
    if (method_ == TSaveMethod::InPlace)
        size = std::max(size, d.Target.Size);
    ReserveRoom(d.Calls, d.File.Get(), size, d.Target.Path);
}

// The console's endings wait in the interrupt guard's handler
// (platform/win32/Interrupts.cpp) while the rewrite runs to its end.
void TSaveSystem::HoldEndings() {}

void TSaveSystem::EndHold() {}

void TSaveSystem::SetLength(std::uint64_t size) {
    const HANDLE file = data_->File.Get();
    LARGE_INTEGER end{};
    end.QuadPart = static_cast<LONGLONG>(size);
    if (!SetFilePointerEx(file, end, nullptr, FILE_BEGIN) || !SetEndOfFile(file) ||
        !SetFilePointerEx(file, LARGE_INTEGER{}, nullptr, FILE_BEGIN))
        ThrowLast(TInOutOperation::Write, data_->Target.Path);
}

std::size_t TSaveSystem::WritePiece(std::string_view bytes, const TPieceRule& rule) {
    TData& d = *data_;
    const DWORD part = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), d.MaxPiece));
    const DWORD written = method_ == TSaveMethod::Stream
                              ? WriteStream(d, bytes.data(), part, rule)
                              : WriteFileOnce(d, bytes.data(), part, rule);
    // A write that takes nothing would loop for ever.
    if (written == 0)
        ThrowCode(ERROR_WRITE_FAULT, TInOutOperation::Write, d.Target.Path);
    return written;
}

// ReplaceFileW keeps the old file's attributes and creation time on Windows;
// set on the replacement too, they survive any implementation. A rewrite in
// place keeps its own.
void TSaveSystem::KeepOldMetadata() {
    TData& d = *data_;
    if (method_ != TSaveMethod::Replace)
        return;
    FILE_BASIC_INFO basic{};
    basic.CreationTime.LowPart = d.Target.Created.dwLowDateTime;
    basic.CreationTime.HighPart = static_cast<LONG>(d.Target.Created.dwHighDateTime);
    basic.FileAttributes = d.Target.Attributes ? d.Target.Attributes : FILE_ATTRIBUTE_NORMAL;
    SetFileInformationByHandle(d.File.Get(), FileBasicInfo, &basic, sizeof basic);
}

void TSaveSystem::Flush() {
    if (!data_->Calls.Flush(data_->File.Get()))
        ThrowLast(TInOutOperation::Flush, data_->Target.Path);
}

bool TSaveSystem::NameUnnamed(const std::string&) {
    ThrowCode(ERROR_NOT_SUPPORTED, TInOutOperation::Commit, data_->Target.Path);
}

void TSaveSystem::Close() {
    TData& d = *data_;
    // The finished temporary file stays for Replace.
    if (!d.TempPath.empty())
        SetDeleteOnClose(d.File.Get(), false);
    if (!d.File.Close())
        ThrowLast(TInOutOperation::Commit, d.Target.Path);
}

void TSaveSystem::Replace(const std::string&) {
    TData& d = *data_;
    // Holding the old file would stop it being replaced.
    d.Old.Reset();
    const BOOL done =
        d.Target.Exists
            // Keeps the old file's attributes, access list and creation time.
            ? ReplaceFileW(d.Target.Path.c_str(), d.TempPath.c_str(), nullptr,
                           REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)
            : MoveFileExW(d.TempPath.c_str(), d.Target.Path.c_str(), MOVEFILE_WRITE_THROUGH);
    if (!done)
        ThrowLast(TInOutOperation::Commit, d.Target.Path);
    d.TempPath.clear();
}

// MoveFileExW wrote through and ReplaceFileW needs no second step.
void TSaveSystem::FlushFolder() {}

void TSaveSystem::RemoveTemporary(const std::string&) {
    TData& d = *data_;
    // Closing the temporary file deletes it; the name goes too, should the
    // system not have honoured that.
    d.File.Reset();
    if (!d.TempPath.empty())
        DeleteFileW(d.TempPath.c_str());
    d.TempPath.clear();
}

} // namespace zelbo
