#pragma once

#include "engine/CheckRequest.h"
#include "engine/TableLayout.h"
#include "engine/TableRequest.h"

#include <string>
#include <variant>

namespace zelbo {

// Everything that decides a table, read once from a request's texts.
struct TTableJob {
    // BuildPool's characters, the excluded ones left out.
    std::string Pool;
    TTableLayout Layout;
    // Every line holds a character of each class the pool draws from.
    bool EachClass = false;
};

// Reads the request's texts once, checking each rule on the way: the first
// rule it breaks, in TRequestProblem's order, or the job.
std::variant<TTableJob, TRequestProblem> ReadTableJob(const TTableRequest& request);

} // namespace zelbo
