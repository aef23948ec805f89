#include "platform/InOutError.h"

namespace zelbo {

namespace {

struct TKindText {
    TErrorKind Kind;
    const char* Text;
};

// The texts the window shows; the numbers are the ones the design's own
// platform reports for these failures.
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

} // namespace

namespace {

std::string WhatOf(TErrorKind kind, int nativeCode, bool leftIncomplete) {
    std::string text = InOutErrorText(kind, nativeCode);
    if (leftIncomplete)
        text.append("\n").append(kIncompleteFileText);
    return text;
}

} // namespace

EInOutError::EInOutError(TErrorKind kind, int nativeCode, bool leftIncomplete)
    : std::runtime_error(WhatOf(kind, nativeCode, leftIncomplete)), kind_(kind),
      nativeCode_(nativeCode), leftIncomplete_(leftIncomplete) {}

std::string InOutErrorText(TErrorKind kind, int nativeCode) {
    for (const auto& entry : kKindTexts)
        if (entry.Kind == kind)
            return entry.Text;
    return "I/O ｴﾗｰ (" + std::to_string(ShownErrorNumber(nativeCode)) + ")";
}

} // namespace zelbo
