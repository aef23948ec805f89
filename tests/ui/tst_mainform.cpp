#include "tests/ui/ModalHelper.h"
#include "tests/ui/UiFakes.h"

#include "engine/RandomSource.h"
#include "ui/CtrlsEx.h"
#include "ui/Fonts.h"
#include "ui/FormFrame.h"
#include "ui/TableView.h"
#include "ui/mainform.h"
#include "ui/readme.h"
#include "ui/verform.h"

#include <QAccessible>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>
#include <memory>
#include <sstream>

using namespace zelbo;
using namespace zelbo::test;

class TestMainForm : public QObject {
    Q_OBJECT

  private:
    // The form receives these objects at construction, so they are declared before form_ and
    // outlive it.
    TRandomSource random_;
    TScriptedMessageBox messages_;
    TScriptedSaveDialog saveDialog_;
    TFakeClipboard clipboard_;
    // Must refer to the three objects above, because the tests read the form's deliveries back
    // from messages_, saveDialog_ and clipboard_.
    TDeliveryPorts ports_{messages_, saveDialog_, clipboard_};
    TRecordingErrorBox errorBox_;
    std::unique_ptr<TForm1> form_;

    // Matches both name and type, so a control of another class counts as missing. It aborts the
    // whole run instead of failing one test, because QVERIFY returns without a value and cannot be
    // used here. Callers may therefore use the result without a null check.
    template <class T = QWidget> T* Find(const char* name) {
        T* found = form_->findChild<T*>(QString::fromLatin1(name));
        if (!found) {
            qFatal("no control %s", name);
        }
        return found;
    }
    QCheckBox* Box(const char* name) { return Find<QCheckBox>(name); }
    TEditEx* Field(const char* name) { return Find<TEditEx>(name); }

    // Waits for activation, not just exposure: QApplication::focusWidget() stays null until a
    // window of the application is active, and the keyboard tests depend on it.
    void ShowForm() {
        form_->show();
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    }

    // Clicks near the left edge, where the indicator is. A check box reacts only on its indicator
    // and text, so a click in the middle of a wide box with a short or empty caption can miss.
    void ClickBox(QCheckBox* box, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(box, button, {}, QPoint(6, box->height() / 2));
    }

  private slots:
    void init() {
        messages_ = {};
        saveDialog_ = {};
        clipboard_ = {};
        errorBox_ = {};
        form_ = std::make_unique<TForm1>(random_, ports_, errorBox_);
    }
    // Runs after a failed test too, so the old form is gone before init() resets the objects it
    // was given.
    void cleanup() { form_.reset(); }

    void startUpState_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("digits") << "StrN" << true << true;
        QTest::newRow("no 0 and 1") << "StrNopt" << false << true;
        QTest::newRow("capitals") << "StrU" << false << true;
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
    // The lookup uses QAbstractButton because the rows name both check boxes and radio buttons.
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
        // The three spacing fields already hold 10 while disabled, so switching one on offers a
        // usable number at once.
        const struct {
            const char* Name;
            const char* Text;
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
        // Focus can be checked only now, since a form that was never shown has no focus widget.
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

    // EditColTab is the one number field here that must keep the input method, so setting all of
    // them alike would break this test.
    void inputMethodOffWhereTheFieldSaysSo() {
        for (const char* name : {"EditCol", "EditRow", "EditColSpc", "EditRowSpc"}) {
            QVERIFY2(!Field(name)->testAttribute(Qt::WA_InputMethodEnabled), name);
        }
        QVERIFY(Field("EditColTab")->testAttribute(Qt::WA_InputMethodEnabled));
    }

    // The rectangles are unscaled and relative to each control's parent, as geometry() reports
    // them. The symbols stand in columns of six, 24 apart: Str6 is at 152 + 5 * 24 = 272, and
    // Str16, fourth in the third column, at 152 + 3 * 24 = 224.
    void designPlaces_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("design");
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
        // Each value is scaled separately. Scaling the right and bottom edges instead could round
        // to a size one pixel off.
        const QRect expected(DesignToScreen(design.x()), DesignToScreen(design.y()),
                             DesignToScreen(design.width()), DesignToScreen(design.height()));
        QCOMPARE(widget->geometry(), expected);
    }

