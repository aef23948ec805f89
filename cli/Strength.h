#pragma once

#include "engine/TableRequest.h"

#include <cstddef>
#include <string>

namespace zelbo::cli {

// One line on the table's strength: log2 of the pool size per character, and
// that times the characters of a line and of the table. Exact, not an
// estimate, because every character is an independent uniform pick.
std::string StrengthReport(std::size_t poolSize, const TTableRequest& request);

} // namespace zelbo::cli
