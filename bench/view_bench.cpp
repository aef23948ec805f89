// The table view on the widest table it takes: one line of 2 GiB - 1 bytes
// with a tab after each character, 2^33 cells. Prints how long the view
// takes to index it, to go to its end with Ctrl+End and to paint there, and
// what the index holds beside the text.

#include "platform/MemoryHeadroom.h"
#include "textmodel/LineIndex.h"
#include "ui/TableView.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

namespace {

using TClock = std::chrono::steady_clock;

double MillisecondsSince(TClock::time_point start) {
    return std::chrono::duration<double, std::milli>(TClock::now() - start).count();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    using namespace zelbo;
    constexpr std::size_t kSize = TTableView::kDefaultMaxTextSize;
    constexpr std::uint64_t kNeeded = std::uint64_t{3} << 30;
    if (AvailableMemory() < kNeeded) {
        std::printf("wide_line skipped: %.1f GiB free, it needs 3 GiB\n",
                    AvailableMemory() / 1073741824.0);
        return 0;
    }
    auto bytes = std::make_shared_for_overwrite<char[]>(kSize);
    for (std::size_t i = 0; i < kSize; i += 2) {
        bytes[i] = 'a';
        if (i + 1 < kSize) {
            bytes[i + 1] = '\t';
        }
    }
    const TTableText text(std::move(bytes), kSize);

    TTableView view;
    view.resize(177, 313);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view)) {
        std::fprintf(stderr, "the view was not exposed\n");
        return 1;
    }
    view.setFocus();
    auto start = TClock::now();
    view.SetTableText(text);
    const double indexMs = MillisecondsSince(start);
    start = TClock::now();
    QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
    const double endMs = MillisecondsSince(start);
    start = TClock::now();
    view.viewport()->repaint();
    const double paintMs = MillisecondsSince(start);
    if (view.CaretPosition() != kSize ||
        !view.viewport()->rect().contains(view.OffsetRect(kSize - 1))) {
        std::fprintf(stderr, "Ctrl+End did not show the line's last character\n");
        return 1;
    }
    const std::size_t indexBytes = TLineIndex::MemoryFor(kSize, view.LineCount());
    std::printf("wide line: %zu bytes, %zu cells, one thread (%u available)\n", kSize,
                view.LongestLineCells(), std::thread::hardware_concurrency());
    std::printf("wide_line_index_ms=%.0f\n", indexMs);
    std::printf("wide_line_ctrl_end_ms=%.2f\n", endMs);
    std::printf("wide_line_paint_at_end_ms=%.2f\n", paintMs);
    std::printf("wide_line_index_mib=%.2f (text %.0f MiB)\n", indexBytes / 1048576.0,
                kSize / 1048576.0);
    return 0;
}
