/*
 * Drives the real Qt error box, message box, save dialog and clipboard and compares what a user or
 * another program would get from them. A modal call blocks until its window closes, so each dialog
 * test first hands OnNextModal a callback, which inspects the window and then answers or closes
 * it. What the callback saw goes into a local of the test and is compared after the call returns.
 * The clipboard tests open no window: they look at the mime data itself, down to the address of
 * its bytes.
 */
#include "tests/support/PortFakes.h"
#include "tests/ui/ModalHelper.h"

#include "delivery/Delivery.h"
#include "ui/ErrorBox.h"
#include "ui/QtPorts.h"
#include "ui/TableMimeData.h"
#include "ui/WindowTexts.h"

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace zelbo;
using namespace zelbo::test;

namespace {

#ifdef _WIN32
// The mime name under which Qt passes a registered Windows clipboard format through untouched:
// CanUploadToCloudClipboard becomes
// application/x-qt-windows-mime;value="CanUploadToCloudClipboard".
QString WindowsFormat(const char* name) {
    return QStringLiteral("application/x-qt-windows-mime;value=\"%1\"").arg(QLatin1String(name));
}
#endif

// The marks clipboard managers look for, offered after the text.
QStringList SecretMarks() {
    // Order counts: the tests append this list to the text formats and compare the whole with
    // formats(), so a mark added or moved in the mime data has to be added or moved here too.
    QStringList marks{"x-kde-passwordManagerHint", "application/x-copyq-hidden"};
#ifdef _WIN32
    marks << WindowsFormat("ExcludeClipboardContentFromMonitorProcessing")
          << WindowsFormat("CanIncludeInClipboardHistory")
          << WindowsFormat("CanUploadToCloudClipboard");
#endif
    return marks;
}

// Holds copies and no pointers, so a test can still compare them once the box has closed.
struct TSeenBox {
    QString Caption;
    QString Text;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QStringList Buttons;
    QString Default;
    QString Escape;
};

// Records the box, then presses key in it.
void AnswerWithKey(TSeenBox& seen, Qt::Key key) {
    // Call this before the box is shown, since Show returns only after the key has closed it. The
    // callback keeps a reference to seen, which must therefore outlive the Show call.
    OnNextModal([&seen, key](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        // A failure here leaves only the callback; the test goes on and then compares a seen that
        // still has its initial values.
        QVERIFY(box);
        seen.Caption = box->windowTitle();
        seen.Text = box->text();
        seen.Icon = box->icon();
        for (QAbstractButton* button : box->buttons()) {
            seen.Buttons << button->text();
        }
        // A box without a default or escape button is recorded as an empty string, so the test
        // fails in its comparison instead of on a null pointer.
        seen.Default = box->defaultButton() ? box->defaultButton()->text() : QString();
        seen.Escape = box->escapeButton() ? box->escapeButton()->text() : QString();
        // The key comes last because it closes the box; all that is recorded has to be read before
        // it.
        QTest::keyClick(box, key);
    });
}

// The object name belongs to Qt's own dialog widget. A native system dialog has no such child, and
// the result is then null.
QLineEdit* NameEdit(QFileDialog* dialog) {
    return dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

// Picks the filter as a user does, with the arrow keys in the file type box.
void ChooseFilter(QFileDialog* dialog, int index) {
    // Real key presses make the combo box emit activated, as a user's choice does; setCurrentIndex
    // would move the row without that signal. The index must be an existing row, as the loops end
    // only on reaching it: from 0 to 1 takes one Down, from 1 to 0 one Up.
    auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    QVERIFY(types);
    while (types->currentIndex() < index)
        QTest::keyClick(types, Qt::Key_Down);
    while (types->currentIndex() > index)
        QTest::keyClick(types, Qt::Key_Up);
    // Confirms that the dialog itself took the filter over, not only that the combo box moved.
    QCOMPARE(dialog->selectedNameFilter(), dialog->nameFilters().at(index));
}

// What the dialog offered when it opened.
struct TOffer {
    // Files has full paths, Name just the text in the name field: for one offer, a path ending in
    // /plain.txt and plain.txt.
    QStringList Files;
    QString Filter;
    QString Name;
};

// Records the offer, then presses Return in the name field.
void AcceptOffer(TOffer& offer) {
    OnNextModal([&offer](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        QVERIFY(dialog);
        // Read before Return is pressed, which accepts the dialog and ends the offer.
        offer = {dialog->selectedFiles(), dialog->selectedNameFilter(), NameEdit(dialog)->text()};
        QTest::keyClick(NameEdit(dialog), Qt::Key_Return);
    });
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and one with a _data twin once
// for each row. All share one process, so what Qt remembers between dialogs carries over from test
// to test.
class TestQtPorts : public QObject {
    Q_OBJECT

  private slots:
    // The rows pin a rule on the last character: a stop is added if its code is above that of the
    // stop, 0x2E. So ")" (0x29) and "-" (0x2D) stay as they are, while "/" (0x2F) and letters get
    // one.
    void errorBoxText_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("katakana gets a stop")
            << QStringLiteral("ﾌｧｲﾙが見つかりません") << QStringLiteral("ﾌｧｲﾙが見つかりません.");
        QTest::newRow("closing bracket keeps")
            << QStringLiteral("I/O ｴﾗｰ (5)") << QStringLiteral("I/O ｴﾗｰ (5)");
        QTest::newRow("empty stays empty") << QString() << QString();
        QTest::newRow("letter gets a stop") << QStringLiteral("abc") << QStringLiteral("abc.");
        QTest::newRow("stop keeps") << QStringLiteral("end.") << QStringLiteral("end.");
        QTest::newRow("minus keeps") << QStringLiteral("x-") << QStringLiteral("x-");
        QTest::newRow("slash is above the stop") << QStringLiteral("x/") << QStringLiteral("x/.");
        QTest::newRow("full-width stop is double-byte")
            << QStringLiteral("終わり。") << QStringLiteral("終わり。.");
    }
    void errorBoxText() {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        // Both conversions use UTF-8, so the Japanese rows reach the function and come back
        // without loss.
        QCOMPARE(QString::fromStdString(DefaultErrorBoxText(message.toStdString())), shown);
    }

    void realErrorBoxHasTheTitleAndStopIcon() {
        TSeenBox seen;
        AnswerWithKey(seen, Qt::Key_Return);
        TQtErrorBox().Show("ﾒﾓﾘが足りません");
        QCOMPARE(seen.Caption, QStringLiteral("乱数表作成"));
        // The message went in without a stop, so this also shows that the real box applies the
        // rule tested in errorBoxText.
        QCOMPARE(seen.Text, QStringLiteral("ﾒﾓﾘが足りません."));
        QCOMPARE(seen.Icon, QMessageBox::Critical);
        QCOMPARE(seen.Buttons, QStringList{QStringLiteral("OK")});
    }

    // The enum values travel as int, which the test table takes as it is, and are cast back in the
    // test.
    void realMessageBoxKinds_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("icon");
        QTest::newRow("error") << int(TMessageKind::Error) << QStringLiteral("ｴﾗｰ")
                               << int(QMessageBox::Critical);
        QTest::newRow("information") << int(TMessageKind::Information) << QStringLiteral("情報")
                                     << int(QMessageBox::Information);
        QTest::newRow("confirmation") << int(TMessageKind::Confirmation) << QStringLiteral("確認")
                                      << int(QMessageBox::Question);
    }
    void realMessageBoxKinds() {
        QFETCH(int, kind);
        QFETCH(QString, caption);
        QFETCH(int, icon);
        TSeenBox seen;
        // Escape still gives Ok here: QMessageBox takes the only button of a box as its escape
        // button.
        AnswerWithKey(seen, Qt::Key_Escape);
        const TMessageResult result =
            TQtMessageBox().Show(static_cast<TMessageKind>(kind), "本文", TMessageButtons::Ok);
        QVERIFY(result == TMessageResult::Ok);
        QCOMPARE(seen.Caption, caption);
        QCOMPARE(seen.Text, QStringLiteral("本文"));
        QCOMPARE(int(seen.Icon), icon);
        QCOMPARE(seen.Buttons, QStringList{QStringLiteral("OK")});
        QCOMPARE(seen.Default, QStringLiteral("OK"));
        QCOMPARE(seen.Escape, QStringLiteral("OK"));
    }

    void yesNoAnswers_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("expected");
        QTest::newRow("Enter is Yes") << int(Qt::Key_Return) << int(TMessageResult::Yes);
        QTest::newRow("Escape is No") << int(Qt::Key_Escape) << int(TMessageResult::No);
        QTest::newRow("Alt+N is No") << int(Qt::Key_N) << int(TMessageResult::No);
    }
    void yesNoAnswers() {
        QFETCH(int, key);
        QFETCH(int, expected);
        TSeenBox seen;
        AnswerWithKey(seen, static_cast<Qt::Key>(key));
        const TMessageResult result = TQtMessageBox().Show(
            TMessageKind::Confirmation, "一行目\r\n二行目", TMessageButtons::YesNo);
        QCOMPARE(int(result), expected);
        // The count and the two contains together mean exactly these two buttons, in whatever
        // order the box lists them.
        QCOMPARE(seen.Buttons.size(), 2);
        QVERIFY(seen.Buttons.contains(QStringLiteral("はい(&Y)")));
        QVERIFY(seen.Buttons.contains(QStringLiteral("いいえ(&N)")));
        // The default button is why Return answers Yes, the escape button why Escape answers No.
        QCOMPARE(seen.Default, QStringLiteral("はい(&Y)"));
        QCOMPARE(seen.Escape, QStringLiteral("いいえ(&N)"));
    }

