#include "ui/TableView.h"

#include "ui/QtPorts.h"
#include "ui/TableViewAccessible.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <climits>
#include <string>

namespace zelbo {

namespace {

// Blank space left of the first cell, as in an edit control.
constexpr int kMargin = 2;

int ToScrollValue(std::size_t value) {
    return static_cast<int>(std::min<std::size_t>(value, INT_MAX));
}

} // namespace

EViewLimitError::EViewLimitError() : std::runtime_error("文字列の大きさが ﾒﾓ の制限を越えました") {}

TTableView::TTableView(QWidget* parent) : QAbstractScrollArea(parent) {
    InstallTableViewAccessibility();
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setBackgroundRole(QPalette::Button);
    viewport()->setAutoFillBackground(true);
    viewport()->setCursor(Qt::IBeamCursor);
    UpdateMetrics();
}

TTableView::~TTableView() = default;

void TTableView::SetTableText(TTableText text) {
    if (text.Size() > maxTextSize_) {
        throw EViewLimitError();
    }
    TLineIndex lines(text.View());
    text_ = std::move(text);
    lines_ = std::move(lines);
    anchor_ = caret_ = desiredCell_ = 0;
    dragging_ = false;
    UpdateScrollBars();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
    if (QAccessible::isActive()) {
        QAccessibleEvent changed(this, QAccessible::VisibleDataChanged);
        QAccessible::updateAccessibility(&changed);
        QAccessibleTextCursorEvent moved(this, 0);
        QAccessible::updateAccessibility(&moved);
    }
    emit SelectionChanged();
}

const TTableText& TTableView::TableText() const {
    return text_;
}

std::size_t TTableView::MaxTextSize() const {
    return maxTextSize_;
}

void TTableView::SetMaxTextSize(std::size_t size) {
    maxTextSize_ = size;
}

std::size_t TTableView::LineCount() const {
    return lines_.Count();
}

std::string_view TTableView::Line(std::size_t line) const {
    return lines_.Line(line);
}

std::size_t TTableView::LineStart(std::size_t line) const {
    return lines_.Start(line);
}

std::size_t TTableView::LineOfOffset(std::size_t offset) const {
    return lines_.LineOf(std::min(offset, text_.Size()));
}

QString TTableView::DisplayLine(std::size_t line) const {
    std::string cells;
    ExpandCells(lines_.Line(line), 0, SIZE_MAX, cells);
    return QString::fromLatin1(cells.data(), static_cast<qsizetype>(cells.size()));
}

std::size_t TTableView::LongestLineCells() const {
    return lines_.MaxCells();
}

std::size_t TTableView::CaretPosition() const {
    return caret_;
}

std::size_t TTableView::SelectionStart() const {
    return std::min(anchor_, caret_);
}

std::size_t TTableView::SelectionEnd() const {
    return std::max(anchor_, caret_);
}

std::string_view TTableView::SelectedBytes() const {
    return text_.View().substr(SelectionStart(), SelectionEnd() - SelectionStart());
}

void TTableView::SetSelection(std::size_t anchor, std::size_t caret) {
    MoveCaret(ClampOffset(anchor), ClampOffset(caret), false);
}

void TTableView::SelectAll() {
    MoveCaret(0, text_.Size(), false);
}

void TTableView::AttachPorts(IClipboard& clipboard, IErrorBox& errorBox) {
    clipboard_ = &clipboard;
    errorBox_ = &errorBox;
}

void TTableView::Copy() {
    if (clipboard_ != nullptr && SelectionStart() != SelectionEnd()) {
        clipboard_->SetText(text_.Slice(SelectionStart(), SelectionEnd() - SelectionStart()));
    }
}

QRect TTableView::OffsetRect(std::size_t offset) const {
    offset = ClampOffset(offset);
    const std::size_t line = lines_.LineOf(offset);
    const long long row = static_cast<long long>(line) - verticalScrollBar()->value();
    const long long cell = static_cast<long long>(CellOf(offset)) - horizontalScrollBar()->value();
    return QRect(static_cast<int>(kMargin + cell * cellWidth_), static_cast<int>(row * lineHeight_),
                 cellWidth_, lineHeight_);
}

std::size_t TTableView::OffsetAt(const QPoint& viewportPos) const {
    const long long row = verticalScrollBar()->value() +
                          (viewportPos.y() >= 0 ? viewportPos.y() / lineHeight_
                                                : -1 - (-viewportPos.y() / lineHeight_));
    const std::size_t line = static_cast<std::size_t>(
        std::clamp<long long>(row, 0, static_cast<long long>(lines_.Count()) - 1));
    const int x = viewportPos.x() - kMargin + cellWidth_ / 2;
    const long long cell = horizontalScrollBar()->value() + (x >= 0 ? x / cellWidth_ : -1);
    return OffsetAtCell(line, static_cast<std::size_t>(std::max<long long>(cell, 0)));
}

void TTableView::ScrollToOffset(std::size_t offset) {
    offset = ClampOffset(offset);
    const int line = ToScrollValue(lines_.LineOf(offset));
    QScrollBar* vertical = verticalScrollBar();
    const int rows = PageLines();
    if (line < vertical->value()) {
        vertical->setValue(line);
    } else if (line >= vertical->value() + rows) {
        vertical->setValue(line - rows + 1);
    }
    const int cell = ToScrollValue(CellOf(offset));
    QScrollBar* horizontal = horizontalScrollBar();
    const int cells = std::max(1, VisibleCells());
    if (cell < horizontal->value()) {
        horizontal->setValue(cell);
    } else if (cell >= horizontal->value() + cells) {
        horizontal->setValue(cell - cells + 1);
    }
}

bool TTableView::event(QEvent* event) {
    // Copy and select all belong to the view while it has the focus, even if
    // a window action claims the same keys.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::SelectAll)) {
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void TTableView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        UpdateMetrics();
    }
    QAbstractScrollArea::changeEvent(event);
}

