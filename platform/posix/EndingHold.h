#pragma once

#include <csignal>
#include <iterator>

namespace zelbo {

// While alive, the signals that end a process normally (HUP, INT, QUIT,
// TERM) where their action is the default, and exit() on another thread (a
// platform plugin that lost its display), wait: the process ends by them once
// the hold goes. An in-place rewrite holds one from its first change, so the
// file gets the whole table rather than a piece. One at a time.
class TEndingHold {
  public:
    TEndingHold();
    // Ends the process by a signal that came meanwhile.
    ~TEndingHold();
    TEndingHold(const TEndingHold&) = delete;
    TEndingHold& operator=(const TEndingHold&) = delete;

  private:
    static constexpr int kSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};
    struct sigaction saved_[std::size(kSignals)]{};
    bool taken_[std::size(kSignals)]{};
};

} // namespace zelbo
