// The Windows save's target (platform/win32/SaveTarget.h): the path made
// full, its links checked and the file's identity kept; Win32 calls only.
#include "platform/win32/SaveTarget.h"

#include "platform/win32/Handle.h"
#include "platform/win32/SaveCalls.h"
#include "platform/win32/WinError.h"

#include <aclapi.h>
#include <sddl.h>

#include <algorithm>
#include <vector>

namespace zelbo {

void ThrowCode(DWORD code, TInOutOperation operation, const std::wstring& path) {
    throw InOutErrorOf(static_cast<int>(code), operation, Utf8OfWide(path));
}

void ThrowLast(TInOutOperation operation, const std::wstring& path) {
    throw LastInOutError(operation, Utf8OfWide(path));
}

std::wstring FolderOf(const std::wstring& path) {
    const auto slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring(L".") : path.substr(0, slash + 1);
}

namespace {

std::wstring FullPath(const std::wstring& path) {
    const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        ThrowLast(TInOutOperation::Open, path);
    std::wstring full(size, L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size)
        ThrowLast(TInOutOperation::Open, path);
    full.resize(length);
    return full;
}

// The path of an open file, links and junctions resolved; known is the path
// it was opened by.
std::wstring FinalPath(HANDLE file, const std::wstring& known) {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetFinalPathNameByHandleW(file, path.data(),
                                                       static_cast<DWORD>(path.size()),
                                                       FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0)
            ThrowLast(TInOutOperation::Open, known);
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(length + 1);
    }
}

// Named pipes, consoles, NUL and the other devices: "\\.\NAME", as
// GetFullPathNameW also writes the old device names (NUL, CON, COM1).
bool IsDevicePath(const std::wstring& full) {
    return full.starts_with(L"\\\\.\\") && !full.starts_with(L"\\\\.\\UNC\\");
}

// NTFS and FAT hold names of at most 255 UTF-16 units; a longer one is a bad
// name, not a missing file.
void RequireShortComponents(const std::wstring& path) {
    std::size_t start = 0;
    while (start <= path.size()) {
        const auto end = std::min(path.find_first_of(L"\\/", start), path.size());
        if (end - start > 255)
            ThrowCode(ERROR_FILENAME_EXCED_RANGE, TInOutOperation::Open, path);
        start = end + 1;
    }
}

// Where the first component after a full path's root starts: after C:\,
// \\server\share\, \\?\C:\ or \\?\UNC\server\share\.
std::size_t RootLength(const std::wstring& full) {
    std::size_t at = 0;
    std::size_t separators = 0;
    if (full.starts_with(L"\\\\?\\UNC\\"))
        at = 8, separators = 2;
    else if (full.starts_with(L"\\\\?\\"))
        at = 4, separators = 1;
    else if (full.starts_with(L"\\\\"))
        at = 2, separators = 2;
    else
        separators = 1;
    for (; separators > 0; --separators) {
        const auto slash = full.find_first_of(L"\\/", at);
        if (slash == std::wstring::npos)
            return full.size();
        at = slash + 1;
    }
    return at;
}

// A security descriptor of an open file, freed when it goes.
class TSecurity {
  public:
    TSecurity(HANDLE file, SECURITY_INFORMATION what) {
        if (GetSecurityInfo(file, SE_FILE_OBJECT, what, &owner_, nullptr, &dacl_, nullptr,
                            &descriptor_) != ERROR_SUCCESS)
            descriptor_ = nullptr;
    }
    ~TSecurity() {
        if (descriptor_)
            LocalFree(descriptor_);
    }
    TSecurity(const TSecurity&) = delete;
    TSecurity& operator=(const TSecurity&) = delete;

    bool Known() const { return descriptor_ != nullptr; }
    PSID Owner() const { return owner_; }
    PACL Dacl() const { return dacl_; }

  private:
    PSECURITY_DESCRIPTOR descriptor_ = nullptr;
    PSID owner_ = nullptr;
    PACL dacl_ = nullptr;
};

// The process's own user.
std::vector<unsigned char> OwnUser() {
    std::vector<unsigned char> user;
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return user;
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size);
    if (size && GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) {
        const PSID sid = reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
        const auto* bytes = static_cast<const unsigned char*>(sid);
        user.assign(bytes, bytes + GetLengthSid(sid));
    }
    CloseHandle(token);
    return user;
}

bool SameSid(PSID a, PSID b) {
    return a && b && IsValidSid(a) && IsValidSid(b) && EqualSid(a, b);
}

// The system itself, and the administrators: no ordinary user can plant a
// link under their names.
bool IsSystemOwner(PSID owner) {
    if (IsWellKnownSid(owner, WinLocalSystemSid) || IsWellKnownSid(owner, WinBuiltinAdministratorsSid))
        return true;
    PSID installer = nullptr;
    if (!ConvertStringSidToSidW(L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464",
                                &installer))
        return false;
    const bool same = SameSid(owner, installer);
    LocalFree(installer);
    return same;
}

