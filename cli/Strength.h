#pragma once

#include "cli/Language.h"
#include "engine/TableJob.h"

#include <string>

namespace zelbo::cli {

// One line on the table's strength, exact rather than estimated. Each
// character an independent uniform pick: log2 of the pool size per
// character, and that times the characters of a line and of the table. With
// EachClass, every line a uniform pick among the lines that hold every class:
// log2 of their number per line, and that times the lines.
std::string StrengthReport(TLanguage language, const TTableJob& job);

} // namespace zelbo::cli