    void closingTheQuestionAnswersNo() {
        // QMessageBox treats closing its window like pressing the escape button, so a question
        // dismissed this way must not count as consent.
        OnNextModal([](QWidget* modal) { modal->close(); });
        const TMessageResult result =
            TQtMessageBox().Show(TMessageKind::Confirmation, "?", TMessageButtons::YesNo);
        QVERIFY(result == TMessageResult::No);
    }

    void saveDialogSettings() {
        TQtSaveDialog adapter;
        // The initial values of AcceptMode and AsksBeforeOverwrite are ones the checks below
        // reject, so the test cannot pass if no file dialog was seen.
        struct {
            int AcceptMode = -1;
            QString Suffix;
            QStringList Filters;
            QString Filter;
            bool AsksBeforeOverwrite = true;
        } shown;
        OnNextModal([&shown](QWidget* modal) {
            if (auto* dialog = qobject_cast<QFileDialog*>(modal))
                shown = {dialog->acceptMode(), dialog->defaultSuffix(), dialog->nameFilters(),
                         dialog->selectedNameFilter(),
                         !dialog->testOption(QFileDialog::DontConfirmOverwrite)};
            // Outside the if, so that a modal of another kind is closed as well and Execute can
            // return.
            modal->close();
        });
        // A dialog closed without a choice gives an empty optional, not an empty path.
        QVERIFY(!adapter.Execute());
        QCOMPARE(shown.AcceptMode, int(QFileDialog::AcceptSave));
        QCOMPARE(shown.Suffix, QStringLiteral("txt"));
        QCOMPARE(shown.Filters, (QStringList{QStringLiteral("テキストファイル(*.txt)"),
                                             QStringLiteral("すべてのファイル(*.*)")}));
        QCOMPARE(shown.Filter, QStringLiteral("テキストファイル(*.txt)"));
        QVERIFY(!shown.AsksBeforeOverwrite);
    }

