// The main window's Make handler into the table view against a plain text
// widget, peak memory of that path, saving through delivery against plain
// write + fsync, and the largest table the view takes from Make to the
// clipboard's confirmation, stage by stage.
// Run by bench/ui.sh under the offscreen platform.

#include "delivery/Delivery.h"
#include "delivery/DeliveryPorts.h"
#include "engine/MakeTable.h"
#include "engine/Pool.h"
#include "engine/RandomSource.h"
#include "engine/TableRequest.h"
#include "platform/MemoryHeadroom.h"
#include "ui/EditEx.h"
#include "ui/MainWindow.h"
#include "ui/QtPorts.h"
#include "ui/TableView.h"
#include "ui/WindowTexts.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace zelbo;

namespace {

using TClock = std::chrono::steady_clock;

double MillisecondsSince(TClock::time_point start) {
    return std::chrono::duration<double, std::milli>(TClock::now() - start).count();
}

// A field of /proc/self/status in KiB (VmRSS, VmHWM).
long StatusKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t length = std::strlen(field);
    while (std::getline(status, line)) {
        // The colon must follow the name at once, so a field never matches a longer one that
        // begins the same way. atol then skips the blanks and stops before the unit: "VmRSS:
        // 1234 kB" gives 1234.
        if (line.compare(0, length, field) == 0 && line.size() > length && line[length] == ':') {
            return std::atol(line.c_str() + length + 1);
        }
    }
    // Reached when the field is absent or the file did not open, since getline then fails at once.
    return -1;
}

// Starts a new peak: VmHWM drops to the current resident size.
void ResetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    // The text sits in the stream's buffer until the stream is destroyed on return, so the peak is
    // reset by the time the caller goes on.
    clear << "5";
}

// The count runs from the start of the process and covers all its threads, so callers take the
// difference of two readings.
long MinorFaults() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

double MiB(long kib) {
    return kib / 1024.0;
}

// The sizes go in as text, the form in which the request holds them.
TTableRequest FullPoolRequest(int columns, int rows) {
    TTableRequest request;
    request.UseDigits = request.UseUpper = request.UseLower = true;
    request.Symbols.fill(true);
    request.ColsText = std::to_string(columns);
    request.RowsText = std::to_string(rows);
    return request;
}

// Counts paint events that reached a widget, so that a timed repaint is known
// to have painted.
class TPaintCounter : public QObject {
  public:
    // The widget becomes the counter's parent and would delete it as a child. A counter on the
    // stack must therefore be declared after its widget, so that it goes first and detaches
    // itself.
    explicit TPaintCounter(QWidget* widget) : QObject(widget) { widget->installEventFilter(this); }
    int Count() const { return count_; }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++count_;
        }
        // False lets the event go on to the widget; the filter only watches, and true would
        // swallow the paint.
        return false;
    }

  private:
    int count_ = 0;
};

// repaint() paints before it returns, where update() would only queue the work, so a clock read
// after this call includes the paint. A hidden widget ignores repaint(), and the unchanged count
// then ends the run instead of reporting a time near zero.
void PaintNow(QWidget* viewport, const TPaintCounter& counter) {
    const int before = counter.Count();
    viewport->repaint();
    if (counter.Count() == before) {
        std::fprintf(stderr, "the widget did not paint\n");
        std::exit(1);
    }
}

// Both times start at the same moment, so TotalMs includes MakeMs and their difference is the
// paint. The two KiB figures are resident sizes of the whole process, not of the table alone.
struct TRun {
    double MakeMs = 0;
    double TotalMs = 0;
    long PeakKiB = 0;
    long BeforeKiB = 0;
    std::size_t Bytes = 0;
};

