#pragma once

#include "tests/cli/CliHarness.h"

#include "platform/win32/HandleOutput.h"

namespace zelbo::cli::test {

// As RunWith, with writeCall making every write of the run: to standard
// output and to -o's file.
TCliRun RunWith(const std::vector<std::string>& args, IIndexSource& random,
                TWriteFileCall writeCall, TLanguage language = TLanguage::English);

} // namespace zelbo::cli::test
