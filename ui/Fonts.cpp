#include "ui/Fonts.h"

#include "ui/FormFrame.h"

#include <QStringList>

namespace zelbo {
namespace {

QFont MakeFont(const QStringList& families, QFont::StyleHint hint, int pixelSize) {
    QFont font;
    font.setFamilies(families);
    font.setStyleHint(hint);
    font.setPixelSize(DesignToScreen(pixelSize));
    return font;
}

} // namespace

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
