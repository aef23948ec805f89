#pragma once

#include "engine/TableRequest.h"

#include <optional>
#include <string_view>

namespace zelbo {

// The checks a request can fail, in the order they are made. The front ends
// have the words for each.
enum class TRequestProblem {
    NoCharacters,
    BadCols,
    BadRows,
    BadBlankInterval,
    BadTabInterval,
    BadBlankLineInterval,
};

// The first check the request fails, or nothing when it can be made into a table.
std::optional<TRequestProblem> FindRequestProblem(const TTableRequest& request,
                                                  std::string_view pool);

} // namespace zelbo
