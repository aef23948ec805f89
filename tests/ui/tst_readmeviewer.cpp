/*
 * Checks how read-me bytes become text and what TReadMeViewer does with them. The data-driven
 * cases feed byte arrays to ReadTextLines and ReadMeMemoText, while the window cases load files
 * with LoadReadMe or FormCreate and look inside through the child edit named Memo1. The functions
 * return CR LF line ends, whereas QPlainTextEdit gives its text back with a bare LF between
 * blocks. A viewer is built anew in each window case, so the folder dir_ is what cases can share.
 */
#include "platform/InOutError.h"
#include "ui/ReadMeText.h"
#include "ui/ReadMeViewer.h"
#include "ui/WindowTexts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

using zelbo::TReadMeViewer;

namespace {

// Takes numbers, so the code page 932 bytes don't depend on how this source file is encoded.
QByteArray ShiftJis(std::initializer_list<unsigned char> bytes) {
    QByteArray result;
    for (unsigned char b : bytes) {
        result.append(static_cast<char>(b));
    }
    return result;
}

// Opens without the Text flag, so CR and LF are written as given; WriteOnly empties an existing
// file. The QFile destructor closes the file, so a reader sees the bytes once the helper returns.
// A failed check here ends the helper alone, and the calling case goes on.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

class TestReadMeViewer : public QObject {
    Q_OBJECT
  private slots:
    void lines_data();
    void lines();
    void memoText_data();
    void memoText();

    void readFailures_data();
    void readFailures();

    void viewerStartsWithOneEmptyLine();
    void viewerShowsFileLines();
    void viewerReadsFromAFolderWithAJapaneseName();
    void viewerComesToFront();
    void closingHidesAndShowsSameTextAgain();

  private:
    QTemporaryDir dir_;
};

// The rows settle what ends a line: a CR does, together with an LF directly behind it, while an LF
// elsewhere is content. 0x1A ends the file wherever it stands, and an unfinished last line gets a
// break. In "a\n\rb" the LF thus stays in the first line, the CR closes it, and b is completed
// with CR LF.
void TestReadMeViewer::lines_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("lines");
    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("cr lf") << QByteArray("a\r\nb\r\n") << QByteArray("a\r\nb\r\n");
    QTest::newRow("cr") << QByteArray("a\rb\r") << QByteArray("a\r\nb\r\n");
    QTest::newRow("lone lf stays") << QByteArray("a\nb\r\n") << QByteArray("a\nb\r\n");
    QTest::newRow("lf cr") << QByteArray("a\n\rb") << QByteArray("a\n\r\nb\r\n");
    QTest::newRow("cr lf lf") << QByteArray("a\r\n\nb") << QByteArray("a\r\n\nb\r\n");
    QTest::newRow("cr cr") << QByteArray("a\r\rb") << QByteArray("a\r\n\r\nb\r\n");
    QTest::newRow("no final break") << QByteArray("a\r\nb") << QByteArray("a\r\nb\r\n");
    // The literal is split because a hex escape swallows the hex digits that follow: c and d would
    // become part of \x1A.
    QTest::newRow("ctrl z in line") << QByteArray("ab\x1A"
                                                  "cd\r\nef")
                                    << QByteArray("ab\r\n");
    QTest::newRow("ctrl z after break") << QByteArray("ab\r\n\x1A\r\n") << QByteArray("ab\r\n");
    QTest::newRow("ctrl z first") << QByteArray("\x1A"
                                                "ab")
                                  << QByteArray();
    QTest::newRow("cr before ctrl z") << QByteArray("ab\r\x1A\n") << QByteArray("ab\r\n");
}

void TestReadMeViewer::lines() {
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, lines);
    QCOMPARE(zelbo::ReadTextLines(file), lines);
}

void TestReadMeViewer::memoText_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("memo");
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("lone lf is a break") << QByteArray("a\nb\r\n") << QString("a\r\nb\r\n");
    // By the rules checked in lines(), a file without CR is one unfinished line that gets a CR LF.
    // Its two LFs count as breaks here as well, which makes three breaks in the memo.
    QTest::newRow("lf only file") << QByteArray("a\nb\n") << QString("a\r\nb\r\n\r\n");
    QTest::newRow("lf cr then line end") << QByteArray("a\n\rb") << QString("a\r\n\r\nb\r\n");
    QTest::newRow("cr lf lf") << QByteArray("a\r\n\nb") << QString("a\r\n\r\nb\r\n");
    QTest::newRow("long line") << QByteArray(200000, 'x') << QString(200000, 'x') + "\r\n";
    QTest::newRow("utf-8") << QByteArray("乱数表\r\nｱｲｳ") << QString("乱数表\r\nｱｲｳ\r\n");
    QTest::newRow("utf-8 bom") << QByteArray("\xEF\xBB\xBF"
                                             "abc")
                               << QString("abc\r\n");
    // 乱数表 and ｱｲｳ in code page 932; 表 has a backslash (0x5C) as its second byte.
    QTest::newRow("shift-jis") << ShiftJis({0x97, 0x90, 0x90, 0x94, 0x95, 0x5C, 0x0D, 0x0A, 0xB1,
                                            0xB2, 0xB3})
                               << QString("乱数表\r\nｱｲｳ\r\n");
    // Code page 932 extensions: a circled digit and a full-width tilde.
    QTest::newRow("cp932 extensions") << ShiftJis({0x87, 0x40, 0x81, 0x60}) << QString("①～\r\n");
}

