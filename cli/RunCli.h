#pragma once

#include "engine/RandomSource.h"
#include "platform/FileSave.h"
#include "platform/OutputStream.h"

#include <ostream>
#include <string>
#include <vector>

namespace zelbo::cli {

inline constexpr int kExitDone = 0;
inline constexpr int kExitOutputFailed = 1;
inline constexpr int kExitUsage = 2;

// Where the program's output goes; tests pass their own.
struct TCliStreams {
    IOutputStream& Output;
    std::ostream& Errors;
    // How -o saves its file.
    TSaveOptions FileSave = {};
};

// The whole program for one command line (args[0] is its name), drawing from
// random. Returns the exit status; an interrupting signal gives 128 + its number.
int RunCli(const std::vector<std::string>& args, IIndexSource& random, const TCliStreams& streams);

// main: RunCli with the real random source and the process's streams.
int CliMain(int argc, char** argv);

} // namespace zelbo::cli
