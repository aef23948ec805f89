#pragma once

#include "platform/FileSave.h"

#include <windows.h>

namespace zelbo {

// The calls a save makes that its tests replace (TSaveOptions::Calls).
struct TSaveCalls {
    BOOL(WINAPI* Write)(HANDLE, LPCVOID, DWORD, LPDWORD, LPOVERLAPPED) = ::WriteFile;
    BOOL(WINAPI* Flush)(HANDLE) = ::FlushFileBuffers;
    // The room check before an existing file changes.
    BOOL(WINAPI* FreeSpace)(LPCWSTR, PULARGE_INTEGER, PULARGE_INTEGER, PULARGE_INTEGER) =
        ::GetDiskFreeSpaceExW;
    // Only for reserving the room (FileAllocationInfo).
    BOOL(WINAPI* Reserve)(HANDLE, FILE_INFO_BY_HANDLE_CLASS, LPVOID, DWORD) =
        ::SetFileInformationByHandle;
    // Runs between the checks of the target and each open of it: a test swaps
    // the file there.
    void (*BeforeOpen)() = nullptr;
};

} // namespace zelbo
