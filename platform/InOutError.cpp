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
};

} // namespace

EInOutError::EInOutError(TErrorKind kind, int nativeCode)
    : std::runtime_error(InOutErrorText(kind, nativeCode)), kind_(kind), nativeCode_(nativeCode) {}

std::string InOutErrorText(TErrorKind kind, int nativeCode) {
    for (const auto& entry : kKindTexts)
        if (entry.Kind == kind)
            return entry.Text;
    return "I/O ｴﾗｰ (" + std::to_string(ShownErrorNumber(nativeCode)) + ")";
}

} // namespace zelbo
