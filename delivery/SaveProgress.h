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

    bool MayCancel() const { return !Changing.load(); }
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
