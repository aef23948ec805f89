#include "tests/support/PortFakes.h"
#include "tests/ui/UiFakes.h"

#include "engine/RandomSource.h"
#include "engine/TableLayout.h"
#include "ui/CtrlsEx.h"
#include "ui/MakeFootprint.h"
#include "ui/mainform.h"

#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
// The child could not join the cgroup or set its limit.
constexpr int kNoCgroup = 6;

const char* const kChildSwitch = "--make-in-cgroup";

// The memory cgroup (v1 or v2) this process belongs to, as a folder.
QString OwnMemoryCgroup() {
    std::ifstream file("/proc/self/cgroup");
    for (std::string line; std::getline(file, line);) {
        const auto first = line.find(':');
        const auto second = line.find(':', first + 1);
        const std::string controllers = line.substr(first + 1, second - first - 1);
        const std::string path = line.substr(second + 1);
        if (controllers == "memory" && QFileInfo::exists(QStringLiteral("/sys/fs/cgroup/memory")))
            return QStringLiteral("/sys/fs/cgroup/memory") + QString::fromStdString(path);
        if (line.starts_with("0::") &&
            QFileInfo::exists(QStringLiteral("/sys/fs/cgroup/cgroup.controllers")))
            return QStringLiteral("/sys/fs/cgroup") + QString::fromStdString(path);
    }
    return {};
}

bool WriteFile(const QString& path, const std::string& text) {
    std::ofstream file(QFile::encodeName(path).toStdString());
    file << text;
    file.flush();
    return static_cast<bool>(file);
}

std::int64_t ReadNumber(const QString& path) {
    std::ifstream file(QFile::encodeName(path).toStdString());
    std::int64_t value = -1;
    file >> value;
    return value;
}

bool IsV1(const QString& cgroup) {
    return QFileInfo::exists(cgroup + QStringLiteral("/memory.limit_in_bytes"));
}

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

// The child: joins the cgroup, limits it to what it uses now plus the
// footprint plus offset, and presses Make.
int MakeInCgroup(int argc, char** argv, const QString& cgroup, std::int64_t offset) {
    if (!WriteFile(cgroup + QStringLiteral("/cgroup.procs"), std::to_string(::getpid())))
        return kNoCgroup;
    QApplication application(argc, argv);
    TCountingSource random;
    TScriptedMessageBox messages;
    TScriptedSaveDialog saveDialog;
    TSharingClipboard clipboard;
    TDeliveryPorts ports{messages, saveDialog, clipboard};
    TRecordingErrorBox errorBox;
    TForm1 form(random, ports, errorBox);
    form.show();
    form.findChild<QRadioButton*>(QStringLiteral("OutputItem1"))->setChecked(true);
    form.findChild<TEditEx*>(QStringLiteral("EditCol"))->SetText(QString::number(kColumns));
    form.findChild<TEditEx*>(QStringLiteral("EditRow"))->SetText(QString::number(kRows));
    QCoreApplication::processEvents();
    const auto footprint =
        static_cast<std::int64_t>(MakeFootprint(TTableLayout::From(form.ReadRequest())));
    const bool v1 = IsV1(cgroup);
    const std::int64_t usage = ReadNumber(cgroup + (v1 ? QStringLiteral("/memory.usage_in_bytes")
                                                       : QStringLiteral("/memory.current")));
    if (usage < 0 || !WriteFile(cgroup + (v1 ? QStringLiteral("/memory.limit_in_bytes")
                                             : QStringLiteral("/memory.max")),
                                std::to_string(usage + footprint + offset)))
        return kNoCgroup;
    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("BtnMake")), Qt::LeftButton);
    if (errorBox.Messages == std::vector<std::string>{"ﾒﾓﾘが足りません"})
        return random.Tables == 0 ? kRefused : kRefusedLate;
    return errorBox.Messages.empty() && messages.Shown.size() == 1 ? kMade : kOther;
}

} // namespace

class TestMakeMemory : public QObject {
    Q_OBJECT

  private slots:
    // Each Make runs in a memory cgroup of its own whose limit leaves the
    // footprint plus offset free: what passes the check must never be killed.
    void makeNearTheCgroupLimit_data() {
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
    void makeNearTheCgroupLimit() {
        QFETCH(qint64, offset);
        QFETCH(int, expected);
        if (::geteuid() != 0)
            QSKIP("making a memory cgroup needs root");
        const QString parent = OwnMemoryCgroup();
        if (parent.isEmpty())
            QSKIP("this process is in no memory cgroup that can be found");
        const QString cgroup = parent + QStringLiteral("/zelbo-make-%1").arg(::getpid());
        if (::mkdir(QFile::encodeName(cgroup).constData(), 0755) != 0)
            QSKIP(qPrintable(QStringLiteral("cannot make a memory cgroup here: %1")
                                 .arg(QString::fromLocal8Bit(std::strerror(errno)))));
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QString::fromLatin1(kChildSwitch), cgroup, QString::number(offset)});
        const bool ended = child.waitForFinished(120000);
        const bool crashed = child.exitStatus() == QProcess::CrashExit;
        const int status = child.exitCode();
        ::rmdir(QFile::encodeName(cgroup).constData());
        QVERIFY(ended);
        QVERIFY2(!crashed, "the Make was killed");
        if (status == kNoCgroup)
            QSKIP("the memory cgroup made here takes no process or no limit");
        QCOMPARE(status, expected);
    }
};

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], kChildSwitch) == 0)
        return MakeInCgroup(1, argv, QString::fromLocal8Bit(argv[2]), std::stoll(argv[3]));
    QApplication application(argc, argv);
    TestMakeMemory test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_makememory.moc"
