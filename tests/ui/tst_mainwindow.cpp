/*
 * Drives a real TMainWindow with simulated mouse and keyboard input and checks what a user would
 * meet: start-up state, layout, focus order, menus, and a Make run from its input checks to the
 * delivery of the table. init() builds a fresh window around fakes kept as fixture members, so a
 * test scripts their answers first and afterwards reads back what was shown, saved or copied. Some
 * fakes also note the busy cursor at the moment they are called. Slots ending in _data supply the
 * rows for the slot of the same name. A handler for a modal box must be installed before the
 * action that opens the box.
 */
#include "tests/ui/ModalHelper.h"
#include "tests/ui/UiFakes.h"

#include "engine/RandomSource.h"
#include "engine/TableLayout.h"
#include "platform/MemoryHeadroom.h"
#include "ui/AboutBox.h"
#include "ui/EditEx.h"
#include "ui/ErrorBox.h"
#include "ui/Fonts.h"
#include "ui/FormFrame.h"
#include "ui/MainWindow.h"
#include "ui/MakeFootprint.h"
#include "ui/QtPorts.h"
#include "ui/ReadMeViewer.h"
#include "ui/TableView.h"
#include "ui/WindowTexts.h"

#include <QAccessible>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <fstream>
#include <memory>
#include <new>
#include <sstream>
#ifndef _WIN32
#include <sys/stat.h>
#include <sys/sysmacros.h>
#endif

using namespace zelbo;
using namespace zelbo::test;

namespace {

bool CursorIsBusy() {
    // Null when no override cursor is set, which counts as not busy. Qt keeps override cursors on
    // a stack and returns the top one, so a different cursor pushed over the wait cursor also
    // gives false.
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::WaitCursor;
}

// The program's source, noting each table it starts and whether the busy
// cursor is up meanwhile; it can also fail as memory runs out.
// A style that leaves room below the menu bar, as Windows' own does.
class TSpaceBelowMenuBarStyle final : public QProxyStyle {
  public:
    // QProxyStyle takes ownership of the style created here, so each instance wraps a new one
    // instead of the application's current style.
    TSpaceBelowMenuBarStyle(const QString& base, int space)
        : QProxyStyle(QStyleFactory::create(base)), space_(space) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        // Only this one hint is replaced; the others come from the base style, so a layout
        // difference in the test can be put down to the space alone.
        if (hint == SH_MainWindow_SpaceBelowMenuBar)
            return space_;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }

  private:
    int space_;
};

// Stands between the window and the real random source. Reseed() marks the start of a table, which
// lets a test tell a request refused beforehand (Tables stays 0) from one that failed while the
// table was being made (Tables is 1).
class TObservedSource final : public IIndexSource {
  public:
    // When set, Draw() throws but Reseed() still counts, so the failure falls inside the making of
    // a table and not before it.
    bool FailWithBadAlloc = false;
    int Tables = 0;
    bool BusyWhileMaking = false;

    void Reseed() override {
        ++Tables;
        BusyWhileMaking = CursorIsBusy();
        real_.Reseed();
    }
    std::uint32_t Next(std::uint32_t n) override { return real_.Next(n); }
    void Draw(std::string_view pool, char* out, std::size_t count) override {
        if (FailWithBadAlloc) {
            throw std::bad_alloc();
        }
        real_.Draw(pool, out, count);
    }

  private:
    TRandomSource real_;
};

// Scripted boxes that also note whether the busy cursor was up when each
// appeared.
class TCursorNotingMessageBox final : public TScriptedMessageBox {
  public:
    // One entry for each Show() call, in order of appearance. It is a member of the fake, so
    // assigning a default object in init() empties it along with the scripted answers.
    std::vector<bool> BusyWhenShown;
    TMessageResult Show(TMessageKind kind, std::string_view text,
                        TMessageButtons buttons) override {
        // Noted before the base class handles the call, so the entry describes the cursor as the
        // box appears and not after it has been answered.
        BusyWhenShown.push_back(CursorIsBusy());
        return TScriptedMessageBox::Show(kind, text, buttons);
    }
};

// How the focus reaches the rows field.
enum class TFocusMove { TabIn, BacktabIn, HelpMenu, AboutBox, ReadMeViewer };

class TCursorNotingSaveDialog final : public TScriptedSaveDialog {
  public:
    std::vector<bool> BusyWhenShown;
    std::optional<std::string> Execute() override {
        BusyWhenShown.push_back(CursorIsBusy());
        return TScriptedSaveDialog::Execute();
    }
};

// The ways a Make can fail in makeFailureEndsInTheErrorBoxAndTheWindowGoesOn(). That test's switch
// arranges the conditions for each value, so a new value needs a case there and a row in its data
// slot.
enum class TMakeFailure {
    DiskFull,
    ClipboardRefused,
    ViewLimit,
    TooLarge,
    IndexTooLarge,
    NoMemory
};

// What the real error box showed, and whether the busy cursor was up then.
struct TSeenErrorBox {
    QString Text;
    // Starts as true so that a box which never appeared cannot pass the check that the busy cursor
    // was down.
    bool Busy = true;
    int Count = 0;
};

// Arms a handler for the next modal box and returns at once; the handler runs later, while the box
// is open. It holds a reference to seen, so seen must outlive the box. It notes text and cursor
// first and presses Return last, since that ends the modal box and lets the blocked caller go on.
void RecordNextErrorBox(TSeenErrorBox& seen) {
    OnNextModal([&seen](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box);
        ++seen.Count;
        seen.Text = box->text();
        seen.Busy = CursorIsBusy();
        QTest::keyClick(box, Qt::Key_Return);
    });
}

// A character device that is always full, of our own where we may make one.
// Windows has none; its backend's tests make the disk full instead.
QString FullDevice(const QTemporaryDir& folder) {
#ifndef _WIN32
    const QString own = folder.filePath(QStringLiteral("full"));
    // Creating a device node usually takes privileges an ordinary user lacks. mknod then returns
    // nonzero and the system's /dev/full is used. An own node lies in the temporary folder and
    // goes away with it.
    if (::mknod(QFile::encodeName(own).constData(), S_IFCHR | 0666, ::makedev(1, 7)) == 0) {
        return own;
    }
    return QStringLiteral("/dev/full");
#else
    Q_UNUSED(folder);
    return {};
#endif
}

} // namespace

// Lets the enum serve as a test data column for addColumn and QFETCH. The macro specializes a Qt
// template, so it has to stand outside the unnamed namespace and before the first use.
Q_DECLARE_METATYPE(TMakeFailure)

// The window's Tab stops in the design's order, once round from the first;
// of the destination's two items only the selected one, radio, is a stop.
static QStringList DesignTabStops(const QString& radio) {
    // Lists the stops for the start-up state. Controls that are disabled then, such as StrUopt,
    // StrLopt and EditColSpc, are no stops and so are absent. Switching on their owners before a
    // walk would add stops that this list does not have.
    QStringList stops{"StrN", "StrU", "StrL"};
    for (int i = 1; i <= 24; ++i) {
        stops << QStringLiteral("Str%1").arg(i);
    }
    stops << "BtnAllSel"
          << "BtnNoSel"
          << "StrNopt"
          << "ColSpChk"
          << "EditRow"
          << "RowSpChk"
          << "ColTbChk" << radio << "BtnMake"
          << "BtnClose"
          << "EditCol"
          << "MemoTable";
    return stops;
}