    void symbolCaptionsAndFonts() {
        QCOMPARE(Box("Str2")->text(), QStringLiteral("\""));
        QCOMPARE(Box("Str7")->text(), QStringLiteral("( )"));
        QCOMPARE(Box("Str24")->text(), QStringLiteral("\\"));
        // Str10 is drawn larger than its neighbour Str11, so the symbols do not all share one font
        // size.
        QCOMPARE(Box("Str10")->font().pixelSize(), DesignToScreen(16));
        QCOMPARE(Box("Str11")->font().pixelSize(), DesignToScreen(12));
        QCOMPARE(Field("EditRow")->font().pixelSize(), DesignToScreen(16));
        // fixedPitch() tells what the font was asked to be, not what the system resolved it to.
        QVERIFY(Find<TTableView>("MemoTable")->font().fixedPitch());
    }

    void bevelFollowsWidthAndSmallWindowScrolls() {
        ShowForm();
        form_->resize(900, 500);
        auto* client = Find("ClientArea");
        // The resize reaches the inner widgets through the event loop, so the comparison is
        // retried until it holds.
        QTRY_COMPARE(Find("Bevel1")->width(), client->width());
        // Makes sure the area really became wide. Otherwise the comparison above could also pass
        // with both widths small.
        QVERIFY(client->width() > DesignToScreen(612));
        form_->resize(300, 200);
        auto* scroller = Find<QScrollArea>("ClientScroller");
        // A maximum above zero means that the content is larger than the viewport in that
        // direction. Only the first check has to wait for the new layout.
        QTRY_VERIFY(scroller->horizontalScrollBar()->maximum() > 0);
        QVERIFY(scroller->verticalScrollBar()->maximum() > 0);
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
        // Qt keeps the interface in its own cache and owns it, so it must not be deleted here.
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(reader);
        QCOMPARE(reader->text(QAccessible::Name), accessible);
        // The name is for screen readers only; the window shows no caption.
        if (auto* box = qobject_cast<QCheckBox*>(widget); box && name.endsWith("Chk")) {
            QVERIFY(box->text().isEmpty());
        }
    }

    // The list starts with the control that has focus after opening and ends with the same one,
    // which proves that the tab order closes into a ring: 40 names, 39 key presses. Controls
    // disabled at the start, such as StrUopt and EditColSpc, are absent because Tab skips them.
    // OutputItem1 is absent because Tab enters a radio group at its checked item.
    void tabWalksTheDesignOrder() {
        ShowForm();
        QStringList expected{"StrN", "StrU", "StrL"};
        for (int i = 1; i <= 24; ++i) {
            expected << QStringLiteral("Str%1").arg(i);
        }
        expected << "BtnAllSel"
                 << "BtnNoSel"
                 << "StrNopt"
                 << "ColSpChk"
                 << "EditRow"
                 << "RowSpChk"
                 << "ColTbChk"
                 << "OutputItem0"
                 << "BtnMake"
                 << "BtnClose"
                 << "EditCol"
                 << "MemoTable"
                 << "StrN";
        QStringList walked{QApplication::focusWidget()->objectName()};
        for (qsizetype i = 1; i < expected.size(); ++i) {
            // The key goes to whichever widget has focus at that moment, since each press moves
            // it.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            walked << QApplication::focusWidget()->objectName();
        }
        // The whole walk is compared at the end, so a failure reports the first position where the
        // order differs.
        QCOMPARE(walked, expected);
    }

    // Disabling the exclusion must not clear its mark, so the choice comes back when digits are
    // switched on again. setChecked() signals the change even on a hidden form, so no window is
    // needed.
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

    // Having both letter sets on before clearing one shows that each switch governs its own
    // exclusion.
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
        // The temporary string behind qPrintable() lives until the end of the full statement, so
        // the pointer is still valid while Find() searches.
        for (int i = 1; i <= 24; ++i) {
            QVERIFY(Box(qPrintable(QStringLiteral("Str%1").arg(i)))->isChecked());
        }
        // Starts from all 24 checked, so a button that did nothing would be noticed.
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

