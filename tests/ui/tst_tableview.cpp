/*
 * Drives a TTableView through key, mouse, wheel, menu and accessibility events and checks the
 * result in bytes of the table text. Positions are byte offsets, in which a CR LF counts as two
 * and a tab as one, while widths are counted in cells, in which a tab reaches to the next multiple
 * of eight. Each case gets a fresh, shown view from init() and sets its text before acting on it.
 * Copies go through the attached clipboard port, either the real clipboard or a fake that can
 * refuse.
 */
#include "tests/ui/UiFakes.h"
#include "ui/QtPorts.h"
#include "ui/TableView.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <cstring>
#include <memory>
#include <string>

using zelbo::EViewLimitError;
using zelbo::TTableText;
using zelbo::TTableView;

namespace {

// Passes the length explicitly, so no terminating zero is looked for and the table gets exactly
// these bytes.
TTableText Text(const QByteArray& bytes) {
    return TTableText(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

// Makes a copy, so the result stays valid after the view's text has been replaced.
QByteArray Bytes(std::string_view view) {
    return QByteArray(view.data(), static_cast<qsizetype>(view.size()));
}

// Lines of ten digits, the line number in the last six.
QByteArray NumberedLines(int count) {
    QByteArray text;
    // Twelve bytes a line: ten characters and the CR LF. The last line has no break, so the text
    // ends up two bytes shorter than the reserve.
    text.reserve(count * 12);
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            text += "\r\n";
        }
        // Adding 1000000 keeps the leading zeros: for i = 42, 1000042 is cut to 000042, padded to
        // 00000042 and becomes ab00000042. The numbers repeat from i = 1000000 on, so lines are
        // distinct up to a million.
        text += "ab" + QByteArray::number(1000000 + i).right(6).rightJustified(8, '0');
    }
    return text;
}

// Records whether the busy cursor was up while the text was handed over.
class TCursorWatchingClipboard final : public zelbo::test::TFakeClipboard {
  public:
    bool BusyDuringSetText = false;
    // Samples the cursor first and then hands over to the base class, so that its call count,
    // stored texts and refusal keep working. A null cursor means that no override is set.
    bool SetText(const TTableText& text) override {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        BusyDuringSetText = cursor != nullptr && cursor->shape() == Qt::WaitCursor;
        return TFakeClipboard::SetText(text);
    }
};

// Opens the view's context menu and triggers the action named actionName.
void ChooseFromContextMenu(TTableView& view, const char* actionName) {
    // The timer is queued before the event is sent, because sendEvent is expected to stay in the
    // menu's own event loop until the menu closes. The lambda runs inside that loop. Triggering
    // the action from code does not close the menu, so it is closed explicitly; callers can then
    // check the result as soon as this function returns.
    QTimer::singleShot(0, &view, [actionName] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        auto* action = menu->findChild<QAction*>(actionName);
        QVERIFY(action);
        action->trigger();
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                            view.viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(view.viewport(), &event);
}

// The middle of the cell of offset: the point a user clicks to put the caret
// before that character.
QPoint CellPoint(const TTableView& view, std::size_t offset) {
    // The left edge is used because a point in the right half of a cell may be taken for the
    // position after the character.
    const QRect cell = view.OffsetRect(offset);
    return QPoint(cell.left(), cell.center().y());
}

} // namespace

class TestTableView : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();

    void linesAsShown_data();
    void linesAsShown();
    void horizontalRangeFollowsLongestLine();

    void keyboardSelectionCopiesBytes_data();
    void keyboardSelectionCopiesBytes();
    void mouseSelectionCopiesBytes_data();
    void mouseSelectionCopiesBytes();
    void contextMenuSelectsAllAndCopies();
    void copyGoesThroughThePort_data();
    void copyGoesThroughThePort();

    void navigationReachesLastLineOfMillionLines();
    void wheelScrollsAndEndRevealsLongLine();
    void newTextShowsTopWithCaretAtStart();

