/*
 * Reads a file into a string in blocks of up to 65536 bytes until a read brings nothing, and
 * throws an EInOutError carrying the path when the open or a read fails.
 */
#include "platform/ReadFile.h"

#include "platform/Utf8Path.h"
#include "platform/win32/Handle.h"
#include "platform/win32/WinError.h"

#include <windows.h>

#include <array>

namespace zelbo {

std::string ReadWholeFile(const std::filesystem::path& path) {
    // Others may read the file meanwhile, not write it.
    const THandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsOpen())
        throw LastInOutError(TInOutOperation::Open, Utf8FromPath(path));
    std::string bytes;
    std::array<char, 65536> buffer{};
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file.Get(), buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr))
            throw LastInOutError(TInOutOperation::Read, Utf8FromPath(path));
        // A read that succeeds with 0 bytes marks the end, so an empty file gives an empty string.
        if (got == 0)
            return bytes;
        bytes.append(buffer.data(), got);
    }
}

} // namespace zelbo
