#pragma once

#include "engine/TableRequest.h"

#include <string>

namespace zelbo {

// The distinct characters the table is drawn from, in the fixed group order:
// digits, upper case, lower case, then the chosen symbols in table order.
std::string BuildPool(const TTableRequest& request);

} // namespace zelbo