    void refusesTextAboveLimitAndKeepsOldOne();
    void lineWiderThanIntMaxCellsScrollsToItsEnd();

    void accessibleTextReadsLineByLine();
    void accessibleCaretAndSelection();

  private:
    TTableView* view_ = nullptr;
    // Works on the system clipboard, so tests that read it back clear it first; otherwise a text
    // left by an earlier case could pass for a fresh copy.
    zelbo::TQtClipboard clipboard_;
    zelbo::test::TRecordingErrorBox errorBox_;
};

// Runs before each test function and before each row of a data-driven one. The fixed-pitch font
// matches the tests' counting in cells, and the small size makes the longer texts overflow the
// viewport so that the scroll bars have a range. Waiting for exposure lets the layout settle
// before geometry is asked for.
void TestTableView::init() {
    view_ = new TTableView;
    view_->AttachPorts(clipboard_, errorBox_);
    view_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    view_->resize(320, 200);
    view_->show();
    QVERIFY(QTest::qWaitForWindowExposed(view_));
    view_->setFocus();
}

void TestTableView::cleanup() {
    // The view has no parent widget that would delete it, so it is deleted here after each case.
    delete view_;
    view_ = nullptr;
}

void TestTableView::linesAsShown_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("longestCells");

    QTest::newRow("empty") << QByteArray() << QStringList{""} << 0;
    QTest::newRow("one line") << QByteArray("abc") << QStringList{"abc"} << 3;
    QTest::newRow("blank lines between blocks")
        << QByteArray("ab\r\ncd\r\n\r\nef\r\ngh") << QStringList{"ab", "cd", "", "ef", "gh"} << 2;
    QTest::newRow("blank first and last line")
        << QByteArray("\r\nab\r\n") << QStringList{"", "ab", ""} << 2;
    // The tab starts at cell 2 and fills six cells up to cell 8; with cd behind it the line is 10
    // cells wide.
    QTest::newRow("tab to the next stop")
        << QByteArray("ab\tcd\r\nx") << QStringList{"ab      cd", "x"} << 10;
    // Eight characters end exactly on a stop. The tab must still advance, from 8 to 16, and x
    // makes it 17 cells.
    QTest::newRow("tab on a stop takes a full stop")
        << QByteArray("abcdefgh\tx") << QStringList{"abcdefgh        x"} << 17;
    QTest::newRow("tabs in a row and at the end")
        << QByteArray("a\t\tb\t") << QStringList{"a               b       "} << 24;
    // Longer than one scan step, with breaks and tabs on both sides of step
    // boundaries.
    QTest::newRow("breaks across scan steps")
        << QByteArray("0123456789abcde\r\n0123456789abcdef0123\tX\r\n\r\n0123456789abcdefghij")
        << QStringList{"0123456789abcde", "0123456789abcdef0123    X", "", "0123456789abcdefghij"}
        << 25;
}

// Checks the line index from several sides. DisplayLine gives lines with tabs expanded to spaces,
// whereas Line gives the raw bytes, which must add up to the original text when joined with CR LF.
// The count is compared first, so a wrong index ends the case before the loop.
void TestTableView::linesAsShown() {
    QFETCH(QByteArray, text);
    QFETCH(QStringList, lines);
    QFETCH(int, longestCells);

    view_->SetTableText(Text(text));

    QCOMPARE(view_->LineCount(), static_cast<std::size_t>(lines.size()));
    QStringList shown;
    QByteArray rejoined;
    for (std::size_t i = 0; i < view_->LineCount(); ++i) {
        shown << view_->DisplayLine(i);
        rejoined += (i > 0 ? "\r\n" : "") + Bytes(view_->Line(i));
        // LineStart and LineOfOffset must be inverse to each other, also for a blank line, whose
        // start is the offset of its own break or the end of the text.
        QCOMPARE(view_->LineOfOffset(view_->LineStart(i)), i);
    }
    QCOMPARE(shown, lines);
    QCOMPARE(rejoined, text);
    QCOMPARE(view_->LongestLineCells(), static_cast<std::size_t>(longestCells));
}

