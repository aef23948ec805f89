#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <unistd.h>

namespace zelbo {

// The system call that writes part of a buffer; tests pass one that fails.
using TWriteCall = ssize_t (*)(int fd, const void* buffer, std::size_t count);

// Writes all of bytes to fd, through short and interrupted writes. On a
// non-blocking descriptor it waits for room; stallLimit without any progress
// ends it with ETIMEDOUT. Throws EInOutError for path.
void WriteAll(int fd, std::string_view bytes, TWriteCall writeCall,
              std::chrono::milliseconds stallLimit, const std::string& path);

} // namespace zelbo
