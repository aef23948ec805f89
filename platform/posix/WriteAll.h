#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <unistd.h>

namespace zelbo {

// The system call that writes part of a buffer; tests pass one that fails.
using TWriteCall = ssize_t (*)(int fd, const void* buffer, std::size_t count);

// How a write waits on a descriptor that takes nothing for now.
struct TWaitRule {
    // Without progress for this long the write fails as stalled; none waits
    // for ever.
    std::optional<std::chrono::milliseconds> StallLimit;
    // An interrupt ends the write with EInterrupted instead of resuming it.
    bool Interruptible = false;
    // Once true, ends the write with ESaveCancelled.
    const std::atomic<bool>* Cancel = nullptr;
    // Counts every byte fd takes, as it takes it.
    std::atomic<std::uint64_t>* Written = nullptr;
};

// Writes some of bytes to fd, through interrupted writes and waits for room
// as WriteAll does; how many fd took, never 0.
std::size_t WriteSome(int fd, std::string_view bytes, TWriteCall writeCall, const TWaitRule& rule,
                      const std::string& path);

// Writes all of bytes to fd, through short and interrupted writes, waiting
// for room on a non-blocking descriptor as rule says. A stop the rule names
// is looked for before every write, so also after a short one, and while it
// waits. Throws EInOutError for
// path (kind Stalled when the stall limit passed).
void WriteAll(int fd, std::string_view bytes, TWriteCall writeCall, const TWaitRule& rule,
              const std::string& path);

} // namespace zelbo