void TestTableView::horizontalRangeFollowsLongestLine() {
    QScrollBar* bar = view_->horizontalScrollBar();
    view_->SetTableText(Text("ab\r\ncd"));
    QCOMPARE(bar->maximum(), 0);

    // The second line is 301 bytes but 308 cells, so a range counted in bytes would come out too
    // small. Maximum plus page step is the full width in cells.
    view_->SetTableText(Text(QByteArray(200, 'x') + "\r\n\t" + QByteArray(300, 'y')));
    // The caret may sit after the widest line (8 + 300 cells).
    QCOMPARE(bar->maximum() + bar->pageStep(), 309);
}

void TestTableView::keyboardSelectionCopiesBytes_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QByteArray>("copied");

    // Offsets in this table: abcde at 0 to 4, fghij at 7 to 11, the blank line at 14 and klmno at
    // 16 to 20. The end of the text is 21.
    const QByteArray table("abcde\r\nfghij\r\n\r\nklmno");
    QTest::newRow("shift+right within a line")
        << table << QStringList{"Shift+Right", "Shift+Right", "Shift+Right"} << QByteArray("abc");
    QTest::newRow("shift+down takes the line break")
        << table << QStringList{"Shift+Down"} << QByteArray("abcde\r\n");
    // End puts the caret at 5, and one step right takes it to 7: a CR LF is crossed as a unit,
    // never halfway.
    QTest::newRow("shift+right over a line break")
        << table << QStringList{"End", "Shift+Right"} << QByteArray("\r\n");
    QTest::newRow("shift+left back over a line break")
        << table << QStringList{"Down", "Shift+Left", "Shift+Left"} << QByteArray("e\r\n");
    // The caret is in column 2 at offset 9. The blank line has no such column and holds it at 14,
    // but the next step down returns to column 2 at offset 18, so the wanted column must outlive
    // the short line.
    QTest::newRow("down through a blank line keeps the column")
        << table << QStringList{"Down", "Right", "Right", "Shift+Down", "Shift+Down"}
        << QByteArray("hij\r\n\r\nkl");
    QTest::newRow("shift+end and shift+home")
        << table << QStringList{"Right", "Shift+End"} << QByteArray("bcde");
    QTest::newRow("shift+ctrl+end from the second line")
        << table << QStringList{"Down", "Shift+Ctrl+End"} << QByteArray("fghij\r\n\r\nklmno");
    QTest::newRow("shift+up from the end")
        << table << QStringList{"Ctrl+End", "Shift+Up", "Shift+Up"} << QByteArray("\r\n\r\nklmno");
    // Each jump takes a group and the blank or tab behind it: from 0 to 3, then to 6.
    QTest::newRow("shift+ctrl+right by groups")
        << QByteArray("ab cd\tef") << QStringList{"Shift+Ctrl+Right", "Shift+Ctrl+Right"}
        << QByteArray("ab cd\t");
    QTest::newRow("ctrl+a") << table << QStringList{"Right", "Ctrl+A"} << table;
    // Up and down keep the caret's cell, so they land beside a tab's cells.
    QTest::newRow("down from after a tab")
        << QByteArray("a\tb\r\nabcdefghij") << QStringList{"Right", "Right", "Shift+Down"}
        << QByteArray("b\r\nabcdefgh");
    // The caret is in cell 3 of the lower line. Above it the tab spans cells 1 to 8, and cell 3 is
    // nearer to its left side, so the caret lands at offset 1, before the tab.
    QTest::newRow("up into a tab lands on its nearer side")
        << QByteArray("a\tb\r\nabcdefghij")
        << QStringList{"Down", "Right", "Right", "Right", "Shift+Up"} << QByteArray("\tb\r\nabc");
}