void TTableView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.setFont(font());
    const QPalette& colours = palette();
    const int width = viewport()->width();
    const std::size_t firstLine = static_cast<std::size_t>(verticalScrollBar()->value());
    const std::size_t firstCell = static_cast<std::size_t>(horizontalScrollBar()->value());
    const std::size_t rows = static_cast<std::size_t>(viewport()->height() / lineHeight_ + 1);
    const std::size_t cells = static_cast<std::size_t>(VisibleCells() + 1);
    const std::size_t lastLine = std::min(lines_.Count(), firstLine + rows);
    const std::size_t selStart = SelectionStart();
    const std::size_t selEnd = SelectionEnd();

    std::string visible;
    for (std::size_t line = firstLine; line < lastLine; ++line) {
        const std::string_view bytes = lines_.Line(line);
        const int y = static_cast<int>(line - firstLine) * lineHeight_;
        ExpandCells(bytes, firstCell, cells, visible);
        const QString shown =
            QString::fromLatin1(visible.data(), static_cast<qsizetype>(visible.size()));
        painter.setPen(colours.color(QPalette::ButtonText));
        painter.drawText(kMargin, y + ascent_, shown);

        const std::size_t start = lines_.Start(line);
        const std::size_t end = start + bytes.size();
        if (selStart <= end && selEnd > start) {
            const std::size_t from = std::max(selStart, start) - start;
            const std::size_t to = std::min(selEnd, end) - start;
            // A selected line break shows as one more cell after the line.
            const bool breakSelected = selEnd > end && line + 1 < lines_.Count();
            const long long left = static_cast<long long>(CellOfColumn(bytes, from)) -
                                   static_cast<long long>(firstCell);
            const long long right = static_cast<long long>(CellOfColumn(bytes, to)) +
                                    (breakSelected ? 1 : 0) - static_cast<long long>(firstCell);
            const int x0 =
                static_cast<int>(std::clamp<long long>(kMargin + left * cellWidth_, 0, width));
            const int x1 =
                static_cast<int>(std::clamp<long long>(kMargin + right * cellWidth_, 0, width));
            if (x1 > x0) {
                const QRect band(x0, y, x1 - x0, lineHeight_);
                painter.fillRect(band, colours.color(QPalette::Highlight));
                painter.save();
                painter.setClipRect(band);
                painter.setPen(colours.color(QPalette::HighlightedText));
                painter.drawText(kMargin, y + ascent_, shown);
                painter.restore();
            }
        }
    }
    if (hasFocus()) {
        const QRect caret = OffsetRect(caret_);
        painter.fillRect(QRect(caret.left(), caret.top(), 1, caret.height()),
                         colours.color(QPalette::ButtonText));
    }
}

