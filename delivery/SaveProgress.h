#pragma once

#include "platform/FileSave.h"

#include <atomic>
#include <cstdint>
#include <functional>

namespace zelbo {

// What a save running off the window's thread shares with the window.
struct TSaveProgress {
    explicit TSaveProgress(std::uint64_t total) : Total(total) {}

    const std::uint64_t Total;
    std::atomic<std::uint64_t> Written{0};
    // Set by the window (Cancel): the save stops at its next write and ends
    // as a failed save ends, a replaced file as it was, with ESaveCancelled
    // (platform/FileSave.h).
    std::atomic<bool> CancelRequested{false};
    // The save rewrites the file itself (TSaveMethod::InPlace).
    std::atomic<bool> InPlace{false};
    // Set just before an in-place save changes the file's first byte; from
    // then on Cancel is no longer heard and the save runs to its end, since
    // stopping would leave a piece of a table where a whole one stood.
    std::atomic<bool> Changing{false};

    // An in-place save is offered no Cancel: its rewrite begins at the first
    // write, long before the window could show a box, so the box would offer
    // a stop that is already held. Before InPlace is known Cancel still ends
    // it before any change.
    bool MayCancel() const { return !InPlace.load() && !Changing.load(); }
};

// Runs one save. The window's runner runs it on a thread of its own and shows
// its progress when it lasts; the direct runner runs it where it is called.
class ISaveRunner {
  public:
    virtual ~ISaveRunner() = default;
    // Returns once work has ended; an exception work throws leaves from here.
    virtual void Run(TSaveProgress& progress, const std::function<void()>& work) = 0;
};

// Runs the work on the calling thread, with no progress shown.
ISaveRunner& DirectSaveRunner();

} // namespace zelbo