class TestMainWindow : public QObject {
    Q_OBJECT

  private:
    // The fakes are declared before the ports built from them, and the window last. Members are
    // constructed in this order and destroyed in reverse, so the window goes before anything it
    // was given.
    TObservedSource random_;
    TCursorNotingMessageBox messages_;
    TCursorNotingSaveDialog saveDialog_;
    TFakeClipboard clipboard_;
    TDeliveryPorts ports_{messages_, saveDialog_, clipboard_, WindowDeliveryTexts()};
    TRecordingErrorBox errorBox_;
    TQtErrorBox realErrorBox_;
    TQtClipboard systemClipboard_;
    // The same scripted boxes and save dialog as ports_, but with the system clipboard. It is for
    // the test that has to see what the real clipboard serves.
    TDeliveryPorts systemPorts_{messages_, saveDialog_, systemClipboard_, WindowDeliveryTexts()};
    std::unique_ptr<TMainWindow> form_;

    // Looks a control up by object name and type, at any depth below the window. A missing name or
    // a wrong type ends the whole test program through qFatal, so callers may use the result
    // without a null check.
    template <class T = QWidget> T* Find(const char* name) {
        T* found = form_->findChild<T*>(QString::fromLatin1(name));
        if (!found) {
            qFatal("no control %s", name);
        }
        return found;
    }
    QCheckBox* Box(const char* name) { return Find<QCheckBox>(name); }
    TEditEx* Field(const char* name) { return Find<TEditEx>(name); }
    TTableView* View() { return Find<TTableView>("MemoTable"); }

    // Enters the numbers as text, the way a user would, so the window's own parsing and limits
    // take part. The 64-bit parameters let a test pass values near the top of the int range
    // without overflow on the way.
    void SetSize(qint64 columns, qint64 rows) {
        Field("EditCol")->SetText(QString::number(columns));
        Field("EditRow")->SetText(QString::number(rows));
    }
    void ClickMake() { QTest::mouseClick(Find<QPushButton>("BtnMake"), Qt::LeftButton); }

    void ShowForm() {
        form_->show();
        // Key events and focus checks depend on the window being active, so tests that need focus
        // call this before they touch a control. The macro returns from this helper only; the
        // calling test is marked as failed but still runs on.
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    }

    // Whether the key a stop of its kind takes does its work there: Space
    // turns a switch over (and back), presses a button (Tab then lets it go
    // unclicked) and keeps the selected radio item; a digit replaces the
    // number, which Tab selected; the table view keeps the focus.
    static bool AnswersItsKeys(QWidget* stop) {
        if (auto* radio = qobject_cast<QRadioButton*>(stop)) {
            QTest::keyClick(radio, Qt::Key_Space);
            return radio->isChecked() && radio->hasFocus();
        }
        if (auto* box = qobject_cast<QCheckBox*>(stop)) {
            const bool was = box->isChecked();
            QTest::keyClick(box, Qt::Key_Space);
            const bool turned = box->isChecked() != was;
            // The second Space restores the switch. Leaving ColSpChk on, for example, would enable
            // EditColSpc and add a stop to the cycle that the caller is walking.
            QTest::keyClick(box, Qt::Key_Space);
            return turned && box->isChecked() == was;
        }
        if (auto* button = qobject_cast<QPushButton*>(stop)) {
            // Press without release: a full click on BtnClose would close the window in the middle
            // of the walk, and one on BtnMake would start a table.
            QTest::keyPress(button, Qt::Key_Space);
            return button->isDown();
        }
        if (auto* field = qobject_cast<TEditEx*>(stop)) {
            // The result shows whether the number was selected on arrival: with "1" in the field,
            // a selected number becomes "7", while an unselected one would become "17" or "71".
            QTest::keyClick(field, Qt::Key_7);
            return field->Text() == QStringLiteral("7");
        }
        return qobject_cast<TTableView*>(stop) && stop->hasFocus();
    }

    void ClickBox(QCheckBox* box, Qt::MouseButton button = Qt::LeftButton) {
        // QTest clicks the centre of a widget by default, but a check box reacts only on its
        // indicator and caption. Some boxes here have no caption, so the click goes 6 pixels in
        // from the left edge, where the indicator is.
        QTest::mouseClick(box, button, {}, QPoint(6, box->height() / 2));
    }

  private slots:
    // Qt Test calls this before each test function and again before each data row. The fakes are
    // reset by assignment and not recreated, because ports_ was built around these very objects
    // and has to keep reaching them.
    void init() {
        random_.FailWithBadAlloc = false;
        random_.Tables = 0;
        messages_ = {};
        saveDialog_ = {};
        clipboard_ = {};
        errorBox_ = {};
        form_ = std::make_unique<TMainWindow>(random_, ports_, errorBox_);
    }
    // Destroys the window while the fakes are still alive, and before the next init() resets them.
    void cleanup() { form_.reset(); }

