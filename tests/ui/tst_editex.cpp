/*
 * Tests TEditEx, a line edit that can show its content with thousands separators. GetRawText gives
 * what is displayed, commas included, while Text leaves the commas out as long as grouping is on.
 * The tests go from the two static helpers to typing, writing and switching, where grouping, caret
 * and selection act together, and then to alignment, keys, focus and input methods. Key, focus and
 * input method events are sent straight to the field, so a window is shown just where painting, a
 * default button or real focus matters.
 */
#include "ui/EditEx.h"

#include <QApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using zelbo::TAlignment;
using zelbo::TEditEx;

class TestEditEx : public QObject {
    Q_OBJECT
  private slots:
    void groupThousands_data();
    void groupThousands();
    void stripThousands_data();
    void stripThousands();

    void typing_data();
    void typing();

    void writeText_data();
    void writeText();
    void switchingThousands();
    void reformatKeepsSelectionFromEnd();

    void alignment_data();
    void alignment();
    void rightAlignedTextSitsAtRightEdge();

    void enterReachesWindow();
    void tabLeavesField();
    void enterSignalOnFocus();
    void enterSignalOnlyForFocusFromTheWindow_data();
    void enterSignalOnlyForFocusFromTheWindow();
    void loadedSelectsWholeText();

    void inputMethod_data();
    void inputMethod();
};

// Grouping counts characters from the end and does not look at what they are. "-123" has four, so
// a comma follows the minus, and "1,234" has five, so the comma already there is pushed left into
// "1,,234".
void TestEditEx::groupThousands_data() {
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("three") << "123"
                           << "123";
    QTest::newRow("four") << "1234"
                          << "1,234";
    QTest::newRow("six") << "123456"
                         << "123,456";
    QTest::newRow("seven") << "1234567"
                           << "1,234,567";
    QTest::newRow("minus counts") << "-123"
                                  << "-,123";
    QTest::newRow("any character") << "abcd"
                                   << "a,bcd";
    QTest::newRow("commas count") << "1,234"
                                  << "1,,234";
}

void TestEditEx::groupThousands() {
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(TEditEx::GroupThousands(in), out);
}

// Removes each comma wherever it stands, so it undoes GroupThousands even where that doubled a
// comma. Text that had commas of its own does not come back.
void TestEditEx::stripThousands_data() {
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("none") << "1234"
                          << "1234";
    QTest::newRow("grouped") << "1,234,567"
                             << "1234567";
    QTest::newRow("double") << "1,,234"
                            << "1234";
    QTest::newRow("only commas") << ",,,"
                                 << "";
    QTest::newRow("edges") << ",12,"
                           << "12";
}

void TestEditEx::stripThousands() {
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(TEditEx::StripThousands(in), out);
}

