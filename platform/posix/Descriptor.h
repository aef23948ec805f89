#pragma once

#include <cerrno>
#include <unistd.h>

namespace zelbo {

// An open file descriptor, closed when it goes.
class TDescriptor {
  public:
    explicit TDescriptor(int fd = -1) : Fd_(fd) {}
    ~TDescriptor() {
        if (Fd_ >= 0)
            ::close(Fd_);
    }
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;

    int Get() const { return Fd_; }
    bool IsOpen() const { return Fd_ >= 0; }

    void Reset(int fd) {
        if (Fd_ >= 0)
            ::close(Fd_);
        Fd_ = fd;
    }

    // Closes now and returns the error number, 0 on success.
    int Close() {
        const int fd = Fd_;
        Fd_ = -1;
        // Linux releases the descriptor even when close is interrupted.
        return ::close(fd) == 0 || errno == EINTR ? 0 : errno;
    }

  private:
    int Fd_;
};

} // namespace zelbo