// One press of Make in the real main window, from the handler's start until
// the view has painted the table's first screen. The save dialog is
// cancelled, so nothing is written.
TRun MakeIntoView(TMainWindow& form, TTableView& view, const TPaintCounter& painted, int columns,
                  int rows) {
    view.SetTableText(TTableText());
    form.findChild<TEditEx*>(QStringLiteral("EditCol"))->SetText(QString::number(columns));
    form.findChild<TEditEx*>(QStringLiteral("EditRow"))->SetText(QString::number(rows));
    TRun run;
    // The old table is gone and the fields are filled by now, so neither counts in the peak or the
    // time.
    ResetPeak();
    run.BeforeKiB = StatusKiB("VmRSS");
    const auto start = TClock::now();
    form.BtnMakeClick();
    run.MakeMs = MillisecondsSince(start);
    run.Bytes = view.TableText().Size();
    // Painting at once keeps the wait for the event loop out of the figure.
    PaintNow(view.viewport(), painted);
    run.TotalMs = MillisecondsSince(start);
    run.PeakKiB = StatusKiB("VmHWM");
    return run;
}

// The same steps with a plain text widget: the text converted to UTF-16 and
// laid out by the document.
TRun MakeIntoPlainText(QPlainTextEdit& edit, const TPaintCounter& painted,
                       const TTableRequest& request, TRandomSource& random) {
    edit.clear();
    TRun run;
    ResetPeak();
    run.BeforeKiB = StatusKiB("VmRSS");
    const auto start = TClock::now();
    // Building the pool belongs to the timed part, as making the table does.
    const std::string pool = BuildPool(request);
    {
        // The inner block ends the table's life before the clock is read, so MakeMs includes
        // letting it go. The widget works from its own QString, two bytes for each byte of the
        // table.
        TTableText text = MakeTable(request, pool, random);
        run.Bytes = text.Size();
        edit.setPlainText(QString::fromLatin1(text.Data(), static_cast<qsizetype>(text.Size())));
    }
    run.MakeMs = MillisecondsSince(start);
    PaintNow(edit.viewport(), painted);
    run.TotalMs = MillisecondsSince(start);
    run.PeakKiB = StatusKiB("VmHWM");
    // Emptied only after the peak is read, so the next run does not start with this document in
    // memory.
    edit.clear();
    return run;
}

// Takes a copy, so sorting leaves the caller's order alone. The list must not be empty. Three
// values give the one at index 1, five the one at index 2; an even count would give the upper of
// the middle two.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The paint column is derived: 120 ms in total with 100 ms to the text set prints 20 ms.
void PrintRun(const char* name, const TRun& run) {
    std::printf("%-28s %9.1f ms total (to text set %7.1f ms, paint %7.1f ms)  peak RSS %7.1f MiB "
                "(%.1f MiB before)  table %.1f MiB\n",
                name, run.TotalMs, run.MakeMs, run.TotalMs - run.MakeMs, MiB(run.PeakKiB),
                MiB(run.BeforeKiB), run.Bytes / 1048576.0);
}

// Answers every box at once, Yes to a yes/no question and Ok to any other, so no run waits for a
// person.
class TYesMessages final : public IMessageBox {
  public:
    TMessageResult Show(TMessageKind, std::string_view, TMessageButtons buttons) override {
        return buttons == TMessageButtons::YesNo ? TMessageResult::Yes : TMessageResult::Ok;
    }
};

class TCancelledDialog final : public ISaveDialog {
  public:
    std::optional<std::string> Execute() override { return std::nullopt; }
};

// Gives the same path on every call, so repeated saves go to one file.
class TFixedPathDialog final : public ISaveDialog {
  public:
    explicit TFixedPathDialog(std::string path) : path_(std::move(path)) {}
    std::optional<std::string> Execute() override { return path_; }

  private:
    std::string path_;
};

// Refuses every table, which keeps the system clipboard out of the runs that measure the view or
// the save.
class TNoClipboard final : public IClipboard {
  public:
    bool SetText(const TTableText&) override { return false; }
};

