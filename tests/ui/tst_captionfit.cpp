/*
 * Places a caption in a container with other widgets, runs FitCaptions and compares the caption's
 * new geometry and font with what the free room to its right allows. The caption may widen up to a
 * neighbour in its rows or to the container's edge; if that is too little, its font has to shrink.
 */
#include "ui/CaptionFit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QStyle>
#include <QTest>

using zelbo::FitCaptions;

namespace {

const QString kCaption = QStringLiteral("文字ごとに空白を挿入");

// Sizes are in pixels, not points, so the numbers do not change with the screen's resolution.
QFont Font(int pixels) {
    QFont font;
    font.setPixelSize(pixels);
    return font;
}

} // namespace

class TestCaptionFit : public QObject {
    Q_OBJECT
  private slots:
    void room_data() {
        QTest::addColumn<bool>("checkBox");
        // The caption's left edge and design width in a 400-pixel container,
        // and the left edge of a control on its right (0: none).
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("neighbour");
        QTest::newRow("fits: untouched") << false << 10 << 380 << 0;
        QTest::newRow("cut: grows to its text") << false << 10 << 20 << 0;
        QTest::newRow("check box grows too") << true << 10 << 20 << 0;
        QTest::newRow("grows up to its neighbour") << false << 10 << 20 << 60;
        QTest::newRow("grows up to the container's edge") << false << 340 << 20 << 0;
    }

    void room() {
        QFETCH(bool, checkBox);
        QFETCH(int, left);
        QFETCH(int, width);
        QFETCH(int, neighbour);
        QWidget container;
        container.resize(400, 100);
        container.setFont(Font(14));
        QWidget* caption = checkBox ? static_cast<QWidget*>(new QCheckBox(kCaption, &container))
                                    : new QLabel(kCaption, &container);
        const QRect design(left, 30, width, 14);
        caption->setGeometry(design);
        // Taken before FitCaptions runs, while the font still has 14 pixels; afterwards the hint
        // may belong to a smaller font.
        const int needed = caption->sizeHint().width();
        int room = 400 - left;
        if (neighbour) {
            (new QWidget(&container))->setGeometry(neighbour, 20, 30, 30);
            room = neighbour - left;
        }
        // Rows it does not share limit nothing.
        (new QWidget(&container))->setGeometry(left + width + 1, 50, 20, 20);

        FitCaptions(&container);

        const QRect now = caption->geometry();
        QCOMPARE(now.topLeft(), design.topLeft());
        QCOMPARE(now.height(), design.height());
        // Grows to the text or to the room, whichever is less, and never below the design width.
        // Ten full-width characters need about 140 pixels: width 20 with room 390 becomes about
        // 140, with a neighbour at 60 it becomes 50, and a width of 380 stays.
        QCOMPARE(now.width(), std::max(width, std::min(needed, room)));
        const bool roomEnough = needed <= room;
        // Short of room, a smaller font, never an overlap.
        QCOMPARE(caption->font().pixelSize() < 14, !roomEnough);
        // At 10 pixels the text may still be too wide and is accepted as cut; at a larger size it
        // must fit.
        QVERIFY(caption->sizeHint().width() <= now.width() || caption->font().pixelSize() == 10);
    }

    void groupBoxFrameIsItsEdge() {
        QGroupBox group;
        group.resize(120, 60);
        group.setFont(Font(12));
        auto* label = new QLabel(kCaption, &group);
        label->setGeometry(8, 20, 40, 12);
        FitCaptions(&group);
        // right() is the last pixel inside the label. With a frame of 1 it may be 118 at most,
        // which leaves pixel 119 to the frame.
        QVERIFY(label->geometry().right() < 120 - group.style()->pixelMetric(
                                                       QStyle::PM_DefaultFrameWidth, nullptr, &group));
    }
};

QTEST_MAIN(TestCaptionFit)
#include "tst_captionfit.moc"
