#include "ui/Fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QRawFont>
#include <QTest>

using namespace zelbo;

// Whatever family the system resolves, captions and error texts must get
// real glyphs (full-width kanji and kana, half-width katakana), never boxes.
class TestFonts : public QObject {
    Q_OBJECT
  private slots:
    void japaneseGlyphs_data() {
        QTest::addColumn<QFont>("font");
        QTest::newRow("window font") << ProportionalFont(12);
        QTest::newRow("entry font") << ProportionalFont(16);
        QTest::newRow("table font") << FixedPitchFont(12);
    }

    void japaneseGlyphs() {
        QFETCH(QFont, font);
        // The family the font resolves to itself, not one that lends glyphs.
        const QString family = QFontInfo(font).family();
        QVERIFY2(QFontDatabase::writingSystems(family).contains(QFontDatabase::Japanese),
                 qPrintable(family));
        const QRawFont raw = QRawFont::fromFont(font);
        QVERIFY(raw.isValid());
        for (const QChar c : QStringLiteral("乱数表作成クリップボードｴﾗｰﾌｧｲﾙ")) {
            QVERIFY2(raw.supportsCharacter(c),
                     qPrintable(QStringLiteral("%1 has no %2").arg(raw.familyName(), c)));
        }
    }

    void tableFontHasOneCellWidth() {
        const QFont font = FixedPitchFont(12);
        const QFontMetrics metrics(font);
        const int cell = metrics.horizontalAdvance(QLatin1Char('0'));
        for (const QChar c : QStringLiteral("iW|l1M.@_~")) {
            QVERIFY2(metrics.horizontalAdvance(c) == cell,
                     qPrintable(QStringLiteral("%1 in %2").arg(c, QFontInfo(font).family())));
        }
    }
};

QTEST_MAIN(TestFonts)
#include "tst_fonts.moc"