void TestTableView::keyboardSelectionCopiesBytes() {
    QFETCH(QByteArray, text);
    QFETCH(QStringList, keys);
    QFETCH(QByteArray, copied);

    view_->SetTableText(Text(text));
    // The spy is set up after the text, so signals from SetTableText don't count and the keys must
    // cause at least one.
    QSignalSpy moved(view_, &TTableView::SelectionChanged);
    for (const QString& key : keys) {
        // Turns a name such as Shift+Down into key and modifiers; each string holds a single
        // combination.
        const QKeyCombination combination = QKeySequence(key)[0];
        QTest::keyClick(view_, combination.key(), combination.keyboardModifiers());
    }
    QVERIFY(!moved.isEmpty());
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(view_, Qt::Key_C, Qt::ControlModifier);

    QCOMPARE(Bytes(view_->SelectedBytes()), copied);
    QCOMPARE(QGuiApplication::clipboard()->text().toLatin1(), copied);
}

void TestTableView::mouseSelectionCopiesBytes_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QByteArray>("copied");

    // The from and to columns are offsets into this text: fghij starts at 7, the blank line is at
    // 14, and the last line starts at 16 with its tab at 21. The double-click rows leave to at 0,
    // as it is not used there.
    const QByteArray table("abcde\r\nfghij\r\n\r\nab cd\tef");
    QTest::newRow("drag within a line") << table << "drag" << 1 << 4 << QByteArray("bcd");
    QTest::newRow("drag backwards over lines")
        << table << "drag" << 10 << 2 << QByteArray("cde\r\nfgh");
    QTest::newRow("drag onto a blank line") << table << "drag" << 8 << 14 << QByteArray("ghij\r\n");
    QTest::newRow("shift+click") << table << "shift+click" << 3 << 17
                                 << QByteArray("de\r\nfghij\r\n\r\na");
    QTest::newRow("double-click a group") << table << "double-click" << 20 << 0 << QByteArray("cd");
    QTest::newRow("double-click a tab") << table << "double-click" << 21 << 0 << QByteArray("\t");
    QTest::newRow("double-click past a line's end")
        << table << "double-click" << 4 << 0 << QByteArray("abcde");
}

void TestTableView::mouseSelectionCopiesBytes() {
    QFETCH(QByteArray, text);
    QFETCH(QString, gesture);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QByteArray, copied);

    view_->SetTableText(Text(text));
    QWidget* area = view_->viewport();
    const QPoint start = CellPoint(*view_, static_cast<std::size_t>(from));
    if (gesture == "drag") {
        QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, start);
        // The pointer is moved while the button is down, so the selection grows by the move; the
        // release comes at the same point. In the row from 10 to 2 the anchor lies behind the
        // caret, and the copy must still come out in text order.
        QTest::mouseMove(area, CellPoint(*view_, static_cast<std::size_t>(to)));
        QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier,
                            CellPoint(*view_, static_cast<std::size_t>(to)));
    } else if (gesture == "shift+click") {
        QTest::mouseClick(area, Qt::LeftButton, Qt::NoModifier, start);
        QTest::mouseClick(area, Qt::LeftButton, Qt::ShiftModifier,
                          CellPoint(*view_, static_cast<std::size_t>(to)));
    } else {
        // Inside the cell of the byte at from, or well past the line's end.
        const QPoint inside = view_->OffsetRect(static_cast<std::size_t>(from)).center();
        // Offset 4 marks the row that clicks past the line's end, 200 pixels to the right of the
        // cell. Another double-click row starting at 4 would be shifted too.
        QTest::mouseDClick(area, Qt::LeftButton, Qt::NoModifier,
                           from == 4 ? inside + QPoint(200, 0) : inside);
    }
    QGuiApplication::clipboard()->clear();
    view_->Copy();
    QCOMPARE(QGuiApplication::clipboard()->text().toLatin1(), copied);
}

