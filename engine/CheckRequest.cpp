#include "engine/CheckRequest.h"

#include "engine/IntConversion.h"

namespace zelbo {

namespace {

bool IsPositive(std::string_view text) {
    return StrToIntDef(text, -1) > 0;
}

} // namespace

std::optional<TRequestProblem> FindRequestProblem(const TTableRequest& request,
                                                  std::string_view pool) {
    if (pool.empty())
        return TRequestProblem::NoCharacters;
    if (!IsPositive(request.ColsText))
        return TRequestProblem::BadCols;
    if (!IsPositive(request.RowsText))
        return TRequestProblem::BadRows;
    if (request.ColSpaceOn && !IsPositive(request.ColSpaceText))
        return TRequestProblem::BadBlankInterval;
    if (request.ColTabOn && !IsPositive(request.ColTabText))
        return TRequestProblem::BadTabInterval;
    if (request.RowBlankOn && !IsPositive(request.RowBlankText))
        return TRequestProblem::BadBlankLineInterval;
    return std::nullopt;
}

} // namespace zelbo