void TestEditEx::typing_data() {
    QTest::addColumn<bool>("thousands");
    QTest::addColumn<QTestEventList>("events");
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("text");
    // Position in the displayed text, so commas count: after "1,234" it is 5.
    QTest::addColumn<int>("caret");

    QTestEventList plain;
    plain.addKeyClicks("1234");
    QTest::newRow("grouped as typed") << true << plain << "1,234"
                                      << "1234" << 5;
    QTest::newRow("off keeps digits") << false << plain << "1234"
                                      << "1234" << 4;

    // Seven characters with the minus: the groups from the end are 456, 123 and the minus alone,
    // which makes nine places with two commas.
    QTestEventList minus;
    minus.addKeyClicks("-123456");
    QTest::newRow("minus grouped") << true << minus << "-,123,456"
                                   << "-123456" << 9;

    QTestEventList comma;
    comma.addKeyClicks("1,000");
    QTest::newRow("off keeps comma") << false << comma << "1,000"
                                     << "1,000" << 5;

    // "12345" shows as "12,345". Backspace leaves "12,34", which is stripped and grouped again
    // into "1,234".
    QTestEventList backspace;
    backspace.addKeyClicks("12345");
    backspace.addKeyClick(Qt::Key_Backspace);
    QTest::newRow("backspace regroups") << true << backspace << "1,234"
                                        << "1234" << 5;

    // Two steps left of the end put the caret at 3 in "1,234". Typing 9 gives "1,2934" with two
    // characters after the caret; regrouped to "12,934", the caret goes to 6 - 2 = 4.
    QTestEventList middle;
    middle.addKeyClicks("1234");
    middle.addKeyClick(Qt::Key_Left);
    middle.addKeyClick(Qt::Key_Left);
    middle.addKeyClicks("9");
    QTest::newRow("caret keeps distance from end") << true << middle << "12,934"
                                                   << "12934" << 4;

    // Delete at the start takes away the 1 and leaves its comma in front. The display stays like
    // that until a later key regroups it, but Text is already right.
    QTestEventList del;
    del.addKeyClicks("1234567");
    del.addKeyClick(Qt::Key_Home);
    del.addKeyClick(Qt::Key_Delete);
    QTest::newRow("delete not regrouped") << true << del << ",234,567"
                                          << "234567" << 0;

    // Goes on from the Delete row. The caret at 0 is 8 places from the end of ",234,567", and the
    // regrouped "234,567" has just 7, so the caret stops at 0 rather than going below it.
    QTestEventList delEnter = del;
    delEnter.addKeyClick(Qt::Key_Return);
    QTest::newRow("enter regroups") << true << delEnter << "234,567"
                                    << "234567" << 0;

    QTestEventList enter;
    enter.addKeyClicks("12");
    enter.addKeyClick(Qt::Key_Enter);
    QTest::newRow("enter adds nothing") << false << enter << "12"
                                        << "12" << 2;
}

void TestEditEx::typing() {
    QFETCH(bool, thousands);
    QFETCH(QTestEventList, events);
    QFETCH(QString, raw);
    QFETCH(QString, text);
    QFETCH(int, caret);

    TEditEx edit;
    edit.SetThousands(thousands);
    events.simulate(&edit);
    QCOMPARE(edit.GetRawText(), raw);
    QCOMPARE(edit.Text(), text);
    // The caret is checked after the text because regrouping replaces the whole text and has to
    // put the caret back by itself.
    QCOMPARE(edit.SelStart(), caret);
    QCOMPARE(edit.SelLength(), 0);
}

void TestEditEx::writeText_data() {
    QTest::addColumn<bool>("thousands");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("text");
    QTest::newRow("on groups") << true << "1234567"
                               << "1,234,567"
                               << "1234567";
    // SetText groups what it is given without stripping it first, unlike typing, so a comma in the
    // input is doubled on screen. Text removes both, and the caller reads back plain digits.
    QTest::newRow("on keeps given commas") << true << "1,234"
                                           << "1,,234"
                                           << "1234";
    // With grouping off a comma is an ordinary character and Text returns it.
    QTest::newRow("off stores as is") << false << "1,234"
                                      << "1,234"
                                      << "1,234";
}

void TestEditEx::writeText() {
    QFETCH(bool, thousands);
    QFETCH(QString, written);
    QFETCH(QString, raw);
    QFETCH(QString, text);

    TEditEx edit;
    edit.SetThousands(thousands);
    edit.SetText(written);
    QCOMPARE(edit.GetRawText(), raw);
    QCOMPARE(edit.Text(), text);
}

void TestEditEx::switchingThousands() {
    TEditEx edit;
    edit.SetRawText("1234567");
    // Switching on groups the text already in the field; no key press is needed.
    edit.SetThousands(true);
    QCOMPARE(edit.GetRawText(), QString("1,234,567"));

    edit.SetThousands(false);
    QCOMPARE(edit.GetRawText(), QString("1,234,567"));
    // Switching off leaves the commas on screen, and from then on Text counts them as content. A
    // caller that wants plain digits has to read Text before it switches off.
    QCOMPARE(edit.Text(), QString("1,234,567"));
}