void TestTableView::contextMenuSelectsAllAndCopies() {
    const QByteArray text("ab\r\n\r\ncd\tef");
    view_->SetTableText(Text(text));
    QGuiApplication::clipboard()->clear();

    QStringList captions;
    // Starts as true, so the check below fails if the menu never opened and the state was never
    // read.
    bool copyEnabledBeforeSelection = true;
    auto chooseFromMenu = [&](const char* actionName) {
        // Takes actionName by value, as the inner lambda runs later from the event loop. The menu
        // is inspected before the action is triggered, since Select All changes whether Copy makes
        // sense.
        QTimer::singleShot(0, this, [&, actionName] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu);
            captions.clear();
            for (QAction* action : menu->actions()) {
                if (!action->isSeparator()) {
                    captions << action->text();
                }
            }
            auto* copy = menu->findChild<QAction*>("TableViewCopy");
            QVERIFY(copy);
            // Reads the state at the first opening alone: by the second one Select All has made a
            // selection.
            if (qstrcmp(actionName, "TableViewSelectAll") == 0) {
                copyEnabledBeforeSelection = copy->isEnabled();
            }
            auto* action = menu->findChild<QAction*>(actionName);
            QVERIFY(action);
            action->trigger();
            menu->close();
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                view_->viewport()->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(view_->viewport(), &event);
    };

    chooseFromMenu("TableViewSelectAll");
    QCOMPARE(captions,
             (QStringList{QString::fromUtf8("コピー(&C)"), QString::fromUtf8("すべて選択(&A)")}));
    QVERIFY(!copyEnabledBeforeSelection);
    QCOMPARE(Bytes(view_->SelectedBytes()), text);

    // Relies on the selection left by the first menu; nothing is selected again in between.
    chooseFromMenu("TableViewCopy");
    QCOMPARE(QGuiApplication::clipboard()->text().toLatin1(), text);
}

void TestTableView::copyGoesThroughThePort_data() {
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<bool>("accepts");
    QTest::addColumn<QStringList>("errors");

    const QStringList refused{QString::fromUtf8("クリップボードを開けません")};
    QTest::newRow("ctrl+c taken") << "ctrl+c" << true << QStringList();
    QTest::newRow("ctrl+c refused") << "ctrl+c" << false << refused;
    QTest::newRow("menu taken") << "menu" << true << QStringList();
    QTest::newRow("menu refused") << "menu" << false << refused;
}

