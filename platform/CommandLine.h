#pragma once

#include <string>
#include <vector>

namespace zelbo {

// The program's arguments (argv[0] first) as UTF-8. POSIX hands them over as
// they are; Windows' narrow argv holds only what the ANSI code page can
// spell, so a Japanese file name comes from the wide command line instead.
std::vector<std::string> ProgramArguments(int argc, char** argv);

} // namespace zelbo
