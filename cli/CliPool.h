#pragma once

#include "engine/TableRequest.h"

#include <string>
#include <string_view>

namespace zelbo::cli {

// The window's pool for the request without the excluded characters. The
// pool has no character twice, so what stays is still drawn uniformly.
std::string CliPool(const TTableRequest& request, std::string_view exclude);

} // namespace zelbo::cli