void TTableView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

void TTableView::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        Copy();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        SelectAll();
        return;
    }
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    const bool control = event->modifiers() & Qt::ControlModifier;
    const std::size_t line = lines_.LineOf(caret_);
    const std::size_t lastLine = lines_.Count() - 1;
    std::size_t target = caret_;
    bool keepDesiredCell = false;
    switch (event->key()) {
    case Qt::Key_Left:
        if (control) {
            target = GroupBoundary(caret_, false);
        } else if (caret_ > lines_.Start(line)) {
            target = caret_ - 1;
        } else if (line > 0) {
            target = LineEnd(line - 1);
        }
        break;
    case Qt::Key_Right:
        if (control) {
            target = GroupBoundary(caret_, true);
        } else if (caret_ < LineEnd(line)) {
            target = caret_ + 1;
        } else if (line < lastLine) {
            target = lines_.Start(line + 1);
        }
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        const std::size_t step = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down
                                     ? 1
                                     : static_cast<std::size_t>(std::max(1, PageLines() - 1));
        const bool down = event->key() == Qt::Key_Down || event->key() == Qt::Key_PageDown;
        const std::size_t newLine =
            down ? std::min(lastLine, line + step) : line - std::min(line, step);
        if (step > 1) {
            // A page key moves the view by the same lines as the caret.
            QScrollBar* vertical = verticalScrollBar();
            const int delta = ToScrollValue(down ? newLine - line : line - newLine);
            vertical->setValue(down ? vertical->value() +
                                          std::min(delta, INT_MAX - vertical->value())
                                    : vertical->value() - delta);
        }
        target = OffsetAtCell(newLine, desiredCell_);
        keepDesiredCell = true;
        break;
    }
    case Qt::Key_Home:
        target = control ? 0 : lines_.Start(line);
        break;
    case Qt::Key_End:
        target = control ? text_.Size() : LineEnd(line);
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    MoveCaret(extend ? anchor_ : target, target, keepDesiredCell);
}

void TTableView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const std::size_t offset = OffsetAt(event->position().toPoint());
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    MoveCaret(extend ? anchor_ : offset, offset, false);
    dragging_ = true;
}

void TTableView::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_ && (event->buttons() & Qt::LeftButton)) {
        MoveCaret(anchor_, OffsetAt(event->position().toPoint()), false);
    }
}

void TTableView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        dragging_ = false;
    }
}

void TTableView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    // The group is the run of non-blank characters, or of blanks, whose
    // cells the pointer is over; past a line's end it is the run before it.
    const QPoint pos = event->position().toPoint();
    const std::size_t line = lines_.LineOf(OffsetAt(pos));
    const std::size_t start = lines_.Start(line);
    const std::string_view bytes = lines_.Line(line);
    if (bytes.empty()) {
        return;
    }
    const int x = pos.x() - kMargin;
    const std::size_t cell = static_cast<std::size_t>(
        std::max<long long>(0, horizontalScrollBar()->value() + (x >= 0 ? x / cellWidth_ : -1)));
    std::size_t column = ColumnAtCell(bytes, cell);
    if (column == bytes.size() || CellOfColumn(bytes, column) > cell) {
        column = std::max<std::size_t>(column, 1) - 1;
    }
    const auto [from, to] = RunAround(bytes, column);
    MoveCaret(start + from, start + to, false);
    dragging_ = false;
}

