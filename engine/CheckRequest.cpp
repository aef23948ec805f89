/*
 * Checks a request by running the real reader and keeping only its problem, so the two cannot
 * disagree.
 */
#include "engine/CheckRequest.h"

#include "engine/TableJob.h"

namespace zelbo {

std::optional<TRequestProblem> FindRequestProblem(const TTableRequest& request) {
    const auto read = ReadTableJob(request);
    if (const auto* problem = std::get_if<TRequestProblem>(&read))
        return *problem;
    return std::nullopt;
}

} // namespace zelbo
