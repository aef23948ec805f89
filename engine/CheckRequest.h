#pragma once

#include "engine/TableRequest.h"

#include <optional>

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
    // EachClass with fewer characters per line than the pool has classes.
    LineTooShortForEachClass,
};

// The first check the request fails, or nothing when it can be made into a
// table (ReadTableJob, engine/TableJob.h, reads it into one).
std::optional<TRequestProblem> FindRequestProblem(const TTableRequest& request);

} // namespace zelbo
