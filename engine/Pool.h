#pragma once

#include "engine/TableRequest.h"

#include <string>

namespace zelbo {

// The distinct characters the table is drawn from, in the fixed group order:
// digits, upper case, lower case, then the chosen symbols in table order,
// without the request's excluded ones. The pool has no character twice, so
// what stays is still drawn uniformly.
std::string BuildPool(const TTableRequest& request);

} // namespace zelbo
