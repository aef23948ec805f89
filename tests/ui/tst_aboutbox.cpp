/*
 * Opens TAboutBox under a live QApplication and checks it from outside: its window flags and the
 * child widgets found by object name, the user actions that end its modal loop, and the colours it
 * keeps when the application palette turns dark. The closing test acts from zero timers because
 * exec() blocks until the box is closed. For a test with a _data function QTest runs that function
 * first and then calls the test once for each row. The palette test changes state shared by the
 * whole application, so it saves the old palette and puts it back as its last step.
 */
#include "ui/AboutBox.h"
#include "version/Version.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using zelbo::TAboutBox;

namespace {

// The ways of closing that closing() tries. A new entry needs its own case in the switch there, or
// its row would do nothing and find the box still open.
enum class TAction { ClickOk, Enter, Space, CloseBox, Escape };

} // namespace

class TestAboutBox : public QObject {
    Q_OBJECT
  private slots:
    void layout();
    void closing_data();
    void closing();
    void designedColoursUnderADarkPalette_data();
    void designedColoursUnderADarkPalette();
};

void TestAboutBox::layout() {
    TAboutBox form;
    QCOMPARE(form.objectName(), QString("Form2"));
    QCOMPARE(form.windowTitle(), QString("About ZELBO"));
    // Qt::Dialog contains the Qt::Window bit, so testFlag(Qt::Window) would accept either.
    // Comparing the whole masked type tells an ordinary window from a dialog.
    QCOMPARE(form.windowFlags() & Qt::WindowType_Mask, Qt::Window);
    QVERIFY(form.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(form.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));

    auto* image = form.findChild<QLabel*>("Image1");
    QVERIFY(image);
    // The design's 32 x 32, from as many device pixels as the screen has.
    QCOMPARE(image->size(), QSize(32, 32));
    QCOMPARE(image->pixmap().deviceIndependentSize(), QSizeF(32, 32));
    QCOMPARE(image->pixmap().devicePixelRatio(), form.devicePixelRatioF());
    // At a ratio of 1.5 this asks for 48 x 48 device pixels, which the two checks above then see
    // as 32 x 32 at 1.5.
    QCOMPARE(image->pixmap().size(), QSize(32, 32) * form.devicePixelRatioF());
    QCOMPARE(form.findChild<QLabel*>("Label1")->text(), QString("ZELbo"));
    // Major, then minor and patch digits: 1.2.3 reads 1.23.
    const QStringList parts = QString::fromLatin1(zelbo::version::kFileVersion).split('.');
    QCOMPARE(form.findChild<QLabel*>("Label2")->text(),
             QString("version %1.%2%3").arg(parts[0], parts[1], parts[2]));
    QVERIFY(!form.findChild<QLabel*>("Label3")->text().isEmpty());

    auto* button = form.findChild<QPushButton*>("Button1");
    QVERIFY(button);
    QCOMPARE(button->text(), QString("OK"));
    // The button has to be the one child that takes focus; a label that accepted it would fail
    // here.
    for (QWidget* child : form.findChildren<QWidget*>()) {
        QCOMPARE(child->focusPolicy() != Qt::NoFocus, child == button);
    }
}

void TestAboutBox::closing_data() {
    QTest::addColumn<TAction>("action");
    QTest::addColumn<bool>("closes");
    QTest::newRow("OK clicked") << TAction::ClickOk << true;
    QTest::newRow("Enter") << TAction::Enter << true;
    QTest::newRow("space") << TAction::Space << true;
    QTest::newRow("close box") << TAction::CloseBox << true;
    QTest::newRow("Escape") << TAction::Escape << false;
}

