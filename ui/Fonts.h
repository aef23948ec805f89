#pragma once

#include <QFont>

namespace zelbo {

// The window font: "ＭＳ Ｐゴシック" first, then Japanese proportional fonts
// that Debian ships. pixelSize is in design pixels (96 dpi).
QFont ProportionalFont(int pixelSize);

// The table font: "ＭＳ ゴシック" first, then Japanese fixed-pitch fonts.
QFont FixedPitchFont(int pixelSize);

} // namespace zelbo
