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
        : Inotify_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
          Folder_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (Inotify_ < 0 || Folder_ < 0 ||
            ::inotify_add_watch(Inotify_, folder.c_str(), IN_CREATE | IN_MOVED_TO) < 0)
            throw std::runtime_error("cannot watch " + folder);
        Thread_ = std::thread([this] { Run(); });
    }
    ~TModeWatcher() {
        Stop();
        ::close(Inotify_);
        ::close(Folder_);
    }
    TModeWatcher(const TModeWatcher&) = delete;
    TModeWatcher& operator=(const TModeWatcher&) = delete;

    // Stops after taking the events still queued; then Modes is complete.
    void Stop() {
        if (Thread_.joinable()) {
            Stopping_ = true;
            Thread_.join();
        }
    }

    // The permission bits seen, one per entry that still existed when looked at.
    std::vector<mode_t> Modes() {
        std::lock_guard lock(Mutex_);
        return Modes_;
    }

  private:
    void Run() {
        for (;;) {
            const bool last = Stopping_;
            pollfd ready{Inotify_, POLLIN, 0};
            ::poll(&ready, 1, last ? 0 : 20);
            TakeEvents();
            if (last)
                return;
        }
    }

    void TakeEvents() {
        alignas(inotify_event) char buffer[16384];
        for (;;) {
            const ssize_t length = ::read(Inotify_, buffer, sizeof buffer);
            if (length <= 0)
                return;
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                struct stat status {};
                if (event->len > 0 &&
                    ::fstatat(Folder_, event->name, &status, AT_SYMLINK_NOFOLLOW) == 0) {
                    std::lock_guard lock(Mutex_);
                    Modes_.push_back(status.st_mode & 07777);
                }
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

    int Inotify_;
    int Folder_;
    std::atomic<bool> Stopping_ = false;
    std::mutex Mutex_;
    std::vector<mode_t> Modes_;
    std::thread Thread_;
};

} // namespace zelbo::test
