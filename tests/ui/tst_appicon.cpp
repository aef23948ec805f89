/*
 * Checks the application icon at pixel level: which sizes the icon offers, that its largest size
 * is a hard-edged enlargement, and that the picture for the about box is drawn anew for each
 * device pixel ratio. The 32 x 32 picture at ratio 1 is the reference against which the other
 * ratios are compared.
 */
#include "ui/AppIcon.h"

#include <QApplication>
#include <QTest>

#include <algorithm>

using namespace zelbo;

class TestAppIcon : public QObject {
    Q_OBJECT
  private slots:
    void windowIconHoldsEveryDesignSize() {
        QList<QSize> sizes = ApplicationIcon().availableSizes();
        // Sorted by width so that the comparison does not depend on the order in which the icon
        // reports its sizes.
        std::sort(sizes.begin(), sizes.end(),
                  [](const QSize& a, const QSize& b) { return a.width() < b.width(); });
        const QList<QSize> expected{{16, 16}, {24, 24},   {32, 32},  {48, 48},
                                    {64, 64}, {128, 128}, {256, 256}};
        QCOMPARE(sizes, expected);
    }

    void largeSizeKeepsTheGrid() {
        // One design pixel is 8 x 8 at 256 px, with hard edges: the corner is
        // transparent, then the black frame, then the navy title bar.
        const QImage image = ApplicationIcon().pixmap(QSize(256, 256)).toImage();
        QCOMPARE(image.size(), QSize(256, 256));
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        // With 8 x 8 blocks, (8, 8) and (16, 16) are the first device pixels of design pixels (1,
        // 1) and (2, 2). Smoothing would show at such block corners first.
        QCOMPARE(image.pixel(8, 8), qRgb(0, 0, 0));
        QCOMPARE(image.pixel(16, 16), qRgb(0, 0, 0x80));
    }

    void aboutImageIsTheDesign() {
        const QImage image = ApplicationIconPixmap().toImage();
        QCOMPARE(image.size(), QSize(32, 32));
        QCOMPARE(image.pixelColor(4, 3), QColor(0xFF, 0xFF, 0x00));
    }

    void aboutImageIsSharpAtTheDevicePixelRatio_data() {
        QTest::addColumn<qreal>("ratio");
        QTest::newRow("1") << 1.0;
        // A fractional ratio cannot repeat every design pixel equally often, so it exercises the
        // rounding that whole ratios do not.
        QTest::newRow("1.5") << 1.5;
        QTest::newRow("2") << 2.0;
        QTest::newRow("4") << 4.0;
    }

    void aboutImageIsSharpAtTheDevicePixelRatio() {
        QFETCH(qreal, ratio);
        const QPixmap pixmap = ApplicationIconPixmap(ratio);
        QCOMPARE(pixmap.deviceIndependentSize(), QSizeF(32, 32));
        QCOMPARE(pixmap.devicePixelRatio(), ratio);
        const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
        const int size = qRound(32 * ratio);
        QCOMPARE(image.size(), QSize(size, size));
        // Each device pixel is the design pixel under its centre: no pixel
        // was smoothed from a smaller image.
        const QImage design = ApplicationIconPixmap(1.0).toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                // Integer form of (x + 0.5) * 32 / size, rounded down. For size 48, x = 0, 1, 2, 3
                // give design columns 0, 1, 1, 2, and the last one, x = 47, gives 31, so the index
                // stays inside the design.
                const QRgb expected = design.pixel((2 * x + 1) * 32 / (2 * size),
                                                   (2 * y + 1) * 32 / (2 * size));
                if (image.pixel(x, y) != expected) {
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2 is smoothed").arg(x).arg(y)));
                }
            }
        }
    }
};

QTEST_MAIN(TestAppIcon)
#include "tst_appicon.moc"
