#include "ui/WindowTexts.h"

namespace zelbo {

namespace {

struct TKindText {
    TErrorKind Kind;
    std::string_view Text;
};

// The numbers are the ones the design's own platform reports for these failures.
constexpr TKindText kKindTexts[] = {
    {TErrorKind::NotFound, "ﾌｧｲﾙが見つかりません"},
    {TErrorKind::BadName, "不正なﾌｧｲﾙ名です"},
    {TErrorKind::TooManyOpen, "ｵｰﾌﾟﾝしたﾌｧｲﾙが多すぎます"},
    {TErrorKind::AccessDenied, "ﾌｧｲﾙへのｱｸｾｽが拒否されました"},
    {TErrorKind::Locked, "I/O ｴﾗｰ (32)"},
    {TErrorKind::DiskFull, "I/O ｴﾗｰ (112)"},
    {TErrorKind::BrokenPipe, "I/O ｴﾗｰ (109)"},
    {TErrorKind::Stalled, "I/O ｴﾗｰ (110)"},
    {TErrorKind::NoReader, "名前付きﾊﾟｲﾌﾟを読んでいるﾌﾟﾛｸﾞﾗﾑがありません"},
};

// The old table is gone and the new one is not whole.
constexpr std::string_view kIncompleteFileText = "ﾌｧｲﾙには不完全な乱数表が残っています";

constexpr TDeliveryTexts kDeliveryTexts{
    .OverwriteQuestion = "このファイルはすでに存在しています。\r\n上書きしていいですか？",
    .SavedToFile = "乱数表をテキストファイルに保存しました。",
    .CopiedToClipboard = "乱数表をクリップボードに書きこみました。",
};

} // namespace

std::string InOutErrorText(TErrorKind kind, int nativeCode) {
    for (const auto& entry : kKindTexts)
        if (entry.Kind == kind)
            return std::string(entry.Text);
    return "I/O ｴﾗｰ (" + std::to_string(ShownErrorNumber(nativeCode)) + ")";
}

std::string InOutFailureText(const EInOutError& error) {
    std::string text = InOutErrorText(error.Kind(), error.NativeCode());
    if (error.LeftIncomplete())
        text.append("\n").append(kIncompleteFileText);
    return text;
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
    // The window never asks for every class in a line.
    case TRequestProblem::LineTooShortForEachClass:
        break;
    }
    return {};
}

const TDeliveryTexts& WindowDeliveryTexts() {
    return kDeliveryTexts;
}

} // namespace zelbo