// The time covers opening, writing, fsync and closing, so it ends when the system reports the
// bytes stored and not merely cached. Any failure ends the program, since a partial write would
// give a false base for the ratio.
double PlainWriteMs(const std::string& path, std::string_view bytes) {
    const auto start = TClock::now();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        std::perror("open");
        std::exit(1);
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        // write may take fewer bytes than it is offered, so each turn goes on from what is already
        // done.
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0) {
            std::perror("write");
            std::exit(1);
        }
        done += static_cast<std::size_t>(written);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        std::perror("fsync");
        std::exit(1);
    }
    return MillisecondsSince(start);
}

// Notes when the first box appears: the end of a Make as the user sees it.
class TTimedMessages final : public IMessageBox {
  public:
    std::optional<TClock::time_point> FirstShown;
    std::string FirstText;
    TMessageResult Show(TMessageKind, std::string_view text, TMessageButtons buttons) override {
        // Only the first box sets the time; later ones are answered but leave it alone. The clock
        // is read before the text is copied. Nothing clears the fields, so each measured Make
        // needs a new object.
        if (!FirstShown) {
            FirstShown = TClock::now();
            FirstText = text;
        }
        return buttons == TMessageButtons::YesNo ? TMessageResult::Yes : TMessageResult::Ok;
    }
};

// Keeps the latest message instead of opening a box. An empty Last after a Make means that no
// error was reported.
class TRecordingErrorBox final : public IErrorBox {
  public:
    std::string Last;
    void Show(std::string_view message) override { Last = message; }
};

// The largest table the view takes (2145 x 1,000,000, 2 GiB - 0.5 MB): the
// real Make handler to the clipboard's confirmation, then each stage alone.
// Shows the window, as in the program, with every character chosen.
void ShowWithEveryCharacter(TMainWindow& form) {
    form.show();
    // The window system shows a window some time after show(), and a paint timed before that would
    // measure nothing.
    if (!QTest::qWaitForWindowExposed(&form)) {
        std::fprintf(stderr, "the main window was not exposed\n");
        std::exit(1);
    }
    form.BtnAllSelClick();
    // findChild goes by object name, so these strings must match the names the form gives its
    // boxes. setChecked leaves a box that is already on as it is.
    for (const char* name : {"StrN", "StrU", "StrL"}) {
        form.findChild<QCheckBox*>(QString::fromLatin1(name))->setChecked(true);
    }
}

