#pragma once

#include "platform/FileSave.h"

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

namespace zelbo::test {

// The little the contract test (FileSaveContractTest.cpp) needs of one
// system, each backend's in tests/platform/posix/ and tests/platform/win32/.

// The system's own writes, each cut to a few bytes so a save makes many; at
// write StopAt (counted from 1) Cancel is set first. One script at a time.
struct TShortWrites {
    int StopAt = 0;
    std::atomic<bool>* Cancel = nullptr;
    // False: each write is given whole.
    bool Cut = true;
    int Calls = 0;
    // A write found no room: the save waits for its reader.
    std::atomic<bool> Blocked{false};
};

// The calls that write through script, for TSaveOptions::Calls.
const TSaveCalls* ShortWriteCalls(TShortWrites& script);

// Empty where this process can be sent an interrupt (Ctrl+C), else why not.
// Call before the TInterruptGuard is made: it readies what sends it.
std::string InterruptWhyNot();

// Brings an interrupt to the TInterruptGuard alive and returns once it is
// marked; empty, or why it did not come.
std::string BringInterrupt();

// Makes link a symbolic link to target (as written); empty, or why not.
std::string MakeSymbolicLink(const std::filesystem::path& target,
                             const std::filesystem::path& link);
bool IsSymbolicLink(const std::filesystem::path& path);

// A named pipe with a small buffer whose reader is there but takes nothing:
// a POSIX fifo in folder, a Windows named pipe.
class TStalledReader {
  public:
    explicit TStalledReader(const std::filesystem::path& folder);
    ~TStalledReader();
    TStalledReader(const TStalledReader&) = delete;
    TStalledReader& operator=(const TStalledReader&) = delete;

    // Empty where the pipe could not be made.
    const std::filesystem::path& Path() const;
    // Reads everything from now on, so that a save still writing ends.
    void StartReading();

    struct TState;

  private:
    std::unique_ptr<TState> state_;
};

} // namespace zelbo::test
