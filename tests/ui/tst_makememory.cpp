#include "tests/support/PortFakes.h"
#include "tests/ui/MemoryLimit.h"
#include "tests/ui/UiFakes.h"

#include "engine/RandomSource.h"
#include "engine/TableLayout.h"
#include "ui/EditEx.h"
#include "ui/MainWindow.h"
#include "ui/MakeFootprint.h"
#include "ui/WindowTexts.h"

#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <cstring>
#include <string>

using namespace zelbo;
using namespace zelbo::test;

namespace {

// The Make each case runs: a table of 256 MiB, made by every core.
constexpr qint64 kColumns = 1024;
constexpr qint64 kRows = 256 * 1024;
constexpr std::int64_t kMiB = 1 << 20;

constexpr int kMade = 0;
// Refused at once, before any of the table was made.
constexpr int kRefused = 3;
constexpr int kOther = 4;
// Refused only once the table had been made, by a later check.
constexpr int kRefusedLate = 5;
// The child could not join the limit's place or set the limit.
constexpr int kNoLimit = 6;

const char* const kChildSwitch = "--make-under-limit";

// The program's source, counting the tables it starts.
class TCountingSource final : public IIndexSource {
  public:
    int Tables = 0;
    void Reseed() override {
        ++Tables;
        real_.Reseed();
    }
    std::uint32_t Next(std::uint32_t n) override { return real_.Next(n); }
    void Draw(std::string_view pool, char* out, std::size_t count) override {
        real_.Draw(pool, out, count);
    }
    std::unique_ptr<IChunkDraws> NewChunkDraws() const override { return real_.NewChunkDraws(); }

  private:
    TRandomSource real_;
};

// A clipboard that takes the table without copying it, as the real one does.
class TSharingClipboard final : public IClipboard {
  public:
    bool SetText(const TTableText&) override { return true; }
};

// The child: joins the limit's place, limits it to what it uses now plus
// the footprint plus offset, and presses Make.
int MakeUnderLimit(int argc, char** argv, const QString& place, std::int64_t offset) {
    if (!JoinMemoryLimit(place))
        return kNoLimit;
    QApplication application(argc, argv);
    TCountingSource random;
    TScriptedMessageBox messages;
    TScriptedSaveDialog saveDialog;
    TSharingClipboard clipboard;
    TDeliveryPorts ports{messages, saveDialog, clipboard, WindowDeliveryTexts()};
    TRecordingErrorBox errorBox;
    TMainWindow form(random, ports, errorBox);
    form.show();
    form.findChild<QRadioButton*>(QStringLiteral("OutputItem1"))->setChecked(true);
    form.findChild<TEditEx*>(QStringLiteral("EditCol"))->SetText(QString::number(kColumns));
    form.findChild<TEditEx*>(QStringLiteral("EditRow"))->SetText(QString::number(kRows));
    QCoreApplication::processEvents();
    const auto footprint =
        static_cast<std::int64_t>(MakeFootprint(TTableLayout::From(form.ReadRequest())));
    if (!LimitMemoryAboveUse(place, footprint + offset))
        return kNoLimit;
    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("BtnMake")), Qt::LeftButton);
    if (errorBox.Messages == std::vector<std::string>{"ﾒﾓﾘが足りません"})
        return random.Tables == 0 ? kRefused : kRefusedLate;
    return errorBox.Messages.empty() && messages.Shown.size() == 1 ? kMade : kOther;
}

} // namespace

class TestMakeMemory : public QObject {
    Q_OBJECT

  private slots:
    // Each Make runs under a memory limit of its own (a memory cgroup, a job
    // object) that leaves the footprint plus offset free: what passes the
    // check must never be killed.
    void makeNearTheMemoryLimit_data() {
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<int>("expected");
        TTableLayout layout;
        layout.Rows = kRows;
        layout.Cols = kColumns;
        const auto margin = static_cast<qint64>(MakeMargin(layout));
        QTest::newRow("just above the margin") << qint64{kMiB} << kMade;
        QTest::newRow("just below the margin") << qint64{-kMiB} << kRefused;
        // What the check once let through, and the kernel then killed.
        QTest::newRow("table and index with a little room") << qint64{kMiB} - margin << kRefused;
    }
    void makeNearTheMemoryLimit() {
        QFETCH(qint64, offset);
        QFETCH(int, expected);
        int status = 0;
        {
            const TMemoryLimitPlace place;
            if (!place.SkipReason().isEmpty())
                QSKIP(qPrintable(place.SkipReason()));
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedChannels);
            child.start(
                QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(kChildSwitch), place.Argument(), QString::number(offset)});
            const bool ended = child.waitForFinished(120000);
            const bool crashed = child.exitStatus() == QProcess::CrashExit;
            status = child.exitCode();
            QVERIFY(ended);
            QVERIFY2(!crashed, "the Make was killed");
        }
        if (status == kNoLimit)
            QSKIP("this system takes no memory limit for the child, or does not report it");
        QCOMPARE(status, expected);
    }
};

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], kChildSwitch) == 0)
        return MakeUnderLimit(1, argv, QString::fromLocal8Bit(argv[2]), std::stoll(argv[3]));
    QApplication application(argc, argv);
    TestMakeMemory test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_makememory.moc"
