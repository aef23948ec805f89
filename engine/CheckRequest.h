#pragma once

#include "engine/TableRequest.h"

#include <optional>
#include <string>
#include <string_view>

namespace zelbo {

// The message of the first check the request fails, or nothing when it can be
// made into a table.
std::optional<std::string> CheckRequest(const TTableRequest& request, std::string_view pool);

} // namespace zelbo
