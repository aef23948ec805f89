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
        QCOMPARE(image.pixel(8, 8), qRgb(0, 0, 0));
        QCOMPARE(image.pixel(16, 16), qRgb(0, 0, 0x80));
    }

    void aboutImageIsTheDesign() {
        const QImage image = ApplicationIconPixmap().toImage();
        QCOMPARE(image.size(), QSize(32, 32));
        QCOMPARE(image.pixelColor(4, 3), QColor(0xFF, 0xFF, 0x00));
    }
};

QTEST_MAIN(TestAppIcon)
#include "tst_appicon.moc"
