#pragma once

#include "platform/FileSave.h"

#include <windows.h>

namespace zelbo {

// The calls a save makes that its tests replace (TSaveOptions::Calls).
struct TSaveCalls {
    BOOL(WINAPI* Write)(HANDLE, LPCVOID, DWORD, LPDWORD, LPOVERLAPPED) = ::WriteFile;
    BOOL(WINAPI* Flush)(HANDLE) = ::FlushFileBuffers;
};

} // namespace zelbo