void TestEditEx::reformatKeepsSelectionFromEnd() {
    TEditEx edit;
    edit.SetRawText("1234567");
    edit.SetSelStart(1);
    edit.SetSelLength(2);
    QCOMPARE(edit.selectedText(), QString("23"));

    edit.SetThousands(true);
    QCOMPARE(edit.GetRawText(), QString("1,234,567"));
    // Distances from the end (6 and 4) are kept, not the characters.
    QCOMPARE(edit.SelStart(), 3);
    QCOMPARE(edit.SelLength(), 2);
}

void TestEditEx::alignment_data() {
    QTest::addColumn<TAlignment>("alignment");
    QTest::addColumn<Qt::Alignment>("qt");
    QTest::newRow("left") << TAlignment::taLeftJustify << (Qt::AlignLeft | Qt::AlignVCenter);
    QTest::newRow("right") << TAlignment::taRightJustify << (Qt::AlignRight | Qt::AlignVCenter);
    QTest::newRow("centre") << TAlignment::taCenter << (Qt::AlignHCenter | Qt::AlignVCenter);
}

// Alignment() and alignment() differ in one capital letter: the first returns the field's own
// enum, the second Qt's flags. Both are checked so that they cannot drift apart, and vertical
// centring must survive each change.
void TestEditEx::alignment() {
    QFETCH(TAlignment, alignment);
    QFETCH(Qt::Alignment, qt);

    TEditEx edit;
    QCOMPARE(edit.Alignment(), TAlignment::taLeftJustify);
    QCOMPARE(edit.alignment(), Qt::AlignLeft | Qt::AlignVCenter);
    edit.SetAlignment(alignment);
    QCOMPARE(edit.Alignment(), alignment);
    QCOMPARE(edit.alignment(), qt);
}

void TestEditEx::rightAlignedTextSitsAtRightEdge() {
    TEditEx edit;
    edit.resize(200, 24);
    edit.SetAlignment(TAlignment::taRightJustify);
    edit.SetRawText("1");
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    // With the caret before the 1, its rectangle marks the left end of the text. If the text were
    // left aligned, that would be near 0 instead of beyond 100 of the 200 pixels.
    edit.setCursorPosition(0);
    QVERIFY(edit.inputMethodQuery(Qt::ImCursorRectangle).toRect().left() > edit.width() / 2);
}

void TestEditEx::enterReachesWindow() {
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* edit = new TEditEx(&dialog);
    auto* button = new QPushButton("OK", &dialog);
    layout->addWidget(edit);
    layout->addWidget(button);
    // A dialog clicks its default button on Return only if the focused field lets the key pass.
    // One click and an unchanged "12" show that the field neither keeps the key nor adds a
    // character.
    button->setDefault(true);
    QSignalSpy clicked(button, &QPushButton::clicked);

    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    edit->setFocus();
    QTest::keyClicks(edit, "12");
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(edit->GetRawText(), QString("12"));
}

void TestEditEx::tabLeavesField() {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* first = new TEditEx(&window);
    auto* second = new TEditEx(&window);
    layout->addWidget(first);
    layout->addWidget(second);
    window.show();
    // Widgets get keyboard focus only in an active window, so the test activates it and waits
    // before it sets the focus.
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    first->setFocus();
    QTRY_VERIFY(first->hasFocus());
    QTest::keyClick(first, Qt::Key_Tab);
    QTRY_VERIFY(second->hasFocus());
    // Tab has to move the focus and must not end up as a character in the field.
    QCOMPARE(first->GetRawText(), QString());
}

void TestEditEx::enterSignalOnFocus() {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* first = new TEditEx(&window);
    auto* second = new TEditEx(&window);
    layout->addWidget(first);
    layout->addWidget(second);
    QSignalSpy entered(second, &TEditEx::Enter);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    first->setFocus();
    QTRY_VERIFY(first->hasFocus());
    // Neither showing the window nor focusing the other field may emit Enter on this one; the
    // count has to start from 0 for the check after Tab to mean anything.
    QCOMPARE(entered.count(), 0);
    QTest::keyClick(first, Qt::Key_Tab);
    QTRY_COMPARE(entered.count(), 1);
}

