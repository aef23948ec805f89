#pragma once

#include "delivery/DeliveryPorts.h"
#include "engine/CheckRequest.h"
#include "platform/InOutError.h"

#include <string>
#include <string_view>

namespace zelbo {

// The window's texts for what the layers below report, each the design's own
// (UTF-8, half-width katakana as the design has them).

inline constexpr std::string_view kOutOfMemoryText = "ﾒﾓﾘが足りません";

// The text for a failure that is no std::exception and so has no text.
inline constexpr std::string_view kUnknownFailureText = "不明なｴﾗｰが発生しました";

// The clipboard did not take the table (EClipboardError).
inline constexpr std::string_view kClipboardRefusedText = "クリップボードを開けません";

// One text per kind; Other reads "I/O ｴﾗｰ (N)" with N = ShownErrorNumber(nativeCode).
std::string InOutErrorText(TErrorKind kind, int nativeCode);

// The error box's text for a failed file or stream: its kind's text and, for
// a file an in-place rewrite left incomplete, a second line that says so.
std::string InOutFailureText(const EInOutError& error);

// The message box's text for a request the window refuses.
std::string_view RequestProblemText(TRequestProblem problem);

// What delivery asks and tells in the window's message boxes.
const TDeliveryTexts& WindowDeliveryTexts();

} // namespace zelbo
