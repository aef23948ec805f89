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

// Each list names the design's font under its Japanese and its English
// name (Windows lists a font under the one of its system's language), then
// the Japanese fonts every Windows 10 and 11 has, then those Debian ships.
// Every entry has Japanese glyphs, so no caption falls back to boxes.
QFont ProportionalFont(int pixelSize) {
    return MakeFont({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"),
                     QStringLiteral("Yu Gothic UI"), QStringLiteral("Meiryo"),
                     QStringLiteral("Yu Gothic"), QStringLiteral("IPAPGothic"),
                     QStringLiteral("Noto Sans CJK JP"), QStringLiteral("VL PGothic")},
                    QFont::SansSerif, pixelSize);
}

// Only fixed-pitch Japanese fonts: the view lays the table out in cells of
// one width. BIZ UDGothic is Windows' other one.
QFont FixedPitchFont(int pixelSize) {
    QFont font = MakeFont({QStringLiteral("ＭＳ ゴシック"), QStringLiteral("MS Gothic"),
                           QStringLiteral("BIZ UDGothic"), QStringLiteral("IPAGothic"),
                           QStringLiteral("Noto Sans Mono CJK JP"), QStringLiteral("VL Gothic")},
                          QFont::Monospace, pixelSize);
    font.setFixedPitch(true);
    return font;
}

} // namespace zelbo
