/*
 * Builds TProgramWindows on a temporary folder, with and without a ReadMe.txt in it, and checks
 * what the user gets to see. The read-me is loaded while the windows are constructed, so the file
 * must exist before that, and a failure goes to the error box handed in and leaves the main window
 * usable.
 */
#include "tests/ui/UiFakes.h"

#include "ui/Startup.h"
#include "ui/WindowTexts.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

using namespace zelbo;
using namespace zelbo::test;

class TestStartup : public QObject {
    Q_OBJECT

  private:
    TRandomSource random_;
    TFakePorts ports_{WindowDeliveryTexts()};

    static QString MemoText(TProgramWindows& windows) {
        return windows.ReadMeViewer.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->toPlainText();
    }

  private slots:
    void missingReadMeIsReportedOnceBeforeTheMainWindow() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        TRecordingErrorBox errorBox;
        TProgramWindows windows(random_, ports_.Ports, errorBox, folder.path());
        QCOMPARE(errorBox.Messages, std::vector<std::string>{"ﾌｧｲﾙが見つかりません"});
        QVERIFY(!windows.MainWindow.isVisible());

        windows.MainWindow.show();
        QVERIFY(QTest::qWaitForWindowExposed(&windows.MainWindow));
        QVERIFY(!windows.AboutBox.isVisible());
        QVERIFY(!windows.ReadMeViewer.isVisible());
        QCOMPARE(MemoText(windows), QString());
        // Still one message after the main window has come up: showing it must not report the
        // failure again.
        QCOMPARE(errorBox.Messages.size(), std::size_t{1});
    }

    void readMeBesideTheProgramIsShownByTheHelpMenu() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QFile file(folder.filePath(QStringLiteral("ReadMe.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("乱数表\r\n使い方");
        // Writes out buffered bytes before the constructor below reads the file.
        file.close();
        TRecordingErrorBox errorBox;
        TProgramWindows windows(random_, ports_.Ports, errorBox, folder.path());
        QVERIFY(errorBox.Messages.empty());

        windows.MainWindow.show();
        QVERIFY(QTest::qWaitForWindowActive(&windows.MainWindow));
        windows.MainWindow.ReadMeR1Click();
        QTRY_VERIFY(windows.ReadMeViewer.isVisible());
        // Compares the beginning alone, which leaves the break after the last line open.
        QVERIFY(MemoText(windows).startsWith(QStringLiteral("乱数表\n使い方")));
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
