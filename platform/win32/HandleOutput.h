#pragma once

#include "platform/OutputStream.h"

#include <windows.h>

namespace zelbo {

// The call that writes a file or a pipe; tests pass one that fails.
using TWriteFileCall = BOOL(WINAPI*)(HANDLE, LPCVOID, DWORD, LPDWORD, LPOVERLAPPED);

// An output stream on an open file or pipe the caller keeps, bytes as they
// are; tests pass a file or a pipe of their own and a write call that fails.
std::unique_ptr<IOutputStream>
OpenHandleOutput(HANDLE handle, TWriteFileCall writeCall = ::WriteFile,
                 std::optional<std::chrono::milliseconds> stallLimit = std::nullopt);

} // namespace zelbo
