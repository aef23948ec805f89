#pragma once

#include <atomic>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace zelbo::test {

// Watches a folder the way a local snooper would: on every entry created or
// moved in, it looks at the entry's permission bits at once.
class TModeWatcher {
  public:
    explicit TModeWatcher(const std::string& folder)
        : inotify_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
          folder_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (inotify_ < 0 || folder_ < 0 ||
            ::inotify_add_watch(inotify_, folder.c_str(), IN_CREATE | IN_MOVED_TO) < 0)
            throw std::runtime_error("cannot watch " + folder);
        thread_ = std::thread([this] { Run(); });
    }
    ~TModeWatcher() {
        Stop();
        ::close(inotify_);
        ::close(folder_);
    }
    TModeWatcher(const TModeWatcher&) = delete;
    TModeWatcher& operator=(const TModeWatcher&) = delete;

    // Stops after taking the events still queued; then Modes is complete.
    void Stop() {
        if (thread_.joinable()) {
            stopping_ = true;
            thread_.join();
        }
    }

    // The permission bits seen, one per entry that still existed when looked at.
    std::vector<mode_t> Modes() {
        std::lock_guard lock(mutex_);
        return modes_;
    }

  private:
    void Run() {
        for (;;) {
            const bool last = stopping_;
            pollfd ready{inotify_, POLLIN, 0};
            ::poll(&ready, 1, last ? 0 : 20);
            TakeEvents();
            if (last)
                return;
        }
    }

    void TakeEvents() {
        alignas(inotify_event) char buffer[16384];
        for (;;) {
            const ssize_t length = ::read(inotify_, buffer, sizeof buffer);
            if (length <= 0)
                return;
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                struct stat status {};
                if (event->len > 0 &&
                    ::fstatat(folder_, event->name, &status, AT_SYMLINK_NOFOLLOW) == 0) {
                    std::lock_guard lock(mutex_);
                    modes_.push_back(status.st_mode & 07777);
                }
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

    int inotify_;
    int folder_;
    std::atomic<bool> stopping_ = false;
    std::mutex mutex_;
    std::vector<mode_t> modes_;
    std::thread thread_;
};

} // namespace zelbo::test
