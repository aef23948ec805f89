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

std::string_view RequestProblemText(TRequestProblem problem) {
    switch (problem) {
    case TRequestProblem::NoCharacters:
        return "少なくとも１ヶ所の使用文字にチェックマークをつけてください。";
    case TRequestProblem::BadCols:
        return "列数に１以上の整数を入力してください。";
    case TRequestProblem::BadRows:
        return "行数に１以上の整数を入力してください。";
    // The window labels both intervals with the blank-insertion wording.
    case TRequestProblem::BadBlankInterval:
    case TRequestProblem::BadBlankLineInterval:
        return "「空白挿入」に１以上の整数を入力してください。";
    case TRequestProblem::BadTabInterval:
        return "「タブ挿入」に１以上の整数を入力してください。";
    }
    return {};
}

std::optional<std::string> CheckRequest(const TTableRequest& request, std::string_view pool) {
    if (const auto problem = FindRequestProblem(request, pool))
        return std::string(RequestProblemText(*problem));
    return std::nullopt;
}

} // namespace zelbo
