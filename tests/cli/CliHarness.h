#pragma once

#include "cli/CliOptions.h"
#include "cli/RunCli.h"
#include "engine/RandomSource.h"

#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace zelbo::cli::test {

struct TCliRun {
    int Status = -1;
    std::string Out;
    std::string Err;
};

// The run itself, on the output stream and save calls a system's half of
// the harness makes; Out is for that half to read back.
inline TCliRun RunCliOn(IOutputStream& output, const TSaveCalls& calls,
                        const std::vector<std::string>& args, IIndexSource& random,
                        TLanguage language) {
    std::vector<std::string> line{"zelbo-cli"};
    line.insert(line.end(), args.begin(), args.end());
    std::ostringstream errors;
    TCliRun run;
    run.Status = RunCli(line, random, TCliStreams{output, errors, {.Calls = &calls}, language});
    run.Err = errors.str();
    return run;
}

// Runs the program's own entry with args after its name. Standard output
// goes through the system's own output stream into a file of the harness,
// read back afterwards (tests/cli/posix and tests/cli/win32 each make it).
TCliRun RunWith(const std::vector<std::string>& args, IIndexSource& random,
                TLanguage language = TLanguage::English);

// As RunWith on a disk that holds budget more bytes: once they are written,
// every write, to standard output and to -o's file alike, fails as a full disk does.
TCliRun RunOnDiskHolding(std::uint64_t budget, const std::vector<std::string>& args,
                         IIndexSource& random, TLanguage language = TLanguage::English);

// The line break a table gets unless it asks for one: CR LF on Windows.
inline std::string_view DefaultLineBreak() {
    return kCrLfByDefault ? "\r\n" : "\n";
}

// A table written with LF, as it comes out with the default line break.
inline std::string WithDefaultLineBreaks(std::string_view text) {
    std::string bytes;
    for (const char c : text) {
        if (c == '\n')
            bytes += DefaultLineBreak();
        else
            bytes += c;
    }
    return bytes;
}

// An interrupt as its user gives it on this system: SIGINT or SIGTERM on
// POSIX, Ctrl+C or Ctrl+Break on a Windows console.
struct TUserInterrupt {
    const char* Name;
    // Makes ready what delivering needs, before the program listens: a
    // handler installed after the program's own would hear the event first.
    void (*Prepare)();
    // Delivers it and returns once the program has heard it; false when this
    // system cannot deliver it here.
    bool (*Deliver)();
    // The status RunCli returns for it.
    int Status;
};

std::vector<TUserInterrupt> UserInterrupts();

inline void PrintTo(const TUserInterrupt& interrupt, std::ostream* os) {
    *os << interrupt.Name;
}

// Delivers an interrupt at one draw, as a user's Ctrl+C while the table is
// being made.
class TInterruptingSource final : public IIndexSource {
  public:
    TInterruptingSource(const TUserInterrupt& interrupt, std::uint64_t atDraw)
        : interrupt_(interrupt), atDraw_(atDraw) {
        interrupt_.Prepare();
    }
    void Reseed() override {}
    std::uint32_t Next(std::uint32_t n) override {
        if (++draws_ == atDraw_)
            Delivered = interrupt_.Deliver();
        return static_cast<std::uint32_t>(draws_ % n);
    }

    bool Delivered = false;

  private:
    const TUserInterrupt& interrupt_;
    std::uint64_t atDraw_;
    std::uint64_t draws_ = 0;
};

} // namespace zelbo::cli::test