    void startUpState_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("digits") << "StrN" << true << true;
        QTest::newRow("no 0 and 1") << "StrNopt" << false << true;
        QTest::newRow("capitals") << "StrU" << false << true;
        // The exclusion options for capitals and small letters start disabled because their letter
        // switches start off. The one for digits starts enabled because StrN starts on.
        QTest::newRow("no O") << "StrUopt" << false << false;
        QTest::newRow("small") << "StrL" << false << true;
        QTest::newRow("no l") << "StrLopt" << false << false;
        QTest::newRow("first symbol") << "Str1" << false << true;
        QTest::newRow("last symbol") << "Str24" << false << true;
        QTest::newRow("blanks") << "ColSpChk" << false << true;
        QTest::newRow("tabs") << "ColTbChk" << false << true;
        QTest::newRow("blank lines") << "RowSpChk" << false << true;
        QTest::newRow("text file") << "OutputItem0" << true << true;
        QTest::newRow("clipboard") << "OutputItem1" << false << true;
    }
    void startUpState() {
        QFETCH(QString, name);
        QFETCH(bool, checked);
        QFETCH(bool, enabled);
        auto* button = form_->findChild<QAbstractButton*>(name);
        QVERIFY(button);
        QCOMPARE(button->isChecked(), checked);
        QCOMPARE(button->isEnabled(), enabled);
    }

    void startUpFieldsAndView() {
        QCOMPARE(form_->windowTitle(), QStringLiteral("乱数表作成"));
        const struct {
            const char* Name;
            const char* Text;
            // The fields for blanks, tabs and blank lines start disabled, as their switches are
            // off; the table size can be edited at once.
            bool Enabled;
        } fields[] = {{"EditCol", "1", true},
                      {"EditRow", "1", true},
                      {"EditColSpc", "10", false},
                      {"EditColTab", "10", false},
                      {"EditRowSpc", "10", false}};
        for (const auto& field : fields) {
            TEditEx* edit = Field(field.Name);
            QCOMPARE(edit->Text(), QString::fromLatin1(field.Text));
            QCOMPARE(edit->isEnabled(), field.Enabled);
            QCOMPARE(edit->Alignment(), TAlignment::taRightJustify);
            QVERIFY(!edit->Thousands());
        }
        for (const char* label : {"LabelColSpc", "LabelColTab", "LabelRowSpc"}) {
            QVERIFY(!Find<QLabel>(label)->isEnabled());
        }
        QVERIFY(Find<TTableView>("MemoTable")->TableText().Empty());
        ShowForm();
        QCOMPARE(QApplication::focusWidget(), Box("StrN"));
    }

    void firstShowIsCentredOnTheScreen() {
        ShowForm();
        const QPoint offset =
            form_->frameGeometry().center() - form_->screen()->availableGeometry().center();
        // Within the part of the design frame a frameless platform leaves out.
        QVERIFY2(offset.manhattanLength() <= DesignToScreen(24),
                 qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
    }

    // On whatever screen it starts (ctest runs this on small and scaled
    // ones too): within the available area, title bar included; centred
    // there; scrolling to every control where they do not fit.
    void firstShowFitsTheScreen() {
        ShowForm();
        const QRect area = form_->screen()->availableGeometry();
        const QRect frame = form_->frameGeometry();
        const auto text = [](const QRect& r) {
            return QStringLiteral("%1,%2 %3x%4")
                .arg(r.x())
                .arg(r.y())
                .arg(r.width())
                .arg(r.height());
        };
        QVERIFY2(area.contains(frame), qPrintable(text(frame) + " in " + text(area)));
        const QPoint offset = frame.center() - area.center();
        QVERIFY2(offset.manhattanLength() <= DesignToScreen(24), qPrintable(text(frame)));

        auto* scroller = Find<QScrollArea>("ClientScroller");
        QWidget* viewport = scroller->viewport();
        // Works out from the sizes whether scrolling should be needed, instead of assuming a
        // screen size. Scroll bars with a range must then exist exactly when the client area's
        // minimum exceeds the viewport in width or height.
        const bool fits = Find("ClientArea")->minimumSize().width() <= viewport->width() &&
                          Find("ClientArea")->minimumSize().height() <= viewport->height();
        QCOMPARE(scroller->horizontalScrollBar()->maximum() > 0 ||
                     scroller->verticalScrollBar()->maximum() > 0,
                 !fits);
        for (const char* name : {"StrN", "Str24", "BtnNoSel", "EditCol", "EditRowSpc",
                                 "OutputItem1", "BtnMake", "BtnClose", "MemoTable"}) {
            QWidget* control = Find(name);
            // Scrolled to as a whole; ensureWidgetVisible would show only a
            // field's caret.
            const QRect place(control->mapTo(Find("ClientArea"), QPoint(0, 0)), control->size());
            // ensureVisible() shows a point plus a margin around it. With the centre as the point
            // and half the size as the margin, the whole control comes into view. Adding 1 before
            // halving rounds up, so a width of 65 gives a margin of 33 and not 32, which would
            // leave an edge pixel out.
            scroller->ensureVisible(place.center().x(), place.center().y(), (place.width() + 1) / 2,
                                    (place.height() + 1) / 2);
            const QRect shown(control->mapTo(viewport, QPoint(0, 0)), control->size());
            QVERIFY2(viewport->rect().contains(shown),
                     qPrintable(QString::fromLatin1(name) + " at " + text(shown) + " in " +
                                text(viewport->rect())));
        }
    }

    void inputMethodOffWhereTheFieldSaysSo() {
        // The fields, enabled by their switches, as input method frontends
        // ask them; a disabled field would refuse for that alone.
        const struct {
            const char* Field;
            const char* Switch;
            bool Accepts;
        } fields[] = {{"EditCol", nullptr, false},
                      {"EditRow", nullptr, false},
                      {"EditColSpc", "ColSpChk", false},
                      {"EditRowSpc", "RowSpChk", false},
                      {"EditColTab", "ColTbChk", true}};
        // Each field is enabled through its switch just before it is asked. Among the five, only
        // EditColTab accepts an input method.
        for (const auto& [name, enabler, accepts] : fields) {
            if (enabler) {
                Box(enabler)->setChecked(true);
            }
            QVERIFY2(Field(name)->isEnabled(), name);
            QCOMPARE(Field(name)->testAttribute(Qt::WA_InputMethodEnabled), accepts);
            // Checks the answer to the query as well as the widget attribute, since a field could
            // set the attribute and still answer the query differently.
            QInputMethodQueryEvent query(Qt::ImEnabled);
            QApplication::sendEvent(Field(name), &query);
            QCOMPARE(query.value(Qt::ImEnabled).toBool(), accepts);
        }
    }

    void designPlaces_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("design");
        // Positions are relative to the parent widget, which is why Str1 and GroupBox1 both begin
        // at x = 8. Sizes and positions are in design units.
        QTest::newRow("GroupBox1") << "GroupBox1" << QRect(8, 8, 225, 361);
        QTest::newRow("GroupBox2") << "GroupBox2" << QRect(240, 8, 185, 225);
        QTest::newRow("Output") << "Output" << QRect(240, 240, 185, 73);
        QTest::newRow("BtnMake") << "BtnMake" << QRect(288, 328, 89, 25);
        QTest::newRow("BtnClose") << "BtnClose" << QRect(528, 344, 81, 25);
        QTest::newRow("EditCol") << "EditCol" << QRect(280, 32, 65, 24);
        QTest::newRow("MemoTable") << "MemoTable" << QRect(432, 24, 177, 313);
        QTest::newRow("Str1") << "Str1" << QRect(8, 152, 41, 17);
        QTest::newRow("Str6") << "Str6" << QRect(8, 272, 41, 17);
        QTest::newRow("Str7 pair") << "Str7" << QRect(56, 152, 49, 17);
        QTest::newRow("Str16 pair") << "Str16" << QRect(104, 224, 49, 17);
        QTest::newRow("Str19 pair") << "Str19" << QRect(152, 152, 49, 17);
        QTest::newRow("Str24") << "Str24" << QRect(152, 272, 41, 17);
        QTest::newRow("ColSpChk") << "ColSpChk" << QRect(40, 56, 57, 17);
        QTest::newRow("EditColSpc") << "EditColSpc" << QRect(56, 56, 41, 20);
        QTest::newRow("EditRowSpc") << "EditRowSpc" << QRect(56, 176, 41, 20);
    }
    void designPlaces() {
        QFETCH(QString, name);
        QFETCH(QRect, design);
        auto* widget = form_->findChild<QWidget*>(name);
        QVERIFY(widget);
        // Each of the four values is scaled on its own. Scaling the right and bottom edges instead
        // could round to a width or height one pixel off.
        const QRect expected(DesignToScreen(design.x()), DesignToScreen(design.y()),
                             DesignToScreen(design.width()), DesignToScreen(design.height()));
        QCOMPARE(widget->geometry(), expected);
    }

    void symbolCaptionsAndFonts() {
        QCOMPARE(Box("Str2")->text(), QStringLiteral("\""));
        QCOMPARE(Box("Str7")->text(), QStringLiteral("( )"));
        QCOMPARE(Box("Str24")->text(), QStringLiteral("\\"));
        QCOMPARE(Box("Str10")->font().pixelSize(), DesignToScreen(16));
        QCOMPARE(Box("Str11")->font().pixelSize(), DesignToScreen(12));
        QCOMPARE(Field("EditRow")->font().pixelSize(), DesignToScreen(16));
        QVERIFY(Find<TTableView>("MemoTable")->font().fixedPitch());
    }

    void bevelFollowsWidthAndSmallWindowScrolls() {
        ShowForm();
        form_->resize(900, 500);
        auto* client = Find("ClientArea");
        // The new layout arrives through the event loop after resize(), so the comparison is
        // repeated until it holds or times out.
        QTRY_COMPARE(Find("Bevel1")->width(), client->width());
        // Guards the check above: unless the client area has grown past its design width, equal
        // widths would not show that the bevel follows.
        QVERIFY(client->width() > DesignToScreen(612));
        form_->resize(300, 200);
        auto* scroller = Find<QScrollArea>("ClientScroller");
        QTRY_VERIFY(scroller->horizontalScrollBar()->maximum() > 0);
        QVERIFY(scroller->verticalScrollBar()->maximum() > 0);
    }

    void firstShowNeedsNoScrollBars_data() {
        QTest::addColumn<int>("spaceBelowMenuBar");
        QTest::newRow("none") << 0;
        QTest::newRow("1 pixel") << 1;
        QTest::newRow("3 pixels") << 3;
    }

    // Room below the menu bar is in its laid-out height but not in its plain
    // size hint; the window must still show every control without scrolling.
    void firstShowNeedsNoScrollBars() {
        QFETCH(int, spaceBelowMenuBar);
        // The window from init() was laid out under the old style. It is dropped here and built
        // again below, so that the constructor already sees the space below the menu bar.
        form_.reset();
        const QString base = QApplication::style()->name();
        QApplication::setStyle(new TSpaceBelowMenuBarStyle(base, spaceBelowMenuBar));
        // Runs on any exit, including the early return of a failed check. The window goes first so
        // that it is not laid out again when the base style comes back; later tests then start
        // under the usual style.
        const auto restore = qScopeGuard([&] {
            form_.reset();
            QApplication::setStyle(base);
        });
        form_ = std::make_unique<TMainWindow>(random_, ports_, errorBox_);
        ShowForm();
        auto* scroller = Find<QScrollArea>("ClientScroller");
        QCOMPARE(scroller->verticalScrollBar()->maximum(), 0);
        QCOMPARE(scroller->horizontalScrollBar()->maximum(), 0);
    }

    void screenReaderNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("accessible");
        QTest::newRow("captioned switch") << "StrN" << QStringLiteral("半角数字（0～9）");
        QTest::newRow("symbol") << "Str7" << QStringLiteral("( )");
        QTest::newRow("button") << "BtnMake" << QStringLiteral("作成");
        QTest::newRow("radio item") << "OutputItem1" << QStringLiteral("クリップボード");
        QTest::newRow("blank switch") << "ColSpChk" << QStringLiteral("文字ごとに空白を挿入");
        QTest::newRow("blank field") << "EditColSpc" << QStringLiteral("文字ごとに空白を挿入");
        QTest::newRow("tab switch") << "ColTbChk" << QStringLiteral("文字ごとにタブを挿入");
        QTest::newRow("tab field") << "EditColTab" << QStringLiteral("文字ごとにタブを挿入");
        // The expected name is the same as for ColSpChk, although this switch inserts blank lines;
        // EditRowSpc has no row here.
        QTest::newRow("line switch") << "RowSpChk" << QStringLiteral("文字ごとに空白を挿入");
        QTest::newRow("columns") << "EditCol" << QStringLiteral("列");
        QTest::newRow("rows") << "EditRow" << QStringLiteral("行");
        QTest::newRow("table view") << "MemoTable" << QStringLiteral("作成された乱数表");
    }
    void screenReaderNames() {
        QFETCH(QString, name);
        QFETCH(QString, accessible);
        auto* widget = form_->findChild<QWidget*>(name);
        QVERIFY(widget);
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(reader);
        QCOMPARE(reader->text(QAccessible::Name), accessible);
        // The name is for screen readers only; the window shows no caption.
        if (auto* box = qobject_cast<QCheckBox*>(widget); box && name.endsWith("Chk")) {
            QVERIFY(box->text().isEmpty());
        }
    }

    void tabWalksTheDesignOrder() {
        ShowForm();
        QStringList expected = DesignTabStops(QStringLiteral("OutputItem0"));
        // The first stop is added again at the end to prove that the walk closes into a ring.
        // DesignTabStops() gives 39 names, so 39 Tab presses produce the 40 entries compared.
        expected << "StrN";
        QStringList walked{QApplication::focusWidget()->objectName()};
        for (qsizetype i = 1; i < expected.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            walked << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(walked, expected);
    }

    // The stops of a whole Tab or Shift+Tab cycle, each known by what a key
    // then does there, and named alike by the accessibility interface.
    void tabCycleStopsAnswerTheirKeys_data() {
        QTest::addColumn<int>("destination");
        QTest::addColumn<bool>("backward");
        QTest::newRow("text file, Tab") << 0 << false;
        QTest::newRow("text file, Shift+Tab") << 0 << true;
        QTest::newRow("clipboard, Tab") << 1 << false;
        QTest::newRow("clipboard, Shift+Tab") << 1 << true;
    }
    void tabCycleStopsAnswerTheirKeys() {
        QFETCH(int, destination);
        QFETCH(bool, backward);
        const QString radio = QStringLiteral("OutputItem%1").arg(destination);
        // Selected before the window is shown, so that the first focus still falls on StrN and the
        // walk starts there for both destinations.
        Find<QRadioButton>(qPrintable(radio))->setChecked(true);
        ShowForm();
        QStringList expected = DesignTabStops(radio);
        if (backward) {
            // The walk starts at StrN in both directions, so only the names after it are reversed:
            // StrN, MemoTable, EditCol, BtnClose and so on back to StrU.
            std::reverse(expected.begin() + 1, expected.end());
        }
        expected << "StrN";
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(form_.get());
        QStringList walked;
        for (qsizetype i = 0; i < expected.size(); ++i) {
            QWidget* stop = QApplication::focusWidget();
            QVERIFY(stop);
            walked << stop->objectName();
            // Asks the window's accessibility interface for the focused child, so that what a
            // screen reader is told is held against Qt's own focus widget at each stop.
            QAccessibleInterface* reported = window->focusChild();
            QVERIFY2(reported && reported->object() == stop, qPrintable(walked.last()));
            QVERIFY(reported->state().focused);
            QVERIFY2(AnswersItsKeys(stop), qPrintable(walked.last()));
            // No key is sent after the last entry, so the walk ends on StrN, which has then been
            // tested a second time after a full cycle.
            if (i + 1 < expected.size()) {
                QTest::keyClick(stop, backward ? Qt::Key_Backtab : Qt::Key_Tab,
                                backward ? Qt::ShiftModifier : Qt::NoModifier);
            }
        }
        QCOMPARE(walked, expected);
    }

    // Arrow keys move only between the radio items, selecting as they go.
    void arrowKeysStayInTheRadioGroup_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("to");
        QTest::newRow("make, down") << "BtnMake" << int(Qt::Key_Down) << "BtnMake";
        QTest::newRow("make, right") << "BtnMake" << int(Qt::Key_Right) << "BtnMake";
        QTest::newRow("close, up") << "BtnClose" << int(Qt::Key_Up) << "BtnClose";
        QTest::newRow("select all, down") << "BtnAllSel" << int(Qt::Key_Down) << "BtnAllSel";
        QTest::newRow("digits, down") << "StrN" << int(Qt::Key_Down) << "StrN";
        QTest::newRow("symbol, right") << "Str1" << int(Qt::Key_Right) << "Str1";
        QTest::newRow("text file, down") << "OutputItem0" << int(Qt::Key_Down) << "OutputItem1";
        QTest::newRow("clipboard, up") << "OutputItem1" << int(Qt::Key_Up) << "OutputItem0";
    }
    void arrowKeysStayInTheRadioGroup() {
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(QString, to);
        auto* start = Find<QAbstractButton>(qPrintable(from));
        // A radio item that is not selected is no Tab stop, so the row starting at OutputItem1
        // first makes it the selected one.
        if (qobject_cast<QRadioButton*>(start)) {
            start->setChecked(true);
        }
        ShowForm();
        start->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(start->hasFocus());
        QTest::keyClick(start, Qt::Key(key));
        QCOMPARE(QApplication::focusWidget()->objectName(), to);
        // For the rows where focus stays on a button or check box the test ends with the name
        // comparison above; only the radio rows go on.
        if (auto* reached = qobject_cast<QRadioButton*>(QApplication::focusWidget())) {
            QVERIFY(reached->isChecked());
            // The new selection is the group's stop from either side.
            QTest::keyClick(reached, Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("BtnMake"));
            // Shift+Tab from BtnMake has to come back to the item just selected, not to the first
            // item of the group.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            QCOMPARE(QApplication::focusWidget(), reached);
        }
    }

    // Turning the digits off only disables the exclusion option and leaves its check mark, so the
    // choice is still there when the digits are turned on again.
    void digitSwitchKeepsExclusionMark() {
        QCheckBox* option = Box("StrNopt");
        option->setChecked(true);
        Box("StrN")->setChecked(false);
        QVERIFY(!option->isEnabled());
        QVERIFY(option->isChecked());
        Box("StrN")->setChecked(true);
        QVERIFY(option->isEnabled());
        QVERIFY(option->isChecked());
    }

    void letterSwitchesEnableTheirExclusions() {
        ShowForm();
        ClickBox(Box("StrU"));
        QVERIFY(Box("StrUopt")->isEnabled());
        ClickBox(Box("StrL"));
        QVERIFY(Box("StrLopt")->isEnabled());
        ClickBox(Box("StrU"));
        QVERIFY(!Box("StrUopt")->isEnabled());
    }

    void symbolButtonsSelectAndClearAll() {
        ShowForm();
        QTest::mouseClick(Find<QPushButton>("BtnAllSel"), Qt::LeftButton);
        for (int i = 1; i <= 24; ++i) {
            QVERIFY(Box(qPrintable(QStringLiteral("Str%1").arg(i)))->isChecked());
        }
        QTest::mouseClick(Find<QPushButton>("BtnNoSel"), Qt::LeftButton);
        for (int i = 1; i <= 24; ++i) {
            QVERIFY(!Box(qPrintable(QStringLiteral("Str%1").arg(i)))->isChecked());
        }
    }

    void blankLineSwitchEnablesItsField() {
        ShowForm();
        ClickBox(Box("RowSpChk"));
        QVERIFY(Field("EditRowSpc")->isEnabled());
        QVERIFY(Find<QLabel>("LabelRowSpc")->isEnabled());
        ClickBox(Box("RowSpChk"));
        QVERIFY(!Field("EditRowSpc")->isEnabled());
    }

    void mouseOnOneColumnSwitchClearsTheOther() {
        // Both switches are worked with the mouse here. The exclusion belongs to the mouse:
        // keyboardCanTurnBothColumnSwitchesOn() shows that Space leaves the other switch alone.
        ShowForm();
        ClickBox(Box("ColTbChk"));
        QVERIFY(Field("EditColTab")->isEnabled());
        ClickBox(Box("ColSpChk"));
        QVERIFY(Box("ColSpChk")->isChecked());
        QVERIFY(!Box("ColTbChk")->isChecked());
        QVERIFY(!Field("EditColTab")->isEnabled());
        QVERIFY(!Find<QLabel>("LabelColTab")->isEnabled());
        QVERIFY(Field("EditColSpc")->isEnabled());
        QVERIFY(Find<QLabel>("LabelColSpc")->isEnabled());
    }

    void rightButtonClearsTheOtherWithoutToggling() {
        ShowForm();
        ClickBox(Box("ColSpChk"));
        // A right press on one column switch clears the other but does not turn on the one it
        // hits, so both end up off. Moving the exclusion to a click or toggle signal would lose
        // this, as a right button raises neither.
        QTest::mousePress(Box("ColTbChk"), Qt::RightButton, {}, QPoint(6, 8));
        QTest::mouseRelease(Box("ColTbChk"), Qt::RightButton, {}, QPoint(6, 8));
        QVERIFY(!Box("ColSpChk")->isChecked());
        QVERIFY(!Box("ColTbChk")->isChecked());
        QVERIFY(!Field("EditColSpc")->isEnabled());
    }

    void keyboardCanTurnBothColumnSwitchesOn() {
        ShowForm();
        ClickBox(Box("ColSpChk"));
        Box("ColTbChk")->setFocus();
        QTest::keyClick(Box("ColTbChk"), Qt::Key_Space);
        QVERIFY(Box("ColSpChk")->isChecked());
        QVERIFY(Box("ColTbChk")->isChecked());
        QVERIFY(Field("EditColSpc")->isEnabled());
        QVERIFY(Field("EditColTab")->isEnabled());
    }

    void tabbingIntoANumberSelectsItAll() {
        ShowForm();
        Field("EditRow")->SetText(QStringLiteral("1234"));
        // Clears any selection first, so that the one found at the end can only come from entering
        // the field with Tab.
        Field("EditRow")->deselect();
        Box("ColSpChk")->setFocus();
        QTest::keyClick(Box("ColSpChk"), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), Field("EditRow"));
        QCOMPARE(Field("EditRow")->selectedText(), QStringLiteral("1234"));
    }

    void numberIsSelectedOnlyWhenEnteredFromTheWindow_data() {
        // The move travels as an int, because TFocusMove is not registered as a metatype; the test
        // casts it back.
        QTest::addColumn<int>("move");
        QTest::addColumn<bool>("selectsAll");
        QTest::newRow("Tab from the control before") << int(TFocusMove::TabIn) << true;
        QTest::newRow("Shift+Tab from the control after") << int(TFocusMove::BacktabIn) << true;
        QTest::newRow("Help menu opened and closed") << int(TFocusMove::HelpMenu) << false;
        QTest::newRow("About box opened and closed") << int(TFocusMove::AboutBox) << false;
        QTest::newRow("ReadMe viewer, then back") << int(TFocusMove::ReadMeViewer) << false;
    }
    void numberIsSelectedOnlyWhenEnteredFromTheWindow() {
        QFETCH(int, move);
        QFETCH(bool, selectsAll);
        // Both helpers are locals, so they are gone before cleanup() destroys the window they were
        // given, and it cannot delete them as its children.
        TAboutBox about(form_.get());
        TReadMeViewer readMe(form_.get());
        form_->AttachHelpWindows(&about, &readMe);
        ShowForm();
        TEditEx* rows = Field("EditRow");
        rows->SetText(QStringLiteral("1234"));
        rows->setFocus();
        // A cursor in the middle of "1234" tells the outcomes apart: selecting all would give a
        // selection, while a focus that merely returns must leave the cursor at 2 with nothing
        // selected.
        rows->setCursorPosition(2);

        switch (static_cast<TFocusMove>(move)) {
        case TFocusMove::TabIn:
            // ColSpChk comes just before EditRow in the Tab order and RowSpChk just after it, so
            // one key press reaches the field from either side.
            Box("ColSpChk")->setFocus();
            QTest::keyClick(Box("ColSpChk"), Qt::Key_Tab);
            break;
        case TFocusMove::BacktabIn:
            Box("RowSpChk")->setFocus();
            QTest::keyClick(Box("RowSpChk"), Qt::Key_Backtab);
            break;
        case TFocusMove::HelpMenu:
            QTest::keyClick(form_.get(), Qt::Key_H, Qt::AltModifier);
            QTRY_VERIFY(QApplication::activePopupWidget());
            QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
            QTRY_VERIFY(!QApplication::activePopupWidget());
            // The first Escape leaves the menu bar highlighted, the second
            // gives the keyboard back to the field.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            break;
        case TFocusMove::AboutBox:
            // Has to come before About1Click(): the box is modal and the call does not return
            // until something closes it.
            OnNextModal([](QWidget* modal) { modal->close(); });
            form_->About1Click();
            // The window manager's part: the main window is active again.
            form_->activateWindow();
            QTRY_COMPARE(QApplication::activeWindow(), form_.get());
            break;
        case TFocusMove::ReadMeViewer:
            form_->ReadMeR1Click();
            // Waits until the viewer is really active. Without this the main window might never
            // lose activation, and the return to the field would go untested.
            QTRY_COMPARE(QApplication::activeWindow(), &readMe);
            form_->activateWindow();
            QTRY_COMPARE(QApplication::activeWindow(), form_.get());
            break;
        }
        QTRY_COMPARE(QApplication::focusWidget(), rows);
        if (selectsAll) {
            QCOMPARE(rows->selectedText(), QStringLiteral("1234"));
        } else {
            QVERIFY(!rows->hasSelectedText());
            QCOMPARE(rows->cursorPosition(), 2);
        }
    }

    void enterPressesOnlyTheFocusedButton() {
        ShowForm();
        Field("EditRow")->setFocus();
        QTest::keyClick(Field("EditRow"), Qt::Key_Return);
        // Return in a field must not start a Make: no box and no save dialog may appear, and the
        // number has to stay as it was.
        QVERIFY(messages_.Shown.empty());
        QVERIFY(saveDialog_.Executions == 0);
        QCOMPARE(Field("EditRow")->Text(), QStringLiteral("1"));

        Find<QPushButton>("BtnAllSel")->setFocus();
        QTest::keyClick(Find<QPushButton>("BtnAllSel"), Qt::Key_Return);
        QVERIFY(Box("Str1")->isChecked());
        QVERIFY(Box("Str24")->isChecked());
    }

    void escapeDoesNothing() {
        ShowForm();
        QTest::keyClick(form_.get(), Qt::Key_Escape);
        QVERIFY(form_->isVisible());
    }

    void altFThenXCloses() {
        ShowForm();
        QSignalSpy closed(form_.get(), &TMainWindow::Closed);
        QTest::keyClick(form_.get(), Qt::Key_F, Qt::AltModifier);
        QTRY_VERIFY(QApplication::activePopupWidget());
        QCOMPARE(QApplication::activePopupWidget()->objectName(), QStringLiteral("File1"));
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_X);
        // Choosing the menu item may take effect only on a later turn of the event loop, so the
        // signal count is awaited.
        QTRY_COMPARE(closed.count(), 1);
        QVERIFY(!form_->isVisible());
    }

    void closeButtonCloses() {
        ShowForm();
        QSignalSpy closed(form_.get(), &TMainWindow::Closed);
        QTest::mouseClick(Find<QPushButton>("BtnClose"), Qt::LeftButton);
        QCOMPARE(closed.count(), 1);
    }

    void altHThenAOpensTheAboutBoxModally() {
        TAboutBox about;
        TReadMeViewer readMe;
        form_->AttachHelpWindows(&about, &readMe);
        ShowForm();
        QString modalName;
        // Installed before the keys are sent, because the About box blocks inside the menu action.
        // The object name is read before closing and shows which modal window came up.
        OnNextModal([&](QWidget* modal) {
            modalName = modal->objectName();
            modal->close();
        });
        QTest::keyClick(form_.get(), Qt::Key_H, Qt::AltModifier);
        QTRY_VERIFY(QApplication::activePopupWidget());
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_A);
        QTRY_COMPARE(modalName, QStringLiteral("Form2"));
        QVERIFY(!about.isVisible());
    }

    void readMeItemShowsTheViewer() {
        TAboutBox about;
        TReadMeViewer readMe;
        form_->AttachHelpWindows(&about, &readMe);
        ShowForm();
        QTest::keyClick(form_.get(), Qt::Key_H, Qt::AltModifier);
        QTRY_VERIFY(QApplication::activePopupWidget());
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_R);
        QTRY_VERIFY(readMe.isVisible());
        // Both windows are visible together: unlike the About box, the viewer opens without
        // blocking the main window.
        QVERIFY(form_->isVisible());
    }

    void makeWithNothingChosenShowsOneErrorAndKeepsTheView() {
        ShowForm();
        // A first, successful Make puts a known table into the view; without it, "unchanged" would
        // only mean "still empty".
        Find<QRadioButton>("OutputItem1")->setChecked(true);
        QTest::mouseClick(Find<QPushButton>("BtnMake"), Qt::LeftButton);
        const std::string before(Find<TTableView>("MemoTable")->TableText().View());
        QVERIFY(!before.empty());
        messages_.Shown.clear();

        ClickBox(Box("StrN"));
        // Makes the column count invalid as well as the character choice. Only the message about
        // the characters may appear, so that check comes first and ends the Make.
        Field("EditCol")->SetText(QStringLiteral("0"));
        QTest::mouseClick(Find<QPushButton>("BtnMake"), Qt::LeftButton);
        QCOMPARE(messages_.Shown.size(), std::size_t{1});
        QVERIFY(messages_.Shown[0].Kind == TMessageKind::Error);
        QVERIFY(messages_.Shown[0].Buttons == TMessageButtons::Ok);
        QCOMPARE(messages_.Shown[0].Text,
                 std::string("少なくとも１ヶ所の使用文字にチェックマークをつけてください。"));
        QCOMPARE(std::string(Find<TTableView>("MemoTable")->TableText().View()), before);
        // The single text is from the first Make; the refused one reached neither the view nor the
        // clipboard.
        QCOMPARE(clipboard_.Texts.size(), std::size_t{1});
    }

    void makeRefusesABadNumberWithItsMessage_data() {
        QTest::addColumn<QString>("check");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("message");
        QTest::newRow("cols") << QString() << "EditCol" << "列数に１以上の整数を入力してください。";
        QTest::newRow("rows") << QString() << "EditRow" << "行数に１以上の整数を入力してください。";
        QTest::newRow("blanks") << "ColSpChk" << "EditColSpc"
                                << "「空白挿入」に１以上の整数を入力してください。";
        QTest::newRow("tabs") << "ColTbChk" << "EditColTab"
                              << "「タブ挿入」に１以上の整数を入力してください。";
        QTest::newRow("blank lines") << "RowSpChk" << "EditRowSpc"
                                     << "「空白挿入」に１以上の整数を入力してください。";
    }

    void makeRefusesABadNumberWithItsMessage() {
        QFETCH(QString, check);
        QFETCH(QString, field);
        QFETCH(QString, message);
        ShowForm();
        if (!check.isEmpty()) {
            // The number of an option is checked only once its switch is on, so the switch is
            // clicked first. The rows for columns and rows leave the check name empty.
            ClickBox(Box(check.toUtf8().constData()));
        }
        Field(field.toUtf8().constData())->SetText(QStringLiteral("0"));
        QTest::mouseClick(Find<QPushButton>("BtnMake"), Qt::LeftButton);
        QCOMPARE(messages_.Shown.size(), std::size_t{1});
        QVERIFY(messages_.Shown[0].Kind == TMessageKind::Error);
        QCOMPARE(QString::fromStdString(messages_.Shown[0].Text), message);
        QVERIFY(Find<TTableView>("MemoTable")->TableText().View().empty());
        // The refusal comes before the table is made and before a file is asked for, so the user
        // never chooses a file for a table that cannot be made.
        QCOMPARE(saveDialog_.Executions, 0);
    }

    void makeShowsTheTableAndCopiesIt() {
        ShowForm();
        ClickBox(Box("StrU"));
        ClickBox(Box("StrUopt"));
        ClickBox(Box("ColSpChk"));
        Field("EditCol")->SetText(QStringLiteral("7"));
        Field("EditRow")->SetText(QStringLiteral("3"));
        Field("EditColSpc")->SetText(QStringLiteral("3"));
        QTest::mouseClick(Find<QRadioButton>("OutputItem1"), Qt::LeftButton);
        QTest::mouseClick(Find<QPushButton>("BtnMake"), Qt::LeftButton);

        const std::string shown(Find<TTableView>("MemoTable")->TableText().View());
        QCOMPARE(clipboard_.Texts, std::vector<std::string>{shown});
        // Three lines of "ddd ddd d", joined by CR LF.
        QCOMPARE(shown.size(), std::size_t{3 * 9 + 2 * 2});
        std::istringstream lines(shown);
        for (std::string line; std::getline(lines, line);) {
            // getline() splits at LF and leaves the CR of each CR LF pair on the line. The last
            // line has none, since line ends stand only between rows.
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            QCOMPARE(line.size(), std::size_t{9});
            QCOMPARE(line[3], ' ');
            QCOMPARE(line[7], ' ');
            // StrUopt is on, so the capital O must not occur. The digit 0 still may, because
            // StrNopt is off.
            QVERIFY(line.find('O') == std::string::npos);
        }
        QCOMPARE(messages_.Shown.size(), std::size_t{1});
        QVERIFY(messages_.Shown[0].Kind == TMessageKind::Information);
        QCOMPARE(messages_.Shown[0].Text, std::string("乱数表をクリップボードに書きこみました。"));
    }

    void makeSavesTheTableToTheChosenFile() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const std::string path = folder.filePath(QStringLiteral("table.txt")).toStdString();
        saveDialog_.Path = path;
        ShowForm();
        Field("EditCol")->SetText(QStringLiteral("20"));
        Field("EditRow")->SetText(QStringLiteral("4"));
        QTest::mouseClick(Find<QPushButton>("BtnMake"), Qt::LeftButton);

        // Opened as binary so that CR LF pairs are read unchanged on each platform and the file
        // can be compared with the view byte for byte.
        std::ifstream file(path, std::ios::binary);
        const std::string saved{std::istreambuf_iterator<char>(file), {}};
        QCOMPARE(saved, std::string(Find<TTableView>("MemoTable")->TableText().View()));
        // Four rows of 20 characters and three line ends of two bytes make 86; a line end after
        // the last row would give 88.
        QCOMPARE(saved.size(), std::size_t{4 * 20 + 3 * 2});
        QCOMPARE(messages_.Shown.back().Text,
                 std::string("乱数表をテキストファイルに保存しました。"));
    }

    void cancelledSaveKeepsTheNewTableInTheView() {
        ShowForm();
        Field("EditCol")->SetText(QStringLiteral("5"));
        QTest::mouseClick(Find<QPushButton>("BtnMake"), Qt::LeftButton);
        QCOMPARE(saveDialog_.Executions, 1);
        // Five columns in the single start-up row have no line end, hence 5 bytes. The table
        // enters the view before the file is asked for, so cancelling does not take it back.
        QCOMPARE(Find<TTableView>("MemoTable")->TableText().Size(), std::size_t{5});
        QVERIFY(messages_.Shown.empty());
    }

    void makeFailureEndsInTheErrorBoxAndTheWindowGoesOn_data() {
        QTest::addColumn<TMakeFailure>("failure");
        QTest::addColumn<QString>("shown");
        // Whether the making of a table had begun when the failure struck. Size limits are checked
        // beforehand, so those rows expect no table and an unchanged view.
        QTest::addColumn<bool>("made");
#ifndef _WIN32
        QTest::newRow("disk full")
            << TMakeFailure::DiskFull << QStringLiteral("I/O ｴﾗｰ (112)") << true;
#endif
        QTest::newRow("clipboard refused") << TMakeFailure::ClipboardRefused
                                           << QStringLiteral("クリップボードを開けません.") << true;
        QTest::newRow("view limit")
            << TMakeFailure::ViewLimit << QStringLiteral("文字列の大きさが ﾒﾓ の制限を越えました.")
            << false;
        QTest::newRow("larger than memory")
            << TMakeFailure::TooLarge << QStringLiteral("ﾒﾓﾘが足りません.") << false;
        QTest::newRow("fits alone, not with its line index")
            << TMakeFailure::IndexTooLarge << QStringLiteral("ﾒﾓﾘが足りません.") << false;
        QTest::newRow("allocation fails while making")
            << TMakeFailure::NoMemory << QStringLiteral("ﾒﾓﾘが足りません.") << true;
    }
    void makeFailureEndsInTheErrorBoxAndTheWindowGoesOn() {
        QFETCH(TMakeFailure, failure);
        QFETCH(QString, shown);
        QFETCH(bool, made);
        // Replaces the window from init() with one that uses the real error box, so that its text
        // and the cursor behind it can be seen.
        form_ = std::make_unique<TMainWindow>(random_, ports_, realErrorBox_);
        ShowForm();
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        Find<QRadioButton>("OutputItem1")->setChecked(true);
        SetSize(5, 2);
        switch (failure) {
        case TMakeFailure::DiskFull:
            Find<QRadioButton>("OutputItem0")->setChecked(true);
            saveDialog_.Path = QFile::encodeName(FullDevice(folder)).toStdString();
            // The device already exists as a file, so the question about overwriting has to be
            // answered with Yes before any writing is tried.
            messages_.Answers = {TMessageResult::Yes};
            break;
        case TMakeFailure::ClipboardRefused:
            clipboard_.Accepts = false;
            break;
        case TMakeFailure::ViewLimit:
            // A single row of 11 characters has no line end, so it exceeds the limit of 10 by
            // exactly one byte.
            View()->SetMaxTextSize(10);
            SetSize(11, 1);
            break;
        case TMakeFailure::TooLarge:
            // The product is about 4.6e18 characters, which still fits in 64 bits, so the request
            // is refused for its size and not because the arithmetic wrapped.
            SetSize(2147483647, 2147483647);
            break;
        case TMakeFailure::IndexTooLarge: {
            // One character a line and a blank line after each: the index
            // outweighs the table. Sized so the table alone fits with room.
            View()->SetMaxTextSize(SIZE_MAX);
            Box("RowSpChk")->setChecked(true);
            Field("EditRowSpc")->SetText(QStringLiteral("1"));
            const std::uint64_t available = AvailableMemory();
            // Each row takes about 5 bytes: one character, its CR LF and the CR LF of a blank
            // line. A tenth of the free memory as the row count thus gives a text of about half of
            // it. With 1,000,000,000 bytes free that is 100,000,000 rows and some 500,000,000
            // bytes. The cap keeps the count within the int range.
            const std::uint64_t rows = std::min<std::uint64_t>(2147483647, available / 10);
            SetSize(1, static_cast<qint64>(rows));
            const TTableLayout layout = TTableLayout::From(form_->ReadRequest());
            // Runs the case only if the text alone takes at most 60% of the free memory and the
            // whole footprint at least 140%. The wide margins keep the verdict stable when free
            // memory shifts between this reading and the window's own.
            if (layout.Length() > available / 10 * 6 ||
                MakeFootprint(layout) < available / 10 * 14) {
                QSKIP("no table size here whose index alone tips it over free memory");
            }
            break;
        }
        case TMakeFailure::NoMemory:
            // Lets the size checks pass and fails at the first Draw(), after Reseed() has counted
            // the table.
            random_.FailWithBadAlloc = true;
            break;
        }
        const std::string before(View()->TableText().View());

        TSeenErrorBox seen;
        // Armed before the click, since the error box waits for an answer that only this handler
        // gives.
        RecordNextErrorBox(seen);
        ClickMake();
        QTRY_COMPARE(seen.Count, 1);
        QCOMPARE(seen.Text, shown);
        QCOMPARE(random_.Tables, made ? 1 : 0);
        // Looks at the cursor only where a table was begun; otherwise nothing was made that could
        // show it.
        QVERIFY(random_.BusyWhileMaking || !made);
        // The busy cursor has to be gone by the time the error box appears, not just once it has
        // closed; the next line checks that no override cursor is left behind.
        QVERIFY(!seen.Busy);
        QVERIFY(!QGuiApplication::overrideCursor());
        for (const TShownMessage& message : messages_.Shown) {
            // A failed Make must not also report success. The overwrite question in the disk-full
            // case is allowed, as it is of another kind.
            QVERIFY(message.Kind != TMessageKind::Information);
        }
        if (!made) {
            QCOMPARE(std::string(View()->TableText().View()), before);
        }

        // The window goes on: the next Make delivers.
        clipboard_.Accepts = true;
        random_.FailWithBadAlloc = false;
        View()->SetMaxTextSize(TTableView::kDefaultMaxTextSize);
        Box("RowSpChk")->setChecked(false);
        Find<QRadioButton>("OutputItem1")->setChecked(true);
        SetSize(5, 2);
        messages_.Shown.clear();
        ClickMake();
        // Still 1, so the second Make raised no error box.
        QCOMPARE(seen.Count, 1);
        QCOMPARE(clipboard_.Texts.back(), std::string(View()->TableText().View()));
        // Two rows of five characters and one CR LF: 5 + 2 + 5 = 12. Blank lines left on would
        // give a larger size.
        QCOMPARE(View()->TableText().Size(), std::size_t{12});
        QCOMPARE(messages_.Shown.size(), std::size_t{1});
        QCOMPARE(messages_.Shown[0].Text, std::string("乱数表をクリップボードに書きこみました。"));
        QCOMPARE(messages_.BusyWhenShown.back(), false);
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void boxesAndTheSaveDialogAppearWithoutTheBusyCursor() {
        ShowForm();
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const std::string path = folder.filePath(QStringLiteral("table.txt")).toStdString();
        // The temporary stream closes at the end of the statement, so the file is complete on disk
        // before Make meets it and has to ask about overwriting.
        std::ofstream(path) << "old";
        saveDialog_.Path = path;
        messages_.Answers = {TMessageResult::Yes};
        ClickMake();
        QCOMPARE(random_.Tables, 1);
        QVERIFY(random_.BusyWhileMaking);
        // The save dialog, the overwrite question, then the confirmation.
        QCOMPARE(saveDialog_.BusyWhenShown, std::vector<bool>{false});
        QCOMPARE(messages_.BusyWhenShown, (std::vector<bool>{false, false}));
        QVERIFY(!QGuiApplication::overrideCursor());

        // Switching the digits off leaves no characters chosen, so this Make ends in the error
        // message. It checks that the cursor is also down on the path that refuses a request.
        ClickBox(Box("StrN"));
        ClickMake();
        QCOMPARE(messages_.Shown.back().Kind, TMessageKind::Error);
        QCOMPARE(messages_.BusyWhenShown.back(), false);
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void clipboardKeepsItsTableAfterTheNextMake() {
        form_ = std::make_unique<TMainWindow>(random_, systemPorts_, errorBox_);
        ShowForm();
        Find<QRadioButton>("OutputItem1")->setChecked(true);
        // Large enough to live in its own mapping, which is gone once freed.
        SetSize(100, 30000);
        ClickMake();
        const std::string copied(View()->TableText().View());
        // Kept only to compare addresses later. The view lets go of this table at the next Make,
        // so from then on the bytes exist only if the clipboard still holds them.
        const char* const copiedBytes = View()->TableText().Data();

        // Sends the second table to the save dialog, which has no path scripted and so acts as
        // cancelled. The view gets a new table while the clipboard is not written again.
        Find<QRadioButton>("OutputItem0")->setChecked(true);
        ClickMake();
        QVERIFY(std::string(View()->TableText().View()) != copied);
        QVERIFY(errorBox_.Messages.empty());

        const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
        QVERIFY(data);
        const QByteArray served = data->data(QStringLiteral("text/plain"));
        // The very bytes of the first table, not a copy of them.
        QCOMPARE(served.constData(), copiedBytes);
        QVERIFY(served.toStdString() == copied);
        // The table consists of ASCII digits and line ends, so the decoded text has one UTF-16
        // unit for each byte and the two sizes can be compared directly.
        QCOMPARE(data->text().size(), static_cast<qsizetype>(copied.size()));
    }

    void twoMakesGiveDifferentTables() {
        ShowForm();
        Find<QRadioButton>("OutputItem1")->setChecked(true);
        // Forty random digits make an accidental match practically impossible, at one in 10 to the
        // 40th. With the single start-up column, two equal tables would turn up in about one run
        // of ten.
        Field("EditCol")->SetText(QStringLiteral("40"));
        ClickMake();
        ClickMake();
        QCOMPARE(clipboard_.Texts.size(), std::size_t{2});
        QVERIFY(clipboard_.Texts[0] != clipboard_.Texts[1]);
    }
};

// Supplies main() with the application object that widgets need and runs the private slots. The
// class is declared in a .cpp file, so its generated moc code has to be included below it.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