void HugeMakeToClipboard(IIndexSource& random, const std::string& folder) {
    // With its two-byte line break a row takes 2147 bytes, and the last row has no break: 2147 x
    // 1,000,000 - 2 = 2,146,999,998, just under 2^31 = 2,147,483,648. One more column would give
    // 2,147,999,998, which is over.
    constexpr int kColumns = 2145;
    constexpr int kRows = 1000000;
    constexpr std::uint64_t kNeeded = std::uint64_t{6} << 30;
    const std::uint64_t available = AvailableMemory();
    // Too little memory skips this part only; main goes on with the smaller tables.
    if (available < kNeeded) {
        std::printf("huge_make_to_clipboard skipped: %.1f GiB free, it needs 6 GiB\n",
                    available / 1073741824.0);
        return;
    }
    // The ports refer to these objects, so they are declared before the form and outlive it. The
    // clipboard is the real one here, while the dialog and the boxes answer by themselves.
    TTimedMessages messages;
    TCancelledDialog cancelled;
    TQtClipboard clipboard;
    TDeliveryPorts ports{messages, cancelled, clipboard, WindowDeliveryTexts()};
    TRecordingErrorBox errorBox;
    TMainWindow form(random, ports, errorBox);
    ShowWithEveryCharacter(form);
    form.findChild<QRadioButton*>(QStringLiteral("OutputItem1"))->setChecked(true);
    form.findChild<TEditEx*>(QStringLiteral("EditCol"))->SetText(QString::number(kColumns));
    form.findChild<TEditEx*>(QStringLiteral("EditRow"))->SetText(QString::number(kRows));
    TTableView& view = *form.findChild<TTableView*>(QStringLiteral("MemoTable"));
    // Handles the events left over from showing and filling the window, so they do not count in
    // the measured Make.
    QApplication::processEvents();

    // The peak restarts before the resident size is read, and the clock starts last, so the
    // readings themselves are not timed.
    ResetPeak();
    const long beforeKiB = StatusKiB("VmRSS");
    const long faultsBefore = MinorFaults();
    const auto start = TClock::now();
    form.BtnMakeClick();
    const long handlerFaults = MinorFaults() - faultsBefore;
    // Without a box the end was never reached, and with an error text the handler failed; in both
    // cases the time would mean nothing.
    if (!messages.FirstShown || !errorBox.Last.empty()) {
        std::fprintf(stderr, "the huge Make did not reach the confirmation: %s\n",
                     errorBox.Last.c_str());
        std::exit(1);
    }
    // Ends at the moment the first box was asked for, which lies inside BtnMakeClick, and not at
    // the handler's return.
    const double totalMs =
        std::chrono::duration<double, std::milli>(*messages.FirstShown - start).count();
    const long peakKiB = StatusKiB("VmHWM");
    const std::size_t bytes = view.TableText().Size();
    // Counts four bytes for each line: 1,000,000 lines make 4,000,000 bytes, or 3.8 MiB.
    const double indexMiB = view.LineCount() * 4 / 1048576.0;
    // The 1024 comes from huge pages of 2 MiB: 2,146,999,998 bytes fill 1023.8 of them. With pages
    // of 4 KiB the same table takes about 524,000 faults.
    std::printf("huge 1000000 x 2145 to the clipboard: table %.1f MiB, line index %.1f MiB, "
                "%u threads, %ld page faults (1024 if the table got huge pages)\n",
                bytes / 1048576.0, indexMiB, std::thread::hardware_concurrency(), handlerFaults);
    std::printf("huge_make_to_clipboard_ms=%.0f (goal <= 3000)\n", totalMs);
    // The goal comes to 2047.5 + 3.8 + 150 = 2201.4 MiB. It leaves room for one table only, so a
    // second copy made for the view or the clipboard would miss it by far.
    std::printf("huge_make_to_clipboard_peak_rss_mib=%.1f (%.1f before; goal <= %.1f: table + "
                "line index + 150)\n",
                MiB(peakKiB), MiB(beforeKiB), bytes / 1048576.0 + indexMiB + 150);

    // Each stage alone, on a table of the same size.
    const TTableRequest request = form.ReadRequest();
    const std::string pool = BuildPool(request);
    // The view and the clipboard let go of the first table before the next one is made; otherwise
    // two tables of 2 GiB would be in memory together.
    view.SetTableText(TTableText());
    QGuiApplication::clipboard()->clear();
    const long stageFaultsBefore = MinorFaults();
    auto stage = TClock::now();
    const TTableText table = MakeTable(request, pool, random);
    const double makeMs = MillisecondsSince(stage);
    const long makeFaults = MinorFaults() - stageFaultsBefore;
    // Created after the form, so it is destroyed before the viewport that is its parent.
    TPaintCounter painted(view.viewport());
    stage = TClock::now();
    view.SetTableText(table);
    const double indexMs = MillisecondsSince(stage);
    stage = TClock::now();
    PaintNow(view.viewport(), painted);
    const double paintMs = MillisecondsSince(stage);
    stage = TClock::now();
    // A refusal returns quickly, so its time must not be printed as a result.
    if (!clipboard.SetText(table)) {
        std::fprintf(stderr, "the clipboard refused the table\n");
        std::exit(1);
    }
    const double clipboardMs = MillisecondsSince(stage);
    const std::string path = folder + "/zelbo_ui_bench_huge.txt";
    TYesMessages yes;
    // The dialog gives the path and the boxes say yes, so the timed save runs through without
    // waiting.
    TFixedPathDialog dialog(path);
    TDeliveryPorts savePorts{yes, dialog, clipboard, WindowDeliveryTexts()};
    stage = TClock::now();
    SaveTableToFile(table.View(), savePorts);
    const double saveMs = MillisecondsSince(stage);
    // Removed after the clock is read, so that 2 GiB do not stay in the folder.
    std::remove(path.c_str());
    std::printf("huge stages: make %.0f ms (%ld page faults), view with its line index %.0f ms, "
                "first paint %.1f ms, clipboard %.1f ms, save %.0f ms\n",
                makeMs, makeFaults, indexMs, paintMs, clipboardMs, saveMs);
    // The system clipboard belongs to the application and outlives this function's form. Without
    // clearing it the table could stay resident and raise the baseline of the runs that follow.
    view.SetTableText(TTableText());
    QGuiApplication::clipboard()->clear();
}

} // namespace

