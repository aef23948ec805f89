#pragma once

#include <cerrno>
#include <unistd.h>

namespace zelbo {

// An open file descriptor, closed when it goes.
class TDescriptor {
  public:
    explicit TDescriptor(int fd = -1) : fd_(fd) {}
    ~TDescriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;
    TDescriptor(TDescriptor&& other) noexcept : fd_(other.Release()) {}
    TDescriptor& operator=(TDescriptor&& other) noexcept {
        Reset(other.Release());
        return *this;
    }

    int Get() const { return fd_; }
    bool IsOpen() const { return fd_ >= 0; }

    void Reset(int fd) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }

    int Release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

    // Closes now and returns the error number, 0 on success.
    int Close() {
        const int fd = fd_;
        fd_ = -1;
        // Linux releases the descriptor even when close is interrupted.
        return ::close(fd) == 0 || errno == EINTR ? 0 : errno;
    }

  private:
    int fd_;
};

} // namespace zelbo