// ReadMeMemoText is given bytes and no encoding name, so it has to tell UTF-8 from code page 932
// by the content. The utf-8 and shift-jis rows expect the same string.
void TestReadMeViewer::memoText() {
    QFETCH(QByteArray, file);
    QFETCH(QString, memo);
    QCOMPARE(zelbo::ReadMeMemoText(file), memo);
}

void TestReadMeViewer::readFailures_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << "ReadMe.txt"
                             << "ﾌｧｲﾙが見つかりません";
    QTest::newRow("folder") << "folder"
                            << "ﾌｧｲﾙへのｱｸｾｽが拒否されました";
}

// Uses a folder of its own, because viewerShowsFileLines leaves a ReadMe.txt in dir_ and the
// missing row needs that name to be absent. After the exception the memo must still be as in a new
// form.
void TestReadMeViewer::readFailures() {
    QFETCH(QString, name);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("folder"));

    TReadMeViewer form;
    try {
        form.LoadReadMe(dir.filePath(name));
        QFAIL("no exception");
    } catch (const zelbo::EInOutError& failure) {
        QCOMPARE(QString::fromStdString(zelbo::InOutFailureText(failure)), message);
    }
    auto* memo = form.findChild<QPlainTextEdit*>("Memo1");
    QVERIFY(memo);
    QCOMPARE(memo->toPlainText(), QString());
    QCOMPARE(memo->blockCount(), 1);
}

void TestReadMeViewer::viewerStartsWithOneEmptyLine() {
    TReadMeViewer form;
    QCOMPARE(form.objectName(), QString("Form3"));
    QCOMPARE(form.windowTitle(), QString("ReadMe.txt"));
    QVERIFY(form.isWindow());
    QCOMPARE(form.pos(), QPoint(0, 0));
    QVERIFY(!form.isVisible());

    auto* memo = form.findChild<QPlainTextEdit*>("Memo1");
    QVERIFY(memo);
    QVERIFY(memo->isReadOnly());
    QCOMPARE(memo->blockCount(), 1);
    QCOMPARE(memo->toPlainText(), QString());
    QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

void TestReadMeViewer::viewerShowsFileLines() {
    const QString path = dir_.filePath("ReadMe.txt");
    WriteFile(path, "first\r\nsecond\nthird");
    TReadMeViewer form;
    form.LoadReadMe(path);
    form.ShowViewer();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    auto* memo = form.findChild<QPlainTextEdit*>("Memo1");
    // The lone LF splits a line too, so the file gives three lines with three breaks. toPlainText
    // joins blocks with LF, and the last LF stands before an empty fourth block, number 3 counted
    // from zero.
    QCOMPARE(memo->toPlainText(), QString("first\nsecond\nthird\n"));
    // The memo ends with an empty line on which the caret can stand.
    QCOMPARE(memo->blockCount(), 4);
    QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(memo->textCursor().blockNumber(), 3);
    QCOMPARE(memo->geometry(), form.rect());
}

// The program's folder may be named in characters the ANSI code page lacks,
// as a Japanese user's profile is, where the installer puts the program.
void TestReadMeViewer::viewerReadsFromAFolderWithAJapaneseName() {
    QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("田中/乱数表作成")));
    const QString folder = QDir(dir_.path()).filePath(QStringLiteral("田中/乱数表作成"));
    WriteFile(QDir(folder).filePath(QStringLiteral("ReadMe.txt")), "usage\r\n");
    TReadMeViewer form;
    // FormCreate gets the folder and finds ReadMe.txt in it, unlike LoadReadMe, which takes the
    // full path.
    form.FormCreate(folder);

    QCOMPARE(form.findChild<QPlainTextEdit*>("Memo1")->toPlainText(), QString("usage\n"));
}

void TestReadMeViewer::viewerComesToFront() {
    QWidget mainWindow;
    mainWindow.show();
    mainWindow.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&mainWindow));

    TReadMeViewer form;
    form.ShowViewer();
    QTRY_COMPARE(QApplication::activeWindow(), &form);

    mainWindow.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &mainWindow);
    // The form is already visible here, so showing it alone would change nothing; ShowViewer must
    // also activate it. Activation arrives later from the window system, hence the retrying
    // compare.
    form.ShowViewer();
    QTRY_COMPARE(QApplication::activeWindow(), &form);
    QVERIFY(mainWindow.isVisible());
}

void TestReadMeViewer::closingHidesAndShowsSameTextAgain() {
    const QString path = dir_.filePath("again.txt");
    WriteFile(path, "text\r\n");
    TReadMeViewer form;
    form.LoadReadMe(path);
    form.ShowViewer();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    // Closing must hide the form and not destroy it: the same object is shown again below with its
    // memo intact.
    QVERIFY(form.close());
    QVERIFY(!form.isVisible());
    // Read once: a later change to the file is not seen.
    WriteFile(path, "changed\r\n");

    form.ShowViewer();
    QVERIFY(form.isVisible());
    QCOMPARE(form.findChild<QPlainTextEdit*>("Memo1")->toPlainText(), QString("text\n"));
}

QTEST_MAIN(TestReadMeViewer)
#include "tst_readmeviewer.moc"
