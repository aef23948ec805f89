#include "platform/posix/EndingHold.h"

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace zelbo {

namespace {

std::atomic<int> HeldSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free flag");

extern "C" void HoldSignal(int signal) {
    int none = 0;
    HeldSignal.compare_exchange_strong(none, signal, std::memory_order_relaxed);
}

std::mutex HoldMutex;
std::condition_variable HoldEnded;
bool Holding = false;
std::thread::id Holder;

// Registered late, so it runs before the exit handlers and destructors the
// program registered earlier take away what the rewrite still needs.
void WaitForHold() {
    std::unique_lock lock(HoldMutex);
    if (Holder != std::this_thread::get_id())
        HoldEnded.wait(lock, [] { return !Holding; });
}

} // namespace

TEndingHold::TEndingHold() {
    static std::once_flag atExit;
    std::call_once(atExit, [] { std::atexit(WaitForHold); });
    {
        const std::lock_guard lock(HoldMutex);
        Holding = true;
        Holder = std::this_thread::get_id();
    }
    HeldSignal.store(0);
    struct sigaction hold {};
    hold.sa_handler = HoldSignal;
    sigemptyset(&hold.sa_mask);
    // The rewrite's own calls go on as if nothing came.
    hold.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        // A handler of the program's own (zelbo-cli's interrupts) or an
        // ignored signal stays as it is.
        if (::sigaction(kSignals[i], nullptr, &saved_[i]) != 0 ||
            (saved_[i].sa_flags & SA_SIGINFO) != 0 || saved_[i].sa_handler != SIG_DFL)
            continue;
        taken_[i] = ::sigaction(kSignals[i], &hold, nullptr) == 0;
    }
}

TEndingHold::~TEndingHold() {
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        if (taken_[i])
            ::sigaction(kSignals[i], &saved_[i], nullptr);
    {
        const std::lock_guard lock(HoldMutex);
        Holding = false;
        Holder = {};
    }
    HoldEnded.notify_all();
    if (const int signal = HeldSignal.exchange(0))
        std::raise(signal);
}

} // namespace zelbo