    // Both Execute calls go to the same adapter, because it is the second one that must offer what
    // the first one chose.
    void saveDialogAddsTheSuffixAndOffersTheLastPathAgain() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        TQtSaveDialog adapter;
        OnNextModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog);
            // Set in the open dialog, so the bare name typed next resolves to the temporary
            // folder.
            dialog->setDirectory(folder.path());
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            name->setText(QStringLiteral("table"));
            QTest::keyClick(name, Qt::Key_Return);
        });
        const std::optional<std::string> chosen = adapter.Execute();
        QVERIFY(chosen);
        QCOMPARE(QString::fromStdString(*chosen), folder.filePath(QStringLiteral("table.txt")));

        QStringList offered;
        OnNextModal([&](QWidget* modal) {
            // Read and closed without accepting: the offer has to be there before the user does
            // anything.
            offered = qobject_cast<QFileDialog*>(modal)->selectedFiles();
            modal->close();
        });
        QVERIFY(!adapter.Execute());
        QCOMPARE(offered, QStringList{folder.filePath(QStringLiteral("table.txt"))});
    }

    void saveDialogOffersExactlyTheLastPathAndFilter_data() {
        QTest::addColumn<int>("filter");
        QTest::newRow("text files") << 0;
        QTest::newRow("all files") << 1;
    }
    // The first dialog picks a filter and a name, the second is accepted untouched. Path, filter
    // and name must all come back as they were, under either filter.
    void saveDialogOffersExactlyTheLastPathAndFilter() {
        QFETCH(int, filter);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        TQtSaveDialog adapter;
        QStringList filters;
        OnNextModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog);
            filters = dialog->nameFilters();
            dialog->setDirectory(folder.path());
            ChooseFilter(dialog, filter);
            NameEdit(dialog)->setText(QStringLiteral("plain"));
            QTest::keyClick(NameEdit(dialog), Qt::Key_Return);
        });
        const std::optional<std::string> first = adapter.Execute();
        QVERIFY(first);
        // One expected path for both rows: the default suffix is added under "all files" too, so
        // plain becomes plain.txt either way.
        const QString path = folder.filePath(QStringLiteral("plain.txt"));
        QCOMPARE(QString::fromStdString(*first), path);

        TOffer offer;
        AcceptOffer(offer);
        // Nothing was typed in this dialog, so the result shows that an offered name is taken as
        // it stands, without a second suffix such as plain.txt.txt.
        const std::optional<std::string> second = adapter.Execute();
        QCOMPARE(offer.Files, QStringList{path});
        QCOMPARE(offer.Filter, filters.at(filter));
        QCOMPARE(offer.Name, QStringLiteral("plain.txt"));
        QVERIFY(second);
        QCOMPARE(QString::fromStdString(*second), path);
    }

    // Filter 0 is the text filter and 1 all files, in the order saveDialogSettings checks.
    // Switching to *.* must not turn table.txt into table.*, while switching to *.txt does replace
    // .csv.
    void saveDialogFilterSwitchNeverMakesAWildcardName_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("saved");
        QTest::newRow("to all files keeps the suffix") << "table.txt" << 1 << "table.txt";
        QTest::newRow("to all files keeps another suffix") << "table.csv" << 1 << "table.csv";
        QTest::newRow("to text files takes its suffix") << "table.csv" << 0 << "table.txt";
    }
    void saveDialogFilterSwitchNeverMakesAWildcardName() {
        QFETCH(QString, typed);
        QFETCH(int, filter);
        QFETCH(QString, saved);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        TQtSaveDialog adapter;
        QString shown;
        OnNextModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog);
            dialog->setDirectory(folder.path());
            // Start from the other filter, so choosing this one is a switch.
            ChooseFilter(dialog, 1 - filter);
            // Typed between the two switches, so that only the second one can change the name.
            QTest::keyClicks(NameEdit(dialog), typed);
            ChooseFilter(dialog, filter);
            // Taken before Return, to check what the user sees in the field apart from the path
            // that Execute returns.
            shown = NameEdit(dialog)->text();
            QTest::keyClick(NameEdit(dialog), Qt::Key_Return);
        });
        const std::optional<std::string> chosen = adapter.Execute();
        QCOMPARE(shown, saved);
        QVERIFY(chosen);
        QCOMPARE(QString::fromStdString(*chosen), folder.filePath(saved));
    }

    // The path leaves the dialog as UTF-8 whatever the system's code page,
    // so the save behind it makes exactly the name typed, in a folder whose
    // name that code page may lack too.
    void saveDialogGivesJapaneseNamesToTheSaveWhole() {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QVERIFY(QDir(root.path()).mkdir(QStringLiteral("表")));
        const QString folder = root.filePath(QStringLiteral("表"));
        TQtSaveDialog adapter;
        OnNextModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog);
            dialog->setDirectory(folder);
            NameEdit(dialog)->setText(QStringLiteral("乱数表"));
            QTest::keyClick(NameEdit(dialog), Qt::Key_Return);
        });
        TScriptedMessageBox messages;
        TFakeClipboard clipboard;
        // The real dialog sits among scripted ports, so its path goes straight into the save,
        // while messages are only recorded.
        TDeliveryPorts ports{messages, adapter, clipboard, WindowDeliveryTexts()};

        SaveTableToFile("ab1\r\ncd2", ports);

        // Compares the whole folder listing, so a misspelt name or an extra file fails too. The
        // .txt comes from the default suffix.
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("乱数表.txt")});
        QFile file(QDir(folder).filePath(QStringLiteral("乱数表.txt")));
        // Opened without the Text flag, so Qt leaves \r\n alone and the comparison is byte for
        // byte.
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("ab1\r\ncd2"));
        QCOMPARE(messages.Shown.size(), std::size_t{1});
    }

    // Where the program works in its own folder (its Start-menu entry starts
    // it so) a table saved there would outlive an uninstall: the first
    // dialog opens in Documents instead; anywhere else, where it works.
    void saveDialogStartsInDocumentsOnlyFromTheProgramsFolder_data() {
        QTest::addColumn<bool>("inProgramFolder");
        // Another folder first: Qt remembers the folder a dialog was in for
        // the rest of the process, and Documents, unlike the earlier tests'
        // folders, is still there afterwards.
        QTest::newRow("another folder") << false;
        QTest::newRow("program's folder") << true;
    }
    void saveDialogStartsInDocumentsOnlyFromTheProgramsFolder() {
        QFETCH(bool, inProgramFolder);
        QTemporaryDir elsewhere;
        QVERIFY(elsewhere.isValid());
#ifndef Q_OS_WIN
        // A home of the test's own with a Documents folder, which Windows
        // has in every profile.
        const QByteArray home = qgetenv("HOME");
        // qgetenv gives a null array for a variable that is not set; the restore below uses this
        // to tell unset from empty.
        const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", QFile::encodeName(elsewhere.path()));
        // On Linux a user-dirs.dirs file under this folder can place Documents elsewhere. Without
        // the variable Qt looks in .config of the new home, which is empty, and falls back to its
        // Documents folder.
        qunsetenv("XDG_CONFIG_HOME");
        QVERIFY(QDir(elsewhere.path()).mkdir(QStringLiteral("Documents")));
#endif
        const QString working = QDir::currentPath();
        QVERIFY(QDir::setCurrent(inProgramFolder ? QCoreApplication::applicationDirPath()
                                                 : elsewhere.path()));
        // Has to be asked while HOME still points to the test's folder.
        const QString documents =
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QString opened;
        {
            // Made only after the working folder is set, and gone at the end of this block, while
            // the test's own home is still in place.
            TQtSaveDialog adapter;
            OnNextModal([&](QWidget* modal) {
                opened = qobject_cast<QFileDialog*>(modal)->directory().absolutePath();
                modal->close();
            });
            adapter.Execute();
        }
        // Put back before the checks below, as a failed check returns at once and later tests
        // would inherit the change. It also takes the process out of the temporary folder before
        // that is deleted.
        QDir::setCurrent(working);
#ifndef Q_OS_WIN
        qputenv("HOME", home);
        if (!configHome.isNull())
            qputenv("XDG_CONFIG_HOME", configHome);
#endif
        // Needed for the comparison to mean something: canonicalFilePath is empty for a missing
        // path, and two empty strings would be equal.
        QVERIFY(QFileInfo(documents).isDir());
        const QString expected = inProgramFolder ? documents : elsewhere.path();
        // Canonical paths, because the temporary folder may be reached through a symbolic link and
        // then be spelt in two ways.
        QCOMPARE(QFileInfo(opened).canonicalFilePath(), QFileInfo(expected).canonicalFilePath());
    }

    void clipboardTakesThePlainTextUnchanged() {
        TQtClipboard clipboard;
        QVERIFY(clipboard.SetText(TTableText("ab12\r\n#$%&")));
        QCOMPARE(QGuiApplication::clipboard()->text(QClipboard::Clipboard),
                 QStringLiteral("ab12\r\n#$%&"));
    }

    void clipboardServesTheTablesOwnBytesAndTheSecretHint() {
        const TTableText table("a\\b\r\n\"c|");
        TQtClipboard clipboard;
        QVERIFY(clipboard.SetText(table));
        const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
        QVERIFY(data);
        // Nothing but these formats, in this order, with the plain text ahead of the marks.
        QCOMPARE(data->formats(), QStringList{"text/plain"} + SecretMarks());
        const QByteArray served = data->data("text/plain");
        // The table's own buffer, not a copy of it.
        QCOMPARE(served.constData(), table.Data());
        QCOMPARE(served.size(), static_cast<qsizetype>(table.Size()));
        QCOMPARE(data->text(), QString("a\\b\r\n\"c|"));
        QCOMPARE(data->data("x-kde-passwordManagerHint"), QByteArray("secret"));
        QCOMPARE(data->data("application/x-copyq-hidden"), QByteArray("1"));
#ifdef _WIN32
        // A DWORD of 0 tells Windows no for these two formats: keep the text out of the clipboard
        // history and do not upload it.
        const QByteArray dword0(4, '\0');
        QCOMPARE(data->data(WindowsFormat("CanIncludeInClipboardHistory")), dword0);
        QCOMPARE(data->data(WindowsFormat("CanUploadToCloudClipboard")), dword0);
#endif
        // Asked in both ways, since a program may call data() without checking hasFormat() first.
        QVERIFY(!data->hasFormat("text/html"));
        QVERIFY(data->data("text/html").isEmpty());
    }

    void formsThePlatformAddsAreOfferedFromTheSameBytes() {
        // What Qt's Wayland clipboard does to the data it is given.
        const TTableText table("xy\r\nz");
        TTableMimeData data(table);
        // QByteArray shares its buffer when copied, so the added form should keep pointing at the
        // table's bytes; the address check below would fail on a deep copy.
        data.setData("text/plain;charset=utf-8", data.data("text/plain"));
        // The added form is listed after the plain text but still ahead of the marks.
        QCOMPARE(data.formats(),
                 QStringList({"text/plain", "text/plain;charset=utf-8"}) + SecretMarks());
        QCOMPARE(data.data("text/plain;charset=utf-8").constData(), table.Data());
    }
};

// Supplies main with the QApplication that the dialogs and the clipboard need.
QTEST_MAIN(TestQtPorts)
#include "tst_qtports.moc"
