#include "ui/Fonts.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStringList>

#include <cmath>

namespace zelbo {
namespace {

double DesignScale() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Qt already multiplies by the device pixel ratio; only a logical dpi
    // above 96 (a larger system text size) enlarges the design.
    return screen ? screen->logicalDotsPerInchY() / 96.0 : 1.0;
}

QFont MakeFont(const QStringList& families, QFont::StyleHint hint, int pixelSize) {
    QFont font;
    font.setFamilies(families);
    font.setStyleHint(hint);
    font.setPixelSize(DesignToScreen(pixelSize));
    return font;
}

} // namespace

int DesignToScreen(int designPixels) {
    return static_cast<int>(std::lround(designPixels * DesignScale()));
}

QFont ProportionalFont(int pixelSize) {
    return MakeFont({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"),
                     QStringLiteral("Noto Sans CJK JP"), QStringLiteral("VL PGothic")},
                    QFont::SansSerif, pixelSize);
}

QFont FixedPitchFont(int pixelSize) {
    QFont font = MakeFont({QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAGothic"),
                           QStringLiteral("Noto Sans Mono CJK JP"), QStringLiteral("VL Gothic")},
                          QFont::Monospace, pixelSize);
    font.setFixedPitch(true);
    return font;
}

} // namespace zelbo
