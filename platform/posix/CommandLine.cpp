/*
 * Copies argc entries of argv, the first included, into owned strings.
 */
#include "platform/CommandLine.h"

namespace zelbo {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

} // namespace zelbo
