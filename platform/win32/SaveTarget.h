#pragma once

#include "platform/FileSave.h"
#include "platform/InOutError.h"

#include <windows.h>

#include <cstdint>
#include <string>

namespace zelbo {

struct TSaveCalls;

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
    // The file the checks found: every later open must reach this one.
    DWORD Volume = 0;
    std::uint64_t Index = 0;
};

// Makes path full, checks each link on the way as rule 4's Windows analogue
// allows (platform/FileSave.h), follows them and chooses the method.
// Throws EInOutError.
TTarget FindTarget(const std::wstring& path);

// Opens the checked file for writing, others allowed to read it only.
// Something else there since the check (another user swapped it) is refused
// as ERROR_ACCESS_DENIED before a byte is written; INVALID_HANDLE_VALUE with
// GetLastError set on failure. calls' BeforeOpen runs first.
HANDLE OpenTarget(const TTarget& target, DWORD extraAccess, const TSaveCalls& calls);

// The folder part of a full path, its last separator kept.
std::wstring FolderOf(const std::wstring& path);

// Throw the EInOutError of operation on path for code, or for GetLastError's.
[[noreturn]] void ThrowCode(DWORD code, TInOutOperation operation, const std::wstring& path);
[[noreturn]] void ThrowLast(TInOutOperation operation, const std::wstring& path);

} // namespace zelbo
