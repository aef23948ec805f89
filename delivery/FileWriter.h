#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <unistd.h>

namespace zelbo {

// The system call that writes part of a buffer; tests pass one that fails.
using TWriteCall = ssize_t (*)(int fd, const void* buffer, std::size_t count);

// Makes the file at path hold exactly content, byte for byte.
// A regular file, or a new one, is replaced through a temporary file in the
// same folder that is flushed to disk and renamed over it; a replaced file
// keeps its permission bits and, where allowed, its owner. Symbolic links are
// followed and stay; any other kind of entry (a device, a named pipe) is
// written in place. Throws EInOutError; after a failure a replaced file is as
// it was and no temporary file remains.
void WriteFileContent(const std::string& path, std::string_view content,
                      TWriteCall writeCall = ::write);

} // namespace zelbo
