#include "engine/CheckRequest.h"

#include "engine/IntConversion.h"

namespace zelbo {

namespace {

bool IsPositive(std::string_view text) {
    return StrToIntDef(text, -1) > 0;
}

} // namespace

std::optional<std::string> CheckRequest(const TTableRequest& request, std::string_view pool) {
    if (pool.empty())
        return "少なくとも１ヶ所の使用文字にチェックマークをつけてください。";
    if (!IsPositive(request.ColsText))
        return "列数に１以上の整数を入力してください。";
    if (!IsPositive(request.RowsText))
        return "行数に１以上の整数を入力してください。";
    if (request.ColSpaceOn && !IsPositive(request.ColSpaceText))
        return "「空白挿入」に１以上の整数を入力してください。";
    if (request.ColTabOn && !IsPositive(request.ColTabText))
        return "「タブ挿入」に１以上の整数を入力してください。";
    if (request.RowBlankOn && !IsPositive(request.RowBlankText))
        return "「空白挿入」に１以上の整数を入力してください。";
    return std::nullopt;
}

} // namespace zelbo
