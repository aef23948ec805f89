#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <ostream>
#include <string_view>

namespace zelbo {

// The reader of an output stream went away: a quiet end, not an error.
struct EReaderGone {};

// A stream the command line writes its table to: standard output, which may
// be a terminal, a file or a pipe.
class IOutputStream {
  public:
    virtual ~IOutputStream() = default;
    // Writes all of bytes, waiting while the reader is slow. Throws
    // EReaderGone when the reader has gone, EInterrupted
    // (platform/Interrupts.h) when an interrupt came meanwhile, EInOutError
    // (kind Stalled) when the stall limit passed without progress, and
    // EInOutError for any other failure.
    virtual void Write(std::string_view bytes) = 0;
};

// The process's standard output. Without a stall limit it waits as long as
// its reader takes: a pager may sit for hours. Bytes go out as they are,
// except to a Windows console, which is given the UTF-8 text as characters.
std::unique_ptr<IOutputStream>
OpenStandardOutput(std::optional<std::chrono::milliseconds> stallLimit = std::nullopt);

// The process's standard error, for UTF-8 messages: shown as characters on a
// Windows console whatever its code page, bytes elsewhere. Like std::cerr, a
// failed write only sets the stream's badbit.
std::ostream& StandardError();

} // namespace zelbo