// Copies by key or by menu into a clipboard that accepts or refuses. Either way the port is called
// once, with no second try, under a wait cursor that is gone afterwards; a refusal must add one
// message to the error box and store no text.
void TestTableView::copyGoesThroughThePort() {
    QFETCH(QString, trigger);
    QFETCH(bool, accepts);
    QFETCH(QStringList, errors);

    TCursorWatchingClipboard clipboard;
    clipboard.Accepts = accepts;
    zelbo::test::TRecordingErrorBox errorBox;
    view_->AttachPorts(clipboard, errorBox);
    view_->SetTableText(Text("ab\r\ncd"));
    // Selects b, CR, LF and c, the bytes from 1 up to but not including 5. The caret is at 5,
    // which is why Shift+Right at the end of the case adds d.
    view_->SetSelection(1, 5);
    if (trigger == "ctrl+c") {
        QTest::keyClick(view_, Qt::Key_C, Qt::ControlModifier);
    } else {
        ChooseFromContextMenu(*view_, "TableViewCopy");
    }

    QCOMPARE(clipboard.Calls, 1);
    QVERIFY(clipboard.BusyDuringSetText);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QStringList shown;
    for (const std::string& message : errorBox.Messages) {
        shown << QString::fromStdString(message);
    }
    QCOMPARE(shown, errors);
    QCOMPARE(clipboard.Texts.size(), accepts ? std::size_t{1} : std::size_t{0});
    if (accepts) {
        QCOMPARE(QByteArray::fromStdString(clipboard.Texts.front()), QByteArray("b\r\nc"));
    }
    // The view goes on working after a refusal.
    QTest::keyClick(view_, Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(Bytes(view_->SelectedBytes()), QByteArray("b\r\ncd"));
}

void TestTableView::navigationReachesLastLineOfMillionLines() {
    const QByteArray text = NumberedLines(1000000);
    view_->SetTableText(Text(text));
    QCOMPARE(view_->LineCount(), std::size_t{1000000});
    QScrollBar* bar = view_->verticalScrollBar();

    int previous = bar->value();
    std::size_t previousLine = 0;
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(view_, Qt::Key_PageDown);
        // The bar counts in lines here. After each page the caret's line must lie from the bar's
        // value up to value plus page step, so view and caret move together.
        QVERIFY(bar->value() > previous);
        const std::size_t line = view_->LineOfOffset(view_->CaretPosition());
        QVERIFY(line > previousLine);
        QVERIFY(line >= static_cast<std::size_t>(bar->value()));
        QVERIFY(line < static_cast<std::size_t>(bar->value() + bar->pageStep()));
        previous = bar->value();
        previousLine = line;
    }

    QTest::keyClick(view_, Qt::Key_End, Qt::ControlModifier);
    // The caret may stand behind the last byte: a million lines of 12 bytes less the missing final
    // break put it at 11999998.
    QCOMPARE(view_->CaretPosition(), static_cast<std::size_t>(text.size()));
    QCOMPARE(view_->LineOfOffset(view_->CaretPosition()), std::size_t{999999});
    QCOMPARE(bar->value(), bar->maximum());
    QVERIFY(view_->viewport()->rect().contains(view_->OffsetRect(view_->CaretPosition())));
    QCOMPARE(view_->DisplayLine(999999), QString("ab00999999"));

    QTest::keyClick(view_, Qt::Key_PageUp);
    QVERIFY(bar->value() < bar->maximum());
    QTest::keyClick(view_, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(view_->CaretPosition(), std::size_t{0});
    QCOMPARE(bar->value(), 0);
}

// The wheel moves the view and leaves the caret where it is, whereas the End and Home keys move
// the caret and must scroll it into sight in both directions.
void TestTableView::wheelScrollsAndEndRevealsLongLine() {
    view_->SetTableText(Text(NumberedLines(100) + "\r\n" + QByteArray(1000, 'z')));
    QScrollBar* vertical = view_->verticalScrollBar();
    // An angle delta of -120 is one wheel notch downwards.
    QWheelEvent wheel(QPointF(10, 10), view_->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view_->viewport(), &wheel);
    QVERIFY(vertical->value() > 0);
    QCOMPARE(view_->CaretPosition(), std::size_t{0});

    QTest::keyClick(view_, Qt::Key_End, Qt::ControlModifier);
    QVERIFY(view_->horizontalScrollBar()->value() > 0);
    QVERIFY(view_->viewport()->rect().contains(view_->OffsetRect(view_->CaretPosition())));
    QTest::keyClick(view_, Qt::Key_Home);
    QCOMPARE(view_->horizontalScrollBar()->value(), 0);
}

void TestTableView::newTextShowsTopWithCaretAtStart() {
    view_->SetTableText(Text(NumberedLines(1000)));
    QTest::keyClick(view_, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(view_->verticalScrollBar()->value() > 0);

    // The old caret stood at 11998 and the new text has 5998 bytes, so a caret, selection or
    // scroll position kept from before would point past its end.
    view_->SetTableText(Text(NumberedLines(500)));
    QCOMPARE(view_->verticalScrollBar()->value(), 0);
    QCOMPARE(view_->CaretPosition(), std::size_t{0});
    QVERIFY(view_->SelectedBytes().empty());
}

// A refused text must change nothing. The limit is inclusive: ab, CR LF and cdefgh are 10 bytes
// and fit, one more letter does not. Text, line index and selection are checked afterwards, so the
// size has to be tested before any of them is replaced.
void TestTableView::refusesTextAboveLimitAndKeepsOldOne() {
    QCOMPARE(view_->MaxTextSize(), std::size_t{2147483647});
    view_->SetMaxTextSize(10);
    view_->SetTableText(Text("ab\r\ncdefgh")); // exactly the limit
    // Makes a selection that the refused call must leave alone.
    QTest::keyClick(view_, Qt::Key_Right, Qt::ShiftModifier);

    try {
        view_->SetTableText(Text("ab\r\ncdefghi"));
        QFAIL("a text above the limit was taken");
    } catch (const EViewLimitError& error) {
        QCOMPARE(QString::fromUtf8(error.what()),
                 QString::fromUtf8("文字列の大きさが ﾒﾓ の制限を越えました"));
    }
    QCOMPARE(Bytes(view_->TableText().View()), QByteArray("ab\r\ncdefgh"));
    QCOMPARE(view_->LineCount(), std::size_t{2});
    QCOMPARE(view_->DisplayLine(1), QString("cdefgh"));
    QCOMPARE(Bytes(view_->SelectedBytes()), QByteArray("a"));
}

void TestTableView::lineWiderThanIntMaxCellsScrollsToItsEnd() {
    // Tabs alone, eight cells each, then one character: the leanest line
    // wider than INT_MAX cells (about 256 MiB).
    const std::size_t tabs = (std::size_t{INT_MAX} + 1) / 8 + 1;
    // The array starts uninitialised, which spares a pass over 256 MiB; memset and the assignment
    // after it fill every byte. The pointer is then moved into the table text, so the test makes
    // no second copy.
    auto bytes = std::make_shared_for_overwrite<char[]>(tabs + 1);
    std::memset(bytes.get(), '\t', tabs);
    bytes[tabs] = 'z';
    view_->SetTableText(TTableText(std::move(bytes), tabs + 1));
    // There are 268435457 tabs, or 2147483656 cells, and z makes one more. The index must
    // therefore count cells in a type wider than int.
    QVERIFY(view_->LongestLineCells() > std::size_t{INT_MAX});
    QScrollBar* bar = view_->horizontalScrollBar();
    const QRect area = view_->viewport()->rect();

    QTest::keyClick(view_, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(view_->CaretPosition(), tabs + 1);
    QCOMPARE(bar->value(), bar->maximum());
    QVERIFY(area.contains(view_->OffsetRect(tabs + 1)));
    // Offset tabs is the cell of z and tabs + 1 the caret place behind it; both must be visible.
    // The hit test below then has to lead from z's cell back to its offset.
    QVERIFY(area.contains(view_->OffsetRect(tabs)));
    QCOMPARE(view_->OffsetAt(CellPoint(*view_, tabs)), tabs);
    // Grabbing makes the viewport paint itself while scrolled this far to the right.
    QVERIFY(!view_->viewport()->grab().isNull());

    QTest::keyClick(view_, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(bar->value(), 0);
    // Seen from the line's start, z is farther away than an int can hold in pixels. The rectangle
    // must still lie to the right of the view and not wrap round to a negative position.
    QVERIFY(view_->OffsetRect(tabs).left() > area.right());
    // Dragging the bar, whose steps are several cells each, to its end shows
    // the line's end as well.
    bar->setValue(bar->maximum());
    QVERIFY(area.contains(view_->OffsetRect(tabs + 1)));
    QCOMPARE(view_->CaretPosition(), std::size_t{0});
}

void TestTableView::accessibleTextReadsLineByLine() {
    const QByteArray text("ab\tc\r\n\r\ndef\r\nghi");
    view_->SetTableText(Text(text));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(view_);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::EditableText);
    QVERIFY(accessible->state().readOnly);
    QVERIFY(accessible->state().multiLine);
    QAccessibleTextInterface* reader = accessible->textInterface();
    QVERIFY(reader);
    // Counts the raw text: the tab is one character and a break two, 16 in all.
    QCOMPARE(reader->characterCount(), text.size());

    // A reader walks the lines from the first one; each line carries its break.
    QStringList lines;
    // The reader calls overwrite start and end. The loop passes the start of the current line and
    // gets the next line's range back; when there is none, both become -1, which ends the loop.
    int start = 0;
    int end = 0;
    lines << reader->textAtOffset(0, QAccessible::LineBoundary, &start, &end);
    QCOMPARE(start, 0);
    while (true) {
        const QString next =
            reader->textAfterOffset(start, QAccessible::LineBoundary, &start, &end);
        if (start < 0) {
            break;
        }
        lines << next;
    }
    QCOMPARE(lines, (QStringList{"ab\tc\r\n", "\r\n", "def\r\n", "ghi"}));
    QCOMPARE(end, -1);

    // Offsets inside a line break belong to the line it ends; the end of the
    // text to the last line.
    QCOMPARE(reader->textAtOffset(5, QAccessible::LineBoundary, &start, &end),
             QString("ab\tc\r\n"));
    QCOMPARE(reader->textAtOffset(text.size(), QAccessible::LineBoundary, &start, &end),
             QString("ghi"));
    // Offset 9 lies in def, so the line before it is the blank one, which is just its break at 6
    // and 7; the end offset 8 is exclusive.
    QCOMPARE(reader->textBeforeOffset(9, QAccessible::LineBoundary, &start, &end), QString("\r\n"));
    QCOMPARE((QList<int>{start, end}), (QList<int>{6, 8}));
    QCOMPARE(reader->textAtOffset(9, QAccessible::WordBoundary, &start, &end), QString("def"));
    QCOMPARE(reader->text(2, 10), QString::fromLatin1(text.mid(2, 8)));
}

void TestTableView::accessibleCaretAndSelection() {
    view_->SetTableText(Text("ab\r\ncd"));
    QAccessibleTextInterface* reader =
        QAccessible::queryAccessibleInterface(view_)->textInterface();
    QVERIFY(reader);

    QTest::keyClick(view_, Qt::Key_Down);
    QCOMPARE(reader->cursorPosition(), 4);
    QCOMPARE(QAccessible::queryAccessibleInterface(view_)->text(QAccessible::Value), QString("cd"));
    QCOMPARE(reader->selectionCount(), 0);

    QTest::keyClick(view_, Qt::Key_Up, Qt::ShiftModifier);
    int start = -1;
    int end = -1;
    reader->selection(0, &start, &end);
    QCOMPARE(reader->selectionCount(), 1);
    // The caret moved up from 4 to 0, but the selection is reported with the smaller offset first.
    QCOMPARE((QList<int>{start, end}), (QList<int>{0, 4}));

    reader->setSelection(0, 1, 5);
    QCOMPARE(Bytes(view_->SelectedBytes()), QByteArray("b\r\nc"));
    reader->setCursorPosition(3); // inside the line break: the line's end
    QCOMPARE(view_->CaretPosition(), std::size_t{2});
    QCOMPARE(reader->selectionCount(), 0);

    // Of a very wide line, the value is the stretch around the caret.
    const QByteArray wide = "ab\tc" + QByteArray(100000, 'x') + "END";
    // The short first line makes the caret reach the wide one by a key. With its tab expanded that
    // line is 100012 cells, more than the 65536 characters of a value, so the value must start
    // with the line when the caret is at its beginning and finish with END when the caret is
    // there.
    view_->SetTableText(Text("ab\r\n" + wide));
    QTest::keyClick(view_, Qt::Key_Down);
    const QString lineStart =
        QAccessible::queryAccessibleInterface(view_)->text(QAccessible::Value);
    QCOMPARE(lineStart.size(), 65536);
    QVERIFY(lineStart.startsWith("ab      cxx"));
    QTest::keyClick(view_, Qt::Key_End);
    const QString lineEnd = QAccessible::queryAccessibleInterface(view_)->text(QAccessible::Value);
    QCOMPARE(lineEnd.size(), 65536);
    QVERIFY(lineEnd.endsWith("xxEND"));
}

QTEST_MAIN(TestTableView)
#include "tst_tableview.moc"
