/*
 * Shows a text table in a scrolling view with a caret and a selection. model_ holds the text and
 * the selection as offsets; geometry_ holds the first line and cell shown and turns cells into
 * pixels. A selection change goes through the model and then Moved, which scrolls to the caret and
 * notifies listeners. UpdateScrollBars passes positions on to the bars, and scrollContentsBy
 * brings the user's bar moves back. Painting expands just the lines in sight, so its cost does not
 * grow with the number of lines.
 */
#include "ui/TableView.h"

#include "delivery/ClipboardError.h"
#include "ui/BusyCursor.h"
#include "ui/TableViewAccessible.h"

#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <climits>
#include <string>

namespace zelbo {

namespace {

// Blank space left of the first cell, as in an edit control.
constexpr int kMargin = 2;

// Pixels far outside the viewport stay far outside, with room for a rect's
// width on either side.
int ToPixel(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN / 2, INT_MAX / 2));
}

// The first position that shows the last of count positions, visible at once.
std::uint64_t LastFirst(std::uint64_t count, std::uint64_t visible) {
    // With 100 lines and 30 visible the last first line is 70; with 20 lines it is 0, where the
    // unsigned subtraction would wrap round.
    return count > visible ? count - visible : 0;
}

// The range comes before the value, because Qt cuts a value to the range in force when it is set.
void SetBar(QScrollBar& bar, const TScrollScale& scale, std::uint64_t first,
            std::uint64_t visible) {
    bar.setRange(0, scale.BarMaximum());
    bar.setPageStep(scale.BarSpan(visible));
    bar.setValue(scale.ToBar(first));
}

} // namespace

EViewLimitError::EViewLimitError() : std::runtime_error("文字列の大きさが ﾒﾓ の制限を越えました") {}

TTableView::TTableView(QWidget* parent) : QAbstractScrollArea(parent) {
    InstallTableViewAccessibility();
    geometry_.Margin = kMargin;
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    // Bars that are always shown keep the viewport's size independent of the text, so updating
    // them cannot set off another resize.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setBackgroundRole(QPalette::Button);
    viewport()->setAutoFillBackground(true);
    viewport()->setCursor(Qt::IBeamCursor);
    UpdateMetrics();
}

TTableView::~TTableView() = default;

// before is the range taken ahead of the model's change. The scroll happens even if nothing
// changed, so selecting the same range again brings a caret that was scrolled away back into view;
// listeners hear of real changes only.
void TTableView::Moved(TSelectionRange before) {
    ScrollToOffset(model_.Caret());
    const TSelectionRange now = model_.Range();
    if (now == before) {
        return;
    }
    NotifySelectionMoved(*this, now.Caret != before.Caret);
    emit SelectionChanged();
}

void TTableView::SetTableText(TTableText text) {
    // Checked before anything is touched: when this throws, the old table, its selection and the
    // scroll position remain.
    if (text.Size() > maxTextSize_) {
        throw EViewLimitError();
    }
    model_.SetText(std::move(text));
    // A drag under way refers to offsets in the old text, so it ends here.
    dragging_ = false;
    geometry_.FirstLine = geometry_.FirstCell = 0;
    UpdateScrollBars();
    viewport()->update();
    NotifyTextReplaced(*this);
    emit SelectionChanged();
}

QString TTableView::DisplayLine(std::size_t line) const {
    std::string cells;
    model_.Lines().Expand(line, 0, SIZE_MAX, cells);
    return QString::fromLatin1(cells.data(), static_cast<qsizetype>(cells.size()));
}

void TTableView::SetSelection(std::size_t anchor, std::size_t caret) {
    const TSelectionRange before = model_.Range();
    model_.Select(anchor, caret);
    Moved(before);
}

void TTableView::SelectAll() {
    const TSelectionRange before = model_.Range();
    model_.SelectAll();
    Moved(before);
}

// Only the addresses are kept, so both objects must outlive their use by the view. Until this is
// called, Copy does nothing.
void TTableView::AttachPorts(IClipboard& clipboard, IErrorBox& errorBox) {
    clipboard_ = &clipboard;
    errorBox_ = &errorBox;
}

void TTableView::Copy() {
    if (clipboard_ == nullptr || !model_.HasSelection()) {
        return;
    }
    const TBusyCursor busy;
    // An empty selection has returned above, so it never replaces what the clipboard holds; a
    // clipboard that refuses the text is reported by exception.
    if (!clipboard_->SetText(model_.Selection())) {
        throw EClipboardError();
    }
}

QRect TTableView::OffsetRect(std::size_t offset) const {
    offset = model_.Clamp(offset);
    const std::int64_t left = geometry_.Left(model_.CellOf(offset));
    const std::int64_t top = geometry_.Top(model_.LineOf(offset));
    return QRect(ToPixel(left), ToPixel(top), static_cast<int>(geometry_.CellWidth),
                 static_cast<int>(geometry_.LineHeight));
}

std::size_t TTableView::OffsetAt(const QPoint& viewportPos) const {
    return model_.OffsetAtBoundary(LineAt(viewportPos), geometry_.BoundaryAt(viewportPos.x()));
}

void TTableView::ScrollToOffset(std::size_t offset) {
    offset = model_.Clamp(offset);
    geometry_.FirstLine = ScrollToShow(geometry_.FirstLine, PageLines(), model_.LineOf(offset));
    geometry_.FirstCell = ScrollToShow(geometry_.FirstCell, VisibleCells(), model_.CellOf(offset));
    UpdateScrollBars();
    viewport()->update();
}

