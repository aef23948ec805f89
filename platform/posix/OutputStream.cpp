/*
 * Wraps a file descriptor as an IOutputStream whose writes go through WriteAll, with its retries
 * and waits for room. Standard output is opened with the system's write; another caller can pass
 * its own descriptor and call. The descriptor is only borrowed: nothing here closes it.
 */
#include "platform/posix/DescriptorOutput.h"

#include "platform/InOutError.h"

#include <iostream>
#include <unistd.h>

namespace zelbo {

namespace {

class TDescriptorOutput final : public IOutputStream {
  public:
    // The true is Interruptible. Cancel and Written stay null, so no cancel flag is looked at and
    // no bytes are counted.
    TDescriptorOutput(int fd, TWriteCall writeCall,
                      std::optional<std::chrono::milliseconds> stallLimit)
        : fd_(fd), writeCall_(writeCall), rule_{stallLimit, true} {}

    // Standard output may come non-blocking from the caller; the wait for
    // room stands in for a blocking write.
    void Write(std::string_view bytes) override {
        try {
            WriteAll(fd_, bytes, writeCall_, rule_, {});
        } catch (const EInOutError& error) {
            // EPIPE gets this far only while SIGPIPE is ignored; by default the signal ends the
            // process first.
            if (error.Kind() == TErrorKind::BrokenPipe)
                throw EReaderGone{};
            throw;
        }
    }

  private:
    int fd_;
    TWriteCall writeCall_;
    TWaitRule rule_;
};

} // namespace

std::unique_ptr<IOutputStream>
OpenDescriptorOutput(int fd, TWriteCall writeCall,
                     std::optional<std::chrono::milliseconds> stallLimit) {
    return std::make_unique<TDescriptorOutput>(fd, writeCall, stallLimit);
}

std::unique_ptr<IOutputStream>
OpenStandardOutput(std::optional<std::chrono::milliseconds> stallLimit) {
    return OpenDescriptorOutput(STDOUT_FILENO, ::write, stallLimit);
}

std::ostream& StandardError() {
    return std::cerr;
}

} // namespace zelbo