    // The second click has to undo everything the first one did: the mark, the field and the label
    // of the tab switch. Checking only the mark would miss a field left enabled.
    void mouseOnOneColumnSwitchClearsTheOther() {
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

    // A check box ignores the right button for toggling, so ColTbChk stays unchecked. The press
    // still clears the other switch, which leaves both off and the blank field disabled.
    void rightButtonClearsTheOtherWithoutToggling() {
        ShowForm();
        ClickBox(Box("ColSpChk"));
        QTest::mousePress(Box("ColTbChk"), Qt::RightButton, {}, QPoint(6, 8));
        QTest::mouseRelease(Box("ColTbChk"), Qt::RightButton, {}, QPoint(6, 8));
        QVERIFY(!Box("ColSpChk")->isChecked());
        QVERIFY(!Box("ColTbChk")->isChecked());
        QVERIFY(!Field("EditColSpc")->isEnabled());
    }

    // The two switches exclude each other only under the mouse. Moving that rule into a handler
    // for every change of state would break this test.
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
        // Removes any selection left by SetText(), so the one found below can only come from the
        // arrival of focus.
        Field("EditRow")->deselect();
        Box("ColSpChk")->setFocus();
        // The next stop is EditRow because EditColSpc is still disabled and gets skipped.
        QTest::keyClick(Box("ColSpChk"), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), Field("EditRow"));
        QCOMPARE(Field("EditRow")->selectedText(), QStringLiteral("1234"));
    }

    void enterPressesOnlyTheFocusedButton() {
        ShowForm();
        Field("EditRow")->setFocus();
        QTest::keyClick(Field("EditRow"), Qt::Key_Return);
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
        // The spy has to exist before the keys are sent, because it counts only signals emitted
        // after its creation.
        QSignalSpy closed(form_.get(), &TForm1::Closed);
        QTest::keyClick(form_.get(), Qt::Key_F, Qt::AltModifier);
        QTRY_VERIFY(QApplication::activePopupWidget());
        QCOMPARE(QApplication::activePopupWidget()->objectName(), QStringLiteral("File1"));
        // An open menu takes the keyboard, so the second key is sent to the popup and not to the
        // form.
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_X);
        QTRY_COMPARE(closed.count(), 1);
        QVERIFY(!form_->isVisible());
    }

    void closeButtonCloses() {
        ShowForm();
        QSignalSpy closed(form_.get(), &TForm1::Closed);
        QTest::mouseClick(Find<QPushButton>("BtnClose"), Qt::LeftButton);
        // Compared without waiting, so the signal has to be emitted while the click is being
        // handled.
        QCOMPARE(closed.count(), 1);
    }

    void altHThenAOpensTheAboutBoxModally() {
        TForm2 about;
        TForm3 readMe;
        form_->AttachHelpWindows(&about, &readMe);
        ShowForm();
        QString modalName;
        // Has to be registered before the menu key is sent: a modal window keeps control until it
        // closes, so nothing after that line could close it. The handler stores the name first,
        // then closes the window to let the test go on.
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

    // No OnNextModal() handler is set up, unlike for the about box, because the viewer must open
    // without blocking. The form stays visible beside it.
    void readMeItemShowsTheViewer() {
        TForm2 about;
        TForm3 readMe;
        form_->AttachHelpWindows(&about, &readMe);
        ShowForm();
        QTest::keyClick(form_.get(), Qt::Key_H, Qt::AltModifier);
        QTRY_VERIFY(QApplication::activePopupWidget());
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_R);
        QTRY_VERIFY(readMe.isVisible());
        QVERIFY(form_->isVisible());
    }

    void makeWithNothingChosenShowsOneErrorAndKeepsTheView() {
        ShowForm();
        // Sends the table to the clipboard, so no save dialog takes part in this test.
        Find<QRadioButton>("OutputItem1")->setChecked(true);
        QTest::mouseClick(Find<QPushButton>("BtnMake"), Qt::LeftButton);
        // Copied into a string of its own, so the comparison below does not depend on text the
        // view may have replaced meanwhile.
        const std::string before(Find<TTableView>("MemoTable")->TableText().View());
        QVERIFY(!before.empty());
        messages_.Shown.clear();

        // Two inputs are now invalid, no character set and zero columns, yet just one message may
        // appear, and it has to be the one about the characters.
        ClickBox(Box("StrN"));
        Field("EditCol")->SetText(QStringLiteral("0"));
        QTest::mouseClick(Find<QPushButton>("BtnMake"), Qt::LeftButton);
        QCOMPARE(messages_.Shown.size(), std::size_t{1});
        QVERIFY(messages_.Shown[0].Kind == TMessageKind::Error);
        QVERIFY(messages_.Shown[0].Buttons == TMessageButtons::Ok);
        QCOMPARE(messages_.Shown[0].Text,
                 std::string("少なくとも１ヶ所の使用文字にチェックマークをつけてください。"));
        QCOMPARE(std::string(Find<TTableView>("MemoTable")->TableText().View()), before);
        // The single entry comes from the first, successful run; the refused one must add nothing.
        QCOMPARE(clipboard_.Texts.size(), std::size_t{1});
    }

    void makeShowsTheTableAndCopiesIt() {
        ShowForm();
        // Digits stay on from the start, so the table mixes digits and capitals, with the
        // exclusion taking out the letter O.
        ClickBox(Box("StrU"));
        ClickBox(Box("StrUopt"));
        ClickBox(Box("ColSpChk"));
        Field("EditCol")->SetText(QStringLiteral("7"));
        Field("EditRow")->SetText(QStringLiteral("3"));
        Field("EditColSpc")->SetText(QStringLiteral("3"));
        QTest::mouseClick(Find<QRadioButton>("OutputItem1"), Qt::LeftButton);
        QTest::mouseClick(Find<QPushButton>("BtnMake"), Qt::LeftButton);

        const std::string shown(Find<TTableView>("MemoTable")->TableText().View());
        // The clipboard must receive exactly the text in view, and only once.
        QCOMPARE(clipboard_.Texts, std::vector<std::string>{shown});
        // Three lines of "ddd ddd d", joined by CR LF.
        QCOMPARE(shown.size(), std::size_t{3 * 9 + 2 * 2});
        // getline() splits at LF, so every line but the last still carries its CR, which is
        // removed before measuring. Seven characters and two blanks give nine.
        std::istringstream lines(shown);
        for (std::string line; std::getline(lines, line);) {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            QCOMPARE(line.size(), std::size_t{9});
            // A blank follows every third character, so blanks stand at indexes 3 and 7, and none
            // follows the seventh character.
            QCOMPARE(line[3], ' ');
            QCOMPARE(line[7], ' ');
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
        // Set before the click, because the dialog is asked for its path while the click is being
        // handled. File output is already selected at the start, so no radio button has to be
        // touched.
        saveDialog_.Path = path;
        ShowForm();
        Field("EditCol")->SetText(QStringLiteral("20"));
        Field("EditRow")->SetText(QStringLiteral("4"));
        QTest::mouseClick(Find<QPushButton>("BtnMake"), Qt::LeftButton);

        // Binary mode keeps CR LF as two bytes on every platform; text mode could turn them into
        // one and spoil the comparison and the size.
        std::ifstream file(path, std::ios::binary);
        const std::string saved{std::istreambuf_iterator<char>(file), {}};
        QCOMPARE(saved, std::string(Find<TTableView>("MemoTable")->TableText().View()));
        // Four lines of 20 characters and three line breaks of two bytes make 86, so no break
        // follows the last line.
        QCOMPARE(saved.size(), std::size_t{4 * 20 + 3 * 2});
        QCOMPARE(messages_.Shown.back().Text,
                 std::string("乱数表をテキストファイルに保存しました。"));
    }

    // saveDialog_.Path stays as init() left it, which the form must treat as a cancelled dialog.
    // The view is filled before the dialog is asked, so the new table remains: five columns and
    // one row, five characters without a line break.
    void cancelledSaveKeepsTheNewTableInTheView() {
        ShowForm();
        Field("EditCol")->SetText(QStringLiteral("5"));
        QTest::mouseClick(Find<QPushButton>("BtnMake"), Qt::LeftButton);
        QCOMPARE(saveDialog_.Executions, 1);
        QCOMPARE(Find<TTableView>("MemoTable")->TableText().Size(), std::size_t{5});
        QVERIFY(messages_.Shown.empty());
    }

    void viewRefusingTheTableStopsDelivery() {
        ShowForm();
        Find<QRadioButton>("OutputItem1")->setChecked(true);
        // Eleven columns in one row give eleven characters, one more than the view is told to
        // accept.
        Find<TTableView>("MemoTable")->SetMaxTextSize(10);
        Field("EditCol")->SetText(QStringLiteral("11"));
        // The handler is called directly instead of by a click, because an exception must not
        // travel through Qt's event handling.
        QVERIFY_THROWS_EXCEPTION(EViewLimitError, form_->BtnMakeClick());
        // The view is filled before delivery, so its refusal leaves the clipboard and the message
        // box untouched, and the view still empty.
        QVERIFY(clipboard_.Texts.empty());
        QVERIFY(messages_.Shown.empty());
        QVERIFY(Find<TTableView>("MemoTable")->TableText().Empty());
    }

    void twoMakesGiveDifferentTables() {
        ShowForm();
        Find<QRadioButton>("OutputItem1")->setChecked(true);
        // Forty digits allow 10^40 different tables, so two equal ones would practically never
        // come up by chance.
        Field("EditCol")->SetText(QStringLiteral("40"));
        QTest::mouseClick(Find<QPushButton>("BtnMake"), Qt::LeftButton);
        QTest::mouseClick(Find<QPushButton>("BtnMake"), Qt::LeftButton);
        QCOMPARE(clipboard_.Texts.size(), std::size_t{2});
        QVERIFY(clipboard_.Texts[0] != clipboard_.Texts[1]);
    }
};

QTEST_MAIN(TestMainForm)
#include "tst_mainform.moc"
