// Runs once per Japanese font the package accepts, each with a fontconfig
// configuration that holds only that font and DejaVu (see CMakeLists.txt).
#include "tests/ui/UiFakes.h"

#include "ui/FormFrame.h"
#include "ui/Startup.h"
#include "ui/WindowTexts.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace zelbo;
using namespace zelbo::test;

namespace {

// Each number is scaled on its own, so the right edge is the scaled left plus the scaled width,
// not a scaled coordinate itself.
QRect Design(int left, int top, int width, int height) {
    return {DesignToScreen(left), DesignToScreen(top), DesignToScreen(width),
            DesignToScreen(height)};
}

// The mnemonic marker is not drawn, so counting it would overstate the width. Every ampersand
// goes, so this suits captions without a literal one.
QString Visible(const QString& caption) {
    return QString(caption).remove(QLatin1Char('&'));
}

// What the caption needs, the way its control lays it out.
int Needed(const QWidget* widget) {
    if (const auto* box = qobject_cast<const QGroupBox*>(widget)) {
        return box->fontMetrics().horizontalAdvance(box->title()) + DesignToScreen(16);
    }
    // The caption plus a small margin is measured instead of sizeHint(), which adds the style's
    // own button margins and would demand more room than the text needs.
    if (const auto* button = qobject_cast<const QPushButton*>(widget)) {
        return button->fontMetrics().horizontalAdvance(Visible(button->text())) + DesignToScreen(8);
    }
    // For labels, check boxes and radio buttons the size hint already covers the text and, where
    // there is one, the indicator with its gap.
    return widget->sizeHint().width();
}

bool HasCaption(const QWidget* widget) {
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        return !label->text().isEmpty();
    }
    if (const auto* box = qobject_cast<const QGroupBox*>(widget)) {
        return !box->title().isEmpty();
    }
    // Check boxes, radio buttons and push buttons share this base. A widget of another kind gives
    // null here and counts as having no caption.
    const auto* button = qobject_cast<const QAbstractButton*>(widget);
    return button && !button->text().isEmpty();
}

} // namespace

class TestFontFit : public QObject {
    Q_OBJECT

  private:
    TRandomSource random_;
    TFakePorts ports_{WindowDeliveryTexts()};
    TRecordingErrorBox errorBox_;
    QTemporaryDir folder_;
    // Built once and shared by the tests, which only read from it. Declared last so that it is
    // destroyed first, while the objects handed to its constructor still exist.
    std::unique_ptr<TProgramWindows> windows_;

  private slots:
    // Qt Test runs this before the tests and does not run them if it fails or skips, so they may
    // use windows_ without a null check. An unset variable is a failure; a font that is not
    // installed is only a skip.
    void initTestCase() {
        const QString family = qEnvironmentVariable("ZELBO_FONT");
        QVERIFY2(!family.isEmpty(), "ZELBO_FONT names the font under test");
        if (!QFontDatabase::families().contains(family)) {
            QSKIP(qPrintable(family + " is not installed (apt-get install " +
                             qEnvironmentVariable("ZELBO_FONT_PACKAGE") + ")"));
        }
        QVERIFY(folder_.isValid());
        windows_ = std::make_unique<TProgramWindows>(random_, ports_.Ports, errorBox_, folder_.path());
        windows_->MainWindow.show();
        QVERIFY(QTest::qWaitForWindowExposed(&windows_->MainWindow));
    }

    // QFontInfo reports the family that was actually resolved. The family name stored in the QFont
    // would match even if another font had been substituted.
    void windowAndTableUseTheFontUnderTest() {
        QCOMPARE(QFontInfo(windows_->MainWindow.font()).family(), qEnvironmentVariable("ZELBO_FONT"));
        QCOMPARE(QFontInfo(windows_->MainWindow.findChild<QWidget*>("MemoTable")->font()).family(),
                 qEnvironmentVariable("ZELBO_FIXED_FONT"));
    }

    void noCaptionIsCut() {
        // The about box is measured without being shown; only the main window is opened in
        // initTestCase().
        for (QWidget* window : std::initializer_list<QWidget*>{&windows_->MainWindow, &windows_->AboutBox}) {
            for (const QWidget* widget : window->findChildren<QWidget*>()) {
                if (HasCaption(widget)) {
                    QVERIFY2(Needed(widget) <= widget->width(),
                             qPrintable(QStringLiteral("%1 needs %2 px, has %3")
                                            .arg(widget->objectName())
                                            .arg(Needed(widget))
                                            .arg(widget->width())));
                    // right() is left + width - 1, so a widget may end flush with its parent: left
                    // 10 and width 90 give 99, which passes in a parent 100 wide.
                    QVERIFY2(widget->geometry().right() < widget->parentWidget()->width(),
                             qPrintable(widget->objectName() + " leaves its container"));
                }
            }
        }
    }

    void captionsKeepTheirPlaceAndOverlapNoNeighbour_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("design");
        QTest::newRow("Label7") << "Label7" << Design(432, 8, 92, 12);
        QTest::newRow("LabelColSpc") << "LabelColSpc" << Design(48, 80, 113, 12);
        QTest::newRow("LabelColTab") << "LabelColTab" << Design(48, 120, 109, 12);
        QTest::newRow("LabelRowSpc") << "LabelRowSpc" << Design(48, 200, 113, 12);
        QTest::newRow("StrN") << "StrN" << Design(8, 16, 169, 25);
        QTest::newRow("StrU") << "StrU" << Design(8, 56, 169, 25);
        QTest::newRow("StrL") << "StrL" << Design(8, 96, 169, 25);
        QTest::newRow("StrNopt") << "StrNopt" << Design(32, 40, 145, 17);
        QTest::newRow("OutputItem0") << "OutputItem0" << Design(8, 18, 169, 20);
        QTest::newRow("OutputItem1") << "OutputItem1" << Design(8, 42, 169, 20);
    }

    void captionsKeepTheirPlaceAndOverlapNoNeighbour() {
        QFETCH(QString, name);
        QFETCH(QRect, design);
        const QWidget* caption = windows_->MainWindow.findChild<QWidget*>(name);
        QVERIFY(caption);
        const QRect now = caption->geometry();
        // Place and height must match exactly, while the width may only grow, since a wider font
        // is allowed to push the right edge outwards.
        QCOMPARE(now.topLeft(), design.topLeft());
        QCOMPARE(now.height(), design.height());
        // With a scaled design of left 8 and width 169, right() is 176. If the caption is now 180
        // wide, the grown strip starts at 177 and is 11 wide. An unchanged width gives an empty
        // strip and nothing to check.
        QVERIFY(now.width() >= design.width());
        // What it grew by may touch no other control, besides those it
        // stands on by design (the bevel under Label7).
        const QRect grown(design.right() + 1, design.top(), now.right() - design.right(),
                          design.height());
        // children() also returns objects that are not widgets, such as layouts, hence the cast
        // and the null check.
        for (const QObject* child : caption->parentWidget()->children()) {
            const auto* sibling = qobject_cast<const QWidget*>(child);
            if (sibling && sibling != caption && !grown.isEmpty() &&
                !sibling->geometry().intersects(design)) {
                QVERIFY2(!sibling->geometry().intersects(grown),
                         qPrintable(name + " runs into " + sibling->objectName()));
            }
        }
    }
};

QTEST_MAIN(TestFontFit)
#include "tst_fontfit.moc"
