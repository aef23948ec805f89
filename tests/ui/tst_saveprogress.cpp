#include "tests/support/PortFakes.h"
#include "tests/ui/ModalHelper.h"
#include "tests/ui/SaveTargets.h"
#include "tests/ui/UiFakes.h"

#include "engine/RandomSource.h"
#include "platform/MemoryHeadroom.h"
#include "ui/EditEx.h"
#include "ui/MainWindow.h"
#include "ui/SaveProgressBox.h"
#include "ui/TableView.h"
#include "ui/WindowTexts.h"

#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>
#include <memory>

using namespace zelbo;
using namespace zelbo::test;
using namespace std::chrono_literals;

namespace {

const std::string kOld = "old table\r\nstays\r\n";
constexpr const char* kSaved = "乱数表をテキストファイルに保存しました。";

std::string ReadAll(const QString& path) {
    std::ifstream file(QFile::encodeName(path).toStdString(), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

void WriteAll(const QString& path, const std::string& bytes) {
    std::ofstream(QFile::encodeName(path).toStdString(), std::ios::binary) << bytes;
}

// Compares a large file with text a piece at a time.
bool HoldsExactly(const QString& path, std::string_view text) {
    std::ifstream file(QFile::encodeName(path).toStdString(), std::ios::binary);
    std::string piece(1 << 20, '\0');
    std::size_t at = 0;
    while (file.read(piece.data(), static_cast<std::streamsize>(piece.size())) ||
           file.gcount() > 0) {
        const auto got = static_cast<std::size_t>(file.gcount());
        if (text.substr(at, got) != std::string_view(piece.data(), got))
            return false;
        at += got;
    }
    return at == text.size();
}

// The large table's own bytes, its copy where the file system is memory and
// the view's index, with room.
constexpr std::uint64_t kLargeSaveMemory = std::uint64_t{4} << 30;

// A folder for a large save, or nothing with the reason; the table itself
// needs memory too.
std::unique_ptr<QTemporaryDir> LargeSaveFolder(QString& whyNot) {
    if (AvailableMemory() < kLargeSaveMemory) {
        whyNot = QStringLiteral("needs 4 GiB of memory free");
        return nullptr;
    }
    return FolderForLargeFiles(whyNot);
}

struct TSeenProgress {
    QString Title;
    QString Text;
    QString Note;
    bool CancelEnabled = false;
    bool CancelShown = false;
    bool IsProgressBox = false;
};

void Note(TSeenProgress& seen, QWidget* modal) {
    seen.IsProgressBox = qobject_cast<TSaveProgressBox*>(modal) != nullptr;
    seen.Title = modal->windowTitle();
    seen.Text = modal->findChild<QLabel*>(QStringLiteral("ProgressText"))->text();
    seen.Note = modal->findChild<QLabel*>(QStringLiteral("ProgressNote"))->text();
    const auto* cancel = modal->findChild<QPushButton*>(QStringLiteral("BtnCancel"));
    seen.CancelEnabled = cancel->isEnabled();
    seen.CancelShown = cancel->isVisible();
}

QPushButton* CancelOf(QWidget* modal) {
    return modal->findChild<QPushButton*>(QStringLiteral("BtnCancel"));
}

} // namespace

class TestSaveProgress : public QObject {
    Q_OBJECT

  private:
    TRandomSource random_;
    TScriptedMessageBox messages_;
    TScriptedSaveDialog saveDialog_;
    TFakeClipboard clipboard_;
    TRecordingErrorBox errorBox_;
    std::unique_ptr<TQtSaveRunner> runner_;
    std::unique_ptr<TDeliveryPorts> ports_;
    std::unique_ptr<TMainWindow> form_;

    void MakeForm(std::chrono::milliseconds showAfter) {
        runner_ = std::make_unique<TQtSaveRunner>(showAfter);
        ports_ = std::make_unique<TDeliveryPorts>(
            TDeliveryPorts{messages_, saveDialog_, clipboard_, WindowDeliveryTexts(), *runner_});
        form_ = std::make_unique<TMainWindow>(random_, *ports_, errorBox_);
        form_->show();
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    }
    void Make(qint64 columns, qint64 rows) {
        form_->findChild<TEditEx*>(QStringLiteral("EditCol"))->SetText(QString::number(columns));
        form_->findChild<TEditEx*>(QStringLiteral("EditRow"))->SetText(QString::number(rows));
        QTest::mouseClick(form_->findChild<QPushButton*>(QStringLiteral("BtnMake")),
                          Qt::LeftButton);
    }
    std::string_view Table() {
        return form_->findChild<TTableView*>(QStringLiteral("MemoTable"))->TableText().View();
    }

  private slots:
    void init() {
        messages_ = {};
        saveDialog_ = {};
        errorBox_ = {};
    }
    void cleanup() {
        form_.reset();
        ports_.reset();
        runner_.reset();
    }

    // The box itself, fed by hand: what it says in each state of a save.
    void boxSaysWhatTheSaveAllows_data() {
        QTest::addColumn<bool>("inPlace");
        QTest::addColumn<bool>("changing");
        QTest::addColumn<QString>("note");
        QTest::addColumn<bool>("cancelOffered");
        QTest::newRow("new file or replace") << false << false << QString() << true;
        // Its rewrite begins at the first write, before any box can show.
        QTest::newRow("in place, not yet changed")
            << true << false << QStringLiteral("ファイルを直接書き換えているため、中止できません。")
            << false;
        QTest::newRow("in place, changing")
            << true << true << QStringLiteral("ファイルを直接書き換えているため、中止できません。")
            << false;
    }
    void boxSaysWhatTheSaveAllows() {
        QFETCH(bool, inPlace);
        QFETCH(bool, changing);
        QFETCH(QString, note);
        QFETCH(bool, cancelOffered);
        TSaveProgress progress(3 * 1024 * 1024);
        progress.Written = 1024 * 1024;
        progress.InPlace = inPlace;
        progress.Changing = changing;
        bool done = false;
        TSeenProgress seen;
        bool cancelHeard = false;
        OnNextModal([&](QWidget* modal) {
            Note(seen, modal);
            QTest::keyClick(modal, Qt::Key_Escape);
            cancelHeard = progress.CancelRequested;
            done = true;
        });
        TSaveProgressBox box(progress, [&done] { return done; });
        box.exec();

        QVERIFY(seen.IsProgressBox);
        QCOMPARE(seen.Title, QStringLiteral("乱数表作成"));
        QCOMPARE(seen.Text, QStringLiteral("乱数表を保存しています。\n1.0 MB / 3.0 MB"));
        QCOMPARE(seen.Note, note);
        QCOMPARE(seen.CancelEnabled, cancelOffered);
        QCOMPARE(seen.CancelShown, !inPlace);
        // Escape is Cancel, heard only while the save may still stop.
        QCOMPARE(cancelHeard, cancelOffered);
    }

    // The box has no default button: a second Enter after the question's Yes
    // lands here and must not cancel the save it just started.
    void enterDoesNotCancel() {
        TSaveProgress progress(3 * 1024 * 1024);
        bool done = false;
        bool cancelAfterEnter = true;
        bool openAfterEnter = false;
        bool cancelAfterEscape = false;
        OnNextModal([&](QWidget* modal) {
            for (const auto key : {Qt::Key_Return, Qt::Key_Enter})
                QTest::keyClick(modal, key);
            cancelAfterEnter = progress.CancelRequested;
            openAfterEnter = modal->isVisible();
            QTest::keyClick(modal, Qt::Key_Escape);
            cancelAfterEscape = progress.CancelRequested;
            done = true;
        });
        TSaveProgressBox box(progress, [&done] { return done; });
        box.exec();

        QVERIFY(!cancelAfterEnter);
        QVERIFY(openAfterEnter);
        QVERIFY(cancelAfterEscape);
    }

    // The save may end between the runner's first wait and the box's loop.
    void boxOfASaveThatEndedMeanwhileCloses() {
        TSaveProgress progress(100);
        progress.Written = 100;
        TSaveProgressBox box(progress, [] { return true; });
        QCOMPARE(box.exec(), int(QDialog::Accepted));
    }

    // A reader that takes a little now and then never stalls long enough to
    // time out; the box shows after a second and Cancel ends the save.
    void cancelEndsASaveIntoASlowPipe() {
        TDrippingPipe reader;
        QVERIFY(reader.IsOpen());
        saveDialog_.Path = reader.Path();
        messages_.Answers = {TMessageResult::Yes};
        MakeForm(kShowProgressAfter);
        TSeenProgress seen;
        OnNextModal([&](QWidget* modal) {
            QTRY_VERIFY(modal->findChild<QProgressBar*>(QStringLiteral("ProgressBar"))->value() >
                        0);
            Note(seen, modal);
            QTest::mouseClick(CancelOf(modal), Qt::LeftButton);
        });
        Make(1000, 4000);

        QVERIFY(seen.IsProgressBox);
        QCOMPARE(seen.Title, QStringLiteral("乱数表作成"));
        QVERIFY2(seen.Text.endsWith(QStringLiteral(" / 3.8 MB")), qPrintable(seen.Text));
        QVERIFY(seen.CancelEnabled);
        // No success, and a stop asked for is no failure to report.
        // Only the question about replacing the pipe, where it is a file.
        QCOMPARE(messages_.Shown.size(), std::size_t{reader.IsAFile() ? 1u : 0u});
        QVERIFY(errorBox_.Messages.empty());
        QTRY_VERIFY(reader.SawTheEnd());
        QVERIFY(reader.Received() < Table().size());
    }

    // A replaced file keeps its old table when Cancel stops a large save.
    void cancelKeepsTheOldFileOfALargeSave() {
        QString whyNot;
        const auto folder = LargeSaveFolder(whyNot);
        if (!folder)
            QSKIP(qPrintable(whyNot));
        const QString path = folder->filePath(QStringLiteral("table.txt"));
        WriteAll(path, kOld);
        saveDialog_.Path = QFile::encodeName(path).toStdString();
        messages_.Answers = {TMessageResult::Yes};
        MakeForm(0ms);
        TSeenProgress seen;
        OnNextModal([&](QWidget* modal) {
            Note(seen, modal);
            QTest::mouseClick(CancelOf(modal), Qt::LeftButton);
        });
        Make(1024, 1024 * 1024);

        QVERIFY(seen.IsProgressBox);
        QVERIFY(seen.CancelEnabled);
        QCOMPARE(ReadAll(path), kOld);
        QCOMPARE(
            QDir(folder->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral("table.txt")});
        QCOMPARE(messages_.Shown.size(), std::size_t{1}); // the overwrite question only
        QVERIFY(errorBox_.Messages.empty());
        QCOMPARE(Table().size(), std::size_t{1024} * 1024 * 1024 + 2 * (1024 * 1024 - 1));
    }

    // Stopping an in-place rewrite would leave a piece of a table, and it
    // begins before any box shows: the box never offers Cancel, says so, and
    // the save runs to its end.
    void inPlaceSaveRunsToItsEndOnceTheFileChanges() {
        QString whyNot;
        const auto folder = LargeSaveFolder(whyNot);
        if (!folder)
            QSKIP(qPrintable(whyNot));
        const QString path = folder->filePath(QStringLiteral("table.txt"));
        const QString other = folder->filePath(QStringLiteral("other.txt"));
        WriteAll(path, kOld);
        QVERIFY(MakeHardLink(path, other));
        saveDialog_.Path = QFile::encodeName(path).toStdString();
        messages_.Answers = {TMessageResult::Yes};
        MakeForm(0ms);
        TSeenProgress seen;
        OnNextModal([&](QWidget* modal) {
            // The box shows at once here, before the save knows its method;
            // the window's own delay is far longer than that takes.
            QTRY_VERIFY(modal->findChild<QLabel*>(QStringLiteral("ProgressNote"))->isVisible());
            Note(seen, modal);
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        Make(1024, 1024 * 1024);

        QVERIFY(seen.IsProgressBox);
        QVERIFY(!seen.CancelShown);
        QVERIFY(!seen.CancelEnabled);
        QCOMPARE(seen.Note, QStringLiteral("ファイルを直接書き換えているため、中止できません。"));
        QVERIFY(errorBox_.Messages.empty());
        QCOMPARE(messages_.Shown.back().Text, std::string(kSaved));
        QVERIFY(HoldsExactly(path, Table()));
        QVERIFY(HoldsExactly(other, Table()));
    }
};

QTEST_MAIN(TestSaveProgress)
#include "tst_saveprogress.moc"