// The Windows analogue of a world-writable folder: everyone, every signed-in
// user or the Users group may add entries to it, as to the root of C: or to
// C:\Users\Public. No access list at all lets anyone.
bool OthersMayAddEntries(const TSecurity& folder) {
    const PACL dacl = folder.Dacl();
    if (!dacl)
        return true;
    constexpr ACCESS_MASK kAdding =
        FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY | GENERIC_WRITE | GENERIC_ALL;
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        void* entry = nullptr;
        if (!GetAce(dacl, i, &entry))
            continue;
        const auto* header = static_cast<const ACE_HEADER*>(entry);
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE || (header->AceFlags & INHERIT_ONLY_ACE))
            continue;
        const auto* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(entry);
        if ((allowed->Mask & kAdding) == 0)
            continue;
        const PSID sid = const_cast<DWORD*>(&allowed->SidStart);
        if (IsWellKnownSid(sid, WinWorldSid) || IsWellKnownSid(sid, WinAuthenticatedUserSid) ||
            IsWellKnownSid(sid, WinBuiltinUsersSid) || IsWellKnownSid(sid, WinInteractiveSid))
            return true;
    }
    return false;
}

// Rule 4 on Windows: a symbolic link or junction, in a folder others may add
// entries to, is followed only when its owner is the user, the folder's
// owner or the system; another may be one planted there. A link whose owner
// or folder cannot be read is followed, as Windows itself would.
void RequireTrustedLink(HANDLE link, const std::wstring& folderPath, PSID user) {
    const TSecurity linkSecurity(link, OWNER_SECURITY_INFORMATION);
    if (!linkSecurity.Known() || SameSid(linkSecurity.Owner(), user) ||
        IsSystemOwner(linkSecurity.Owner()))
        return;
    const THandle folder(CreateFileW(folderPath.c_str(), READ_CONTROL,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!folder.IsOpen())
        return;
    const TSecurity folderSecurity(folder.Get(),
                                   OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION);
    if (!folderSecurity.Known() || SameSid(linkSecurity.Owner(), folderSecurity.Owner()))
        return;
    if (OthersMayAddEntries(folderSecurity))
        ThrowCode(ERROR_ACCESS_DENIED, TInOutOperation::Open, folderPath);
}

// Every component of the full path as written, opened without following a
// link in it: a link (not a file system's other reparse points, such as a
// cloud placeholder) must pass RequireTrustedLink. The walk ends where the
// path does not exist yet.
void RequireTrustedLinks(const std::wstring& full) {
    std::vector<unsigned char> user = OwnUser();
    const PSID self = user.empty() ? nullptr : static_cast<PSID>(user.data());
    for (std::size_t at = RootLength(full); at < full.size();) {
        const std::size_t end = std::min(full.find_first_of(L"\\/", at), full.size());
        const std::wstring component = full.substr(0, end);
        at = end + 1;
        const THandle entry(CreateFileW(component.c_str(), FILE_READ_ATTRIBUTES | READ_CONTROL,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                                        nullptr));
        if (!entry.IsOpen()) {
            const DWORD error = GetLastError();
            if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
                return;
            continue;
        }
        FILE_ATTRIBUTE_TAG_INFO tag{};
        if (!GetFileInformationByHandleEx(entry.Get(), FileAttributeTagInfo, &tag, sizeof tag) ||
            (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0 ||
            !IsReparseTagNameSurrogate(tag.ReparseTag))
            continue;
        RequireTrustedLink(entry.Get(), FolderOf(component), self);
    }
}

} // namespace

TTarget FindTarget(const std::wstring& path) {
    TTarget target;
    target.Path = FullPath(path);
    if (IsDevicePath(target.Path)) {
        target.Exists = true;
        target.Method = TSaveMethod::Stream;
        return target;
    }
    RequireShortComponents(target.Path);
    RequireTrustedLinks(target.Path);
    // Only the file's attributes: no access others' share modes could refuse.
    const THandle file(CreateFileW(target.Path.c_str(), FILE_READ_ATTRIBUTES,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file.IsOpen()) {
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND)
            ThrowCode(error, TInOutOperation::Open, target.Path);
        return target;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file.Get(), &info))
        ThrowLast(TInOutOperation::Open, target.Path);
    // A folder of that name is no file; creating one there is refused.
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        ThrowCode(ERROR_ACCESS_DENIED, TInOutOperation::Open, target.Path);
    // Windows refuses to write a read-only file, whoever asks.
    if (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
        ThrowCode(ERROR_ACCESS_DENIED, TInOutOperation::Open, target.Path);
    target.Exists = true;
    target.Attributes = info.dwFileAttributes;
    target.Created = info.ftCreationTime;
    target.Path = FinalPath(file.Get(), target.Path);
    target.Size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
    target.Volume = info.dwVolumeSerialNumber;
    target.Index = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
    // Replacing one name of a file with other hard links would part it from them.
    if (info.nNumberOfLinks > 1)
        target.Method = TSaveMethod::InPlace;
    return target;
}

HANDLE OpenTarget(const TTarget& target, DWORD extraAccess, const TSaveCalls& calls) {
    if (calls.BeforeOpen)
        calls.BeforeOpen();
    const HANDLE file = CreateFileW(target.Path.c_str(), GENERIC_WRITE | extraAccess,
                                    FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                    nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return file;
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileInformationByHandle(file, &info) && info.dwVolumeSerialNumber == target.Volume &&
        ((std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow) == target.Index)
        return file;
    CloseHandle(file);
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
}

} // namespace zelbo