// Runs the box modally, performs one action from inside its event loop and records what it saw in
// locals. The checks wait until exec() has returned, since a failing QVERIFY inside the lambda
// would only leave the lambda.
void TestAboutBox::closing() {
    QFETCH(TAction, action);
    QFETCH(bool, closes);

    QWidget mainWindow;
    mainWindow.show();
    TAboutBox form(&mainWindow);
    auto* button = form.findChild<QPushButton*>("Button1");

    bool modal = false;
    bool focused = false;
    bool openAfterAction = false;
    // A zero timer fires once the loop inside exec() is running, so the box is already modal and
    // has given out its focus.
    QTimer::singleShot(0, &form, [&] {
        modal = QApplication::activeModalWidget() == &form;
        focused = form.focusWidget() == button;
        switch (action) {
        case TAction::ClickOk:
            QTest::mouseClick(button, Qt::LeftButton);
            break;
        case TAction::Enter:
            QTest::keyClick(button, Qt::Key_Return);
            break;
        case TAction::Space:
            QTest::keyClick(button, Qt::Key_Space);
            break;
        case TAction::CloseBox:
            form.close();
            break;
        case TAction::Escape:
            QTest::keyClick(button, Qt::Key_Escape);
            break;
        }
        // Still open after the action: note it and end the loop.
        QTimer::singleShot(0, &form, [&] {
            // If the action closed the box, this either finds it hidden or does not run before
            // exec() returns; openAfterAction is false both ways. Only a box that stayed open, as
            // after Escape, sets it to true.
            openAfterAction = form.isVisible();
            form.done(QDialog::Rejected);
        });
    });
    form.exec();

    QVERIFY(modal);
    QVERIFY(focused);
    QCOMPARE(openAfterAction, !closes);
    QVERIFY(!form.isVisible());
}

namespace {

// The one-colour constructor derives the other roles from the button colour and uses it for Window
// too, so the window background is 0x303030. The text colour is then set explicitly to a light
// grey.
QPalette DarkPalette() {
    QPalette dark(QColor(0x30, 0x30, 0x30));
    dark.setColor(QPalette::WindowText, QColor(0xE0, 0xE0, 0xE0));
    return dark;
}

} // namespace

void TestAboutBox::designedColoursUnderADarkPalette_data() {
    QTest::addColumn<bool>("darkBeforeTheBox");
    QTest::newRow("dark from the start") << true;
    QTest::newRow("dark once the box exists") << false;
}

// Covers both orders: a box built while the palette is already dark, and a box that is on screen
// when the palette changes.
void TestAboutBox::designedColoursUnderADarkPalette() {
    QFETCH(bool, darkBeforeTheBox);
    const QPalette original = QApplication::palette();
    if (darkBeforeTheBox) {
        QApplication::setPalette(DarkPalette());
    }
    QWidget mainWindow;
    mainWindow.show();
    TAboutBox form(&mainWindow);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    if (!darkBeforeTheBox) {
        QApplication::setPalette(DarkPalette());
        // What a running event loop tells every widget; a test has none.
        QEvent changed(QEvent::ApplicationPaletteChange);
        for (QWidget* widget : QApplication::allWidgets()) {
            QApplication::sendEvent(widget, &changed);
        }
    }
    const QColor face(0xF0, 0xF0, 0xF0);
    const QColor navy(0x00, 0x00, 0x80);
    const QColor teal(0x00, 0x80, 0x80);
    const struct {
        const char* Name;
        QColor Colour;
    } labels[] = {{"Label1", navy}, {"Label2", navy}, {"Label3", teal}};
    for (const auto& label : labels) {
        auto* shown = form.findChild<QLabel*>(label.Name);
        QCOMPARE(shown->palette().color(QPalette::WindowText), label.Colour);
        QCOMPARE(shown->palette().color(QPalette::Window), face);
    }
    QCOMPARE(form.palette().color(QPalette::Window), face);
    QCOMPARE(form.findChild<QPushButton*>("Button1")->palette().color(QPalette::ButtonText),
             QColor(Qt::black));
    // As painted: the face behind the labels, the label's own colour in it.
    const QImage painted = form.grab().toImage();
    // A pixel near the corner stands for the background. The palette checks above would pass even
    // if the style painted something else.
    QCOMPARE(painted.pixelColor(2, 2), face);
    const QImage name = form.findChild<QLabel*>("Label1")->grab().toImage();
    bool navyFound = false;
    // One pure navy pixel is enough and ends both loops. Smoothed glyph edges are blends of navy
    // and the face colour, so requiring more exact matches would depend on the font.
    for (int y = 0; y < name.height() && !navyFound; ++y) {
        for (int x = 0; x < name.width() && !navyFound; ++x) {
            navyFound = name.pixelColor(x, y) == navy;
        }
    }
    QVERIFY(navyFound);
    // The rest of the program follows the palette.
    QCOMPARE(mainWindow.palette().color(QPalette::Window), DarkPalette().color(QPalette::Window));
    QApplication::setPalette(original);
}

QTEST_MAIN(TestAboutBox)
#include "tst_aboutbox.moc"