// The reasons with true bring the focus from elsewhere in the window. Those with false give it
// back to a field that had it before a window switch, a popup or the menu bar, and that is no new
// entry.
void TestEditEx::enterSignalOnlyForFocusFromTheWindow_data() {
    QTest::addColumn<Qt::FocusReason>("reason");
    QTest::addColumn<bool>("enters");
    QTest::newRow("Tab") << Qt::TabFocusReason << true;
    QTest::newRow("Shift+Tab") << Qt::BacktabFocusReason << true;
    QTest::newRow("click") << Qt::MouseFocusReason << true;
    QTest::newRow("mnemonic") << Qt::ShortcutFocusReason << true;
    QTest::newRow("code") << Qt::OtherFocusReason << true;
    QTest::newRow("window activated again") << Qt::ActiveWindowFocusReason << false;
    QTest::newRow("popup menu closed") << Qt::PopupFocusReason << false;
    QTest::newRow("menu bar left") << Qt::MenuBarFocusReason << false;
}

void TestEditEx::enterSignalOnlyForFocusFromTheWindow() {
    QFETCH(Qt::FocusReason, reason);
    QFETCH(bool, enters);
    TEditEx edit;
    QSignalSpy entered(&edit, &TEditEx::Enter);
    // A hand-made event allows reasons such as a closed popup without opening one, and the field
    // needs no window for it.
    QFocusEvent focusIn(QEvent::FocusIn, reason);
    QApplication::sendEvent(&edit, &focusIn);
    QCOMPARE(entered.count(), enters ? 1 : 0);
}

void TestEditEx::loadedSelectsWholeText() {
    TEditEx edit;
    edit.SetRawText("10");
    // Puts the caret in the middle with nothing selected, so the selection found below can come
    // only from Loaded().
    edit.setCursorPosition(1);
    edit.Loaded();
    QCOMPARE(edit.SelStart(), 0);
    QCOMPARE(edit.SelLength(), 2);
}

// With the input method off the field keeps its "1"; otherwise the composed full-width digits
// replace it, since they are not turned into ASCII.
void TestEditEx::inputMethod_data() {
    QTest::addColumn<bool>("off");
    QTest::addColumn<bool>("accepts");
    QTest::addColumn<QString>("text");
    QTest::newRow("off") << true << false << "1";
    QTest::newRow("left to the system") << false << true << QStringLiteral("３４");
}

// What a frontend asks before it composes, and what reaches the field when
// one composes all the same.
void TestEditEx::inputMethod() {
    QFETCH(bool, off);
    QFETCH(bool, accepts);
    QFETCH(QString, text);
    TEditEx edit;
    edit.SetRawText("1");
    edit.SetInputMethodOff(off);
    QCOMPARE(edit.InputMethodOff(), off);

    QInputMethodQueryEvent query(Qt::ImEnabled | Qt::ImHints);
    QApplication::sendEvent(&edit, &query);
    QCOMPARE(query.value(Qt::ImEnabled).toBool(), accepts);
    // The hint has to follow the switch in both directions: digits only while input methods are
    // off, no such limit otherwise.
    const bool digitsOnly = query.value(Qt::ImHints).toInt() & Qt::ImhDigitsOnly;
    QCOMPARE(digitsOnly, off);

    // Composed text replaces a selection. With everything selected, a field that let the preedit
    // or the commit through while switched off would lose its "1", so the final check covers
    // deletion as well as insertion.
    edit.selectAll();
    QInputMethodEvent preedit(QStringLiteral("３４"), {});
    QApplication::sendEvent(&edit, &preedit);
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("３４"));
    QApplication::sendEvent(&edit, &commit);
    QCOMPARE(edit.GetRawText(), text);
}

QTEST_MAIN(TestEditEx)
#include "tst_editex.moc"