int main(int argc, char** argv) {
    bool plainTextForShortLines = true;
    bool onlyHuge = false;
    std::string folder = "/tmp";
    // Unknown words are passed over, and so is --folder as the last word. The folder decides what
    // the save times mean: where /tmp lives in memory, fsync has next to nothing to do, and a
    // folder on a disk gives more telling figures.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--skip-plain-short-lines") == 0) {
            plainTextForShortLines = false;
        } else if (std::strcmp(argv[i], "--folder") == 0 && i + 1 < argc) {
            folder = argv[++i];
        } else if (std::strcmp(argv[i], "--only-huge") == 0) {
            onlyHuge = true;
        }
    }
    QApplication app(argc, argv);
    TRandomSource random;
    // First, while the process holds nothing else, so its peak is its own.
    HugeMakeToClipboard(random, folder);
    // Leaves before the second window and the 100 MB tables are made.
    if (onlyHuge) {
        return 0;
    }
    // Both tables hold about the same bytes, 102 x 1,000,000 - 2 = 101,999,998 and 12 x 8,333,333
    // - 2 = 99,999,994, but the second has over eight times the lines. Their ratio thus shows what
    // lines cost. The sizes passed to MakeIntoView below must stay equal to these.
    const TTableRequest longLines = FullPoolRequest(100, 1000000);
    const TTableRequest shortLines = FullPoolRequest(10, 8333333);
    std::printf("pool %zu characters\n", BuildPool(longLines).size());

    // The window is up before Make is pressed, as in the program, with every
    // character chosen.
    TYesMessages makeMessages;
    TCancelledDialog cancelled;
    TNoClipboard noClipboard;
    TDeliveryPorts makePorts{makeMessages, cancelled, noClipboard, WindowDeliveryTexts()};
    TQtErrorBox errorBox;
    TMainWindow form(random, makePorts, errorBox);
    ShowWithEveryCharacter(form);
    TTableView& view = *form.findChild<TTableView*>(QStringLiteral("MemoTable"));
    // Set on the viewport, because a scroll area's content is painted there and not on the view
    // itself.
    TPaintCounter viewPainted(view.viewport());
    QApplication::processEvents();

    // The peak is reset before every run and the view gives up the previous
    // table first, so each run reports its own peak; times are medians of 3.
    std::vector<double> longTimes;
    std::vector<double> shortTimes;
    TRun longFirst;
    TRun shortFirst;
    // The two shapes alternate, so a slow spell of the machine touches both. Only the first round
    // is kept whole, for its memory figures; the later ones add just their times.
    for (int round = 0; round < 3; ++round) {
        const TRun longRun = MakeIntoView(form, view, viewPainted, 100, 1000000);
        const TRun shortRun = MakeIntoView(form, view, viewPainted, 10, 8333333);
        if (round == 0) {
            longFirst = longRun;
            shortFirst = shortRun;
        }
        longTimes.push_back(longRun.TotalMs);
        shortTimes.push_back(shortRun.TotalMs);
    }
    PrintRun("view 1000000 x 100 (first)", longFirst);
    PrintRun("view 8333333 x 10 (first)", shortFirst);
    const double ours = Median(longTimes);
    const double oursShort = Median(shortTimes);
    std::printf("view median of 3: 100-char %.1f ms, 10-char %.1f ms, ratio %.2f (goal <= 2)\n",
                ours, oursShort, oursShort / ours);
    // In KiB, as the peak is: one and a half tables plus 100 MiB. For 101,999,998 bytes that is
    // 149,414 + 102,400 = 251,814 KiB, or 245.9 MiB.
    const double goal = 1.5 * longFirst.Bytes / 1024.0 + 100 * 1024.0;
    std::printf("peak RSS of the 100 MB Make path: %.1f MiB (goal %.1f MiB); growth %.1f MiB\n",
                MiB(longFirst.PeakKiB), MiB(static_cast<long>(goal)),
                MiB(longFirst.PeakKiB - longFirst.BeforeKiB));

    // Saving: delivery against plain write + fsync, interleaved, same bytes.
    view.SetTableText(TTableText());
    {
        const TTableText saved = MakeTable(longLines, BuildPool(longLines), random);
        // Two files in one folder: neither writer reuses the other's file, and both meet the same
        // file system.
        const std::string ourPath = folder + "/zelbo_ui_bench_delivery.txt";
        const std::string plainPath = folder + "/zelbo_ui_bench_plain.txt";
        TYesMessages messages;
        TFixedPathDialog dialog(ourPath);
        TNoClipboard clipboard;
        TDeliveryPorts ports{messages, dialog, clipboard, WindowDeliveryTexts()};
        // Times the whole save, including the dialog and any boxes, which answer at once.
        const auto deliveryMs = [&] {
            const auto start = TClock::now();
            SaveTableToFile(saved.View(), ports);
            return MillisecondsSince(start);
        };
        // The first big writes of a run are slow for any writer; both get one
        // before timing, then take turns going first.
        deliveryMs();
        // The time is dropped on purpose; only the rounds below count.
        PlainWriteMs(plainPath, saved.View());
        std::vector<double> delivery;
        std::vector<double> plain;
        for (int round = 0; round < 5; ++round) {
            // Delivery goes first in rounds 0, 2 and 4, the plain write in rounds 1 and 3.
            if (round % 2 == 0) {
                delivery.push_back(deliveryMs());
                plain.push_back(PlainWriteMs(plainPath, saved.View()));
            } else {
                plain.push_back(PlainWriteMs(plainPath, saved.View()));
                delivery.push_back(deliveryMs());
            }
        }
        std::remove(ourPath.c_str());
        std::remove(plainPath.c_str());
        // The ratio is taken between the two medians, not as a median of each round's ratio.
        std::printf("save 100 MB: delivery %.1f ms, write+fsync %.1f ms (median of 5), ratio "
                    "%.2f (goal <= 1.5)\n",
                    Median(delivery), Median(plain), Median(delivery) / Median(plain));
    }

    QPlainTextEdit edit;
    edit.setReadOnly(true);
    // The view's own font, so that both widgets draw the same glyphs.
    edit.setFont(view.font());
    edit.resize(400, 313);
    edit.show();
    if (!QTest::qWaitForWindowExposed(&edit)) {
        std::fprintf(stderr, "the plain text widget was not exposed\n");
        return 1;
    }
    TPaintCounter editPainted(edit.viewport());
    QApplication::processEvents();
    // Run once, while the view's figure is a median of three, so the ratios below set a single run
    // against a median.
    const TRun plainLong = MakeIntoPlainText(edit, editPainted, longLines, random);
    PrintRun("plain 1000000 x 100", plainLong);
    // The document keeps a text block for each line, so this table means 8,333,333 blocks against
    // 1,000,000 for the long lines. The flag leaves that run out.
    if (plainTextForShortLines) {
        const TRun plainShort = MakeIntoPlainText(edit, editPainted, shortLines, random);
        PrintRun("plain 8333333 x 10", plainShort);
        std::printf("10-char table: plain text widget / view = %.1f\n",
                    plainShort.TotalMs / oursShort);
    } else {
        std::printf("plain text widget not run for the 10-char table\n");
    }
    // Above 1 the view is the faster one: 900 ms against 300 ms prints 3.0.
    std::printf("view_vs_plaintextedit=%.1f\n", plainLong.TotalMs / ours);
    return 0;
}