void TTableView::changeEvent(QEvent* event) {
    // Cell width and line height come from the font, so positions and bar ranges have to be worked
    // out anew.
    if (event->type() == QEvent::FontChange) {
        UpdateMetrics();
    }
    QAbstractScrollArea::changeEvent(event);
}

void TTableView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.setFont(font());
    const std::size_t firstLine = geometry_.FirstLine;
    // One row more for the line cut off at the bottom: 100 pixels at 16 a line hold 6 whole lines
    // and part of a seventh. The extra cell passed to Expand does the same at the right edge.
    const std::size_t rows = PageLines() + 1;
    const std::size_t lastLine = std::min(LineCount(), firstLine + rows);
    std::string visible;
    for (std::size_t line = firstLine; line < lastLine; ++line) {
        model_.Lines().Expand(line, geometry_.FirstCell, VisibleCells() + 1, visible);
        PaintLine(painter, line,
                  QString::fromLatin1(visible.data(), static_cast<qsizetype>(visible.size())));
    }
    // Drawn after the lines so that the highlight cannot cover it. It shows only with focus, which
    // is why both focus handlers repaint.
    if (hasFocus()) {
        const QRect caret = OffsetRect(model_.Caret());
        painter.fillRect(QRect(caret.left(), caret.top(), 1, caret.height()),
                         palette().color(QPalette::ButtonText));
    }
}

void TTableView::PaintLine(QPainter& painter, std::size_t line, const QString& shown) {
    const QPalette& colours = palette();
    const int y = ToPixel(geometry_.Top(line));
    painter.setPen(colours.color(QPalette::ButtonText));
    // shown already begins at the first visible cell, so it is drawn at the margin whatever the
    // horizontal scroll position.
    painter.drawText(kMargin, y + ascent_, shown);
    const auto [from, to] = model_.SelectedCells(line);
    const std::int64_t width = viewport()->width();
    // Clamped before the cast to int. If Left gives -38 and 60 in a viewport 400 wide, the band
    // runs from 0 to 60; a selection wholly off one side gets two equal edges and no band.
    const int x0 = static_cast<int>(std::clamp<std::int64_t>(geometry_.Left(from), 0, width));
    const int x1 = static_cast<int>(std::clamp<std::int64_t>(geometry_.Left(to), 0, width));
    if (x1 > x0) {
        const QRect band(x0, y, x1 - x0, static_cast<int>(geometry_.LineHeight));
        painter.fillRect(band, colours.color(QPalette::Highlight));
        painter.save();
        // The same text is drawn again at the same place, clipped to the band, so the glyphs do
        // not shift and one cut by the band's edge shows both colours. restore() lifts the clip
        // for the next line.
        painter.setClipRect(band);
        painter.setPen(colours.color(QPalette::HighlightedText));
        painter.drawText(kMargin, y + ascent_, shown);
        painter.restore();
    }
}

void TTableView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

// Qt calls this for each change of a bar's value, also for those made by SetBar. Reading the bars
// back then would round a position just set exactly, hence settingBars_. The distances are ignored
// and everything is repainted, as they count bar steps, not pixels.
void TTableView::scrollContentsBy(int, int) {
    // The user moved a bar; positions the bars cannot show exactly stay.
    if (!settingBars_) {
        geometry_.FirstLine = lineBar_.FromBar(verticalScrollBar()->value());
        geometry_.FirstCell = cellBar_.FromBar(horizontalScrollBar()->value());
    }
    viewport()->update();
}

void TTableView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void TTableView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

std::size_t TTableView::PageLines() const {
    // At least 1, even in a viewport lower than one line, so paging and scrolling always have a
    // line to work with.
    return static_cast<std::size_t>(
        std::max<std::int64_t>(1, viewport()->height() / geometry_.LineHeight));
}

std::size_t TTableView::VisibleCells() const {
    // May be 0. A viewport narrower than the margin would give a negative count, which as a size_t
    // would be huge.
    return static_cast<std::size_t>(
        std::max<std::int64_t>(0, (viewport()->width() - kMargin) / geometry_.CellWidth));
}

void TTableView::UpdateMetrics() {
    const QFontMetrics metrics(font());
    // The lower bounds keep the divisors in PageLines and VisibleCells above zero. Each cell gets
    // the width of "0", so the selection matches the drawn text only in a fixed-pitch font.
    geometry_.CellWidth = std::max(1, metrics.horizontalAdvance(QLatin1Char('0')));
    geometry_.LineHeight = std::max(1, metrics.height());
    ascent_ = metrics.ascent();
    UpdateScrollBars();
    viewport()->update();
}

void TTableView::UpdateScrollBars() {
    const std::size_t rows = PageLines();
    const std::size_t cells = VisibleCells();
    // One cell more than the widest line leaves room for the caret after it.
    lineBar_ = TScrollScale(LastFirst(LineCount(), rows));
    cellBar_ = TScrollScale(LastFirst(LongestLineCells() + 1, cells));
    geometry_.FirstLine = std::min(geometry_.FirstLine, lineBar_.Maximum());
    geometry_.FirstCell = std::min(geometry_.FirstCell, cellBar_.Maximum());
    // Qt calls scrollContentsBy from inside SetBar, so the flag has to cover both calls.
    settingBars_ = true;
    SetBar(*verticalScrollBar(), lineBar_, geometry_.FirstLine, rows);
    SetBar(*horizontalScrollBar(), cellBar_, geometry_.FirstCell, std::max<std::size_t>(cells, 1));
    settingBars_ = false;
}

} // namespace zelbo