void TTableView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    menu.setObjectName("TableViewMenu");
    QAction* copy = menu.addAction(QString::fromUtf8("コピー(&C)"));
    copy->setObjectName("TableViewCopy");
    copy->setEnabled(SelectionStart() != SelectionEnd());
    connect(copy, &QAction::triggered, this, &TTableView::Copy);
    menu.addSeparator();
    QAction* all = menu.addAction(QString::fromUtf8("すべて選択(&A)"));
    all->setObjectName("TableViewSelectAll");
    all->setEnabled(!text_.Empty());
    connect(all, &QAction::triggered, this, &TTableView::SelectAll);
    menu.exec(event->globalPos());
}

void TTableView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void TTableView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

std::size_t TTableView::LineEnd(std::size_t line) const {
    return lines_.Start(line) + lines_.Line(line).size();
}

std::size_t TTableView::ClampOffset(std::size_t offset) const {
    offset = std::min(offset, text_.Size());
    return std::min(offset, LineEnd(lines_.LineOf(offset)));
}

std::size_t TTableView::CellOf(std::size_t offset) const {
    const std::size_t line = lines_.LineOf(offset);
    return CellOfColumn(lines_.Line(line), offset - lines_.Start(line));
}

std::size_t TTableView::OffsetAtCell(std::size_t line, std::size_t cell) const {
    return lines_.Start(line) + ColumnAtCell(lines_.Line(line), cell);
}

std::size_t TTableView::GroupBoundary(std::size_t offset, bool forward) const {
    // Word moves stop at group starts, crossing line breaks like one blank.
    const std::string_view text = text_.View();
    if (forward) {
        while (offset < text.size() && !IsGroupSeparator(text[offset])) {
            ++offset;
        }
        while (offset < text.size() && IsGroupSeparator(text[offset])) {
            ++offset;
        }
    } else {
        while (offset > 0 && IsGroupSeparator(text[offset - 1])) {
            --offset;
        }
        while (offset > 0 && !IsGroupSeparator(text[offset - 1])) {
            --offset;
        }
    }
    return ClampOffset(offset);
}

void TTableView::MoveCaret(std::size_t anchor, std::size_t caret, bool keepDesiredCell) {
    const bool moved = caret != caret_;
    const bool selectionChanged = anchor != anchor_ || moved;
    anchor_ = anchor;
    caret_ = caret;
    if (!keepDesiredCell) {
        desiredCell_ = CellOf(caret_);
    }
    ScrollToOffset(caret_);
    viewport()->update();
    if (!selectionChanged) {
        return;
    }
    if (QAccessible::isActive()) {
        const int position = ToScrollValue(caret_);
        if (anchor_ != caret_ || moved) {
            QAccessibleTextSelectionEvent selection(this, ToScrollValue(SelectionStart()),
                                                    ToScrollValue(SelectionEnd()));
            selection.setCursorPosition(position);
            QAccessible::updateAccessibility(&selection);
        }
        QAccessibleTextCursorEvent cursor(this, position);
        QAccessible::updateAccessibility(&cursor);
    }
    emit SelectionChanged();
}

int TTableView::PageLines() const {
    return std::max(1, viewport()->height() / lineHeight_);
}

int TTableView::VisibleCells() const {
    return std::max(0, (viewport()->width() - kMargin) / cellWidth_);
}

void TTableView::UpdateMetrics() {
    const QFontMetrics metrics(font());
    cellWidth_ = std::max(1, metrics.horizontalAdvance(QLatin1Char('0')));
    lineHeight_ = std::max(1, metrics.height());
    ascent_ = metrics.ascent();
    UpdateScrollBars();
    viewport()->update();
}

void TTableView::UpdateScrollBars() {
    const int rows = PageLines();
    QScrollBar* vertical = verticalScrollBar();
    vertical->setRange(0, std::max(0, ToScrollValue(lines_.Count()) - rows));
    vertical->setPageStep(rows);
    vertical->setSingleStep(1);
    // One cell more than the widest line leaves room for the caret after it.
    const int cells = VisibleCells();
    QScrollBar* horizontal = horizontalScrollBar();
    horizontal->setRange(0, std::max(0, ToScrollValue(lines_.MaxCells() + 1) - cells));
    horizontal->setPageStep(std::max(1, cells));
    horizontal->setSingleStep(1);
}

} // namespace zelbo
