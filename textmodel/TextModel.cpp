/*
 * Keeps a caret, an anchor and a desired cell over an indexed text and turns keys, clicks and
 * drags into new offsets. Vertical moves and mouse positions go from a line and a cell to an
 * offset through OffsetAtBoundary. The moves end in MoveTo, which sets both ends and the desired
 * cell; SetText resets the three itself. Line arguments are taken as given and must be below the
 * index's line count.
 */
#include "textmodel/TextModel.h"

#include "textmodel/Groups.h"

#include <algorithm>

namespace zelbo {

void TTextModel::SetText(TTableText text) {
    // Indexing comes first because it can throw, and no member has changed by then. The index
    // keeps a view of the bytes, so moving text must leave them at the same address.
    TLineIndex lines(text.View());
    text_ = std::move(text);
    lines_ = std::move(lines);
    anchor_ = caret_ = desiredCell_ = 0;
}

TTableText TTextModel::Selection() const {
    return text_.Slice(SelectionStart(), SelectionEnd() - SelectionStart());
}

std::size_t TTextModel::Clamp(std::size_t offset) const {
    offset = std::min(offset, text_.Size());
    // In "ab\r\ncd" offset 3, between CR and LF, becomes 2.
    return std::min(offset, LineEnd(lines_.LineOf(offset)));
}

std::size_t TTextModel::LineOf(std::size_t offset) const {
    return lines_.LineOf(std::min(offset, text_.Size()));
}

std::size_t TTextModel::LineEnd(std::size_t line) const {
    return lines_.Start(line) + lines_.Line(line).size();
}

std::size_t TTextModel::CellOf(std::size_t offset) const {
    const std::size_t line = LineOf(offset);
    return lines_.CellOf(line, offset - lines_.Start(line));
}

std::size_t TTextModel::OffsetAtBoundary(std::size_t line, std::size_t cell) const {
    return lines_.Start(line) + lines_.ColumnAt(line, cell);
}

std::pair<std::size_t, std::size_t> TTextModel::SelectedCells(std::size_t line) const {
    const std::size_t start = lines_.Start(line);
    const std::size_t end = LineEnd(line);
    if (!HasSelection() || SelectionStart() > end || SelectionEnd() <= start) {
        return {0, 0};
    }
    const bool breakSelected = SelectionEnd() > end && line + 1 < lines_.Count();
    return {lines_.CellOf(line, std::max(SelectionStart(), start) - start),
            lines_.CellOf(line, std::min(SelectionEnd(), end) - start) + (breakSelected ? 1 : 0)};
}

std::pair<std::size_t, std::size_t> TTextModel::GroupAround(std::size_t offset) const {
    // The qualifier is needed because the member's name hides the free function's.
    return zelbo::GroupAround(text_.View(), offset);
}

std::int64_t TTextModel::Press(TCaretKey key, TKeyModifiers modifiers, std::size_t pageLines) {
    const std::size_t line = lines_.LineOf(caret_);
    const std::size_t lastLine = lines_.Count() - 1;
    std::size_t target = caret_;
    std::int64_t scrolled = 0;
    bool keepDesiredCell = false;
    switch (key) {
    case TCaretKey::Left:
        if (modifiers.Control) {
            target = Clamp(PreviousGroupStart(text_.View(), caret_));
        } else if (caret_ > lines_.Start(line)) {
            target = caret_ - 1;
        } else if (line > 0) {
            // Steps over the whole break, be it one byte or two.
            target = LineEnd(line - 1);
        }
        break;
    case TCaretKey::Right:
        if (modifiers.Control) {
            target = Clamp(NextGroupStart(text_.View(), caret_));
        } else if (caret_ < LineEnd(line)) {
            target = caret_ + 1;
        } else if (line < lastLine) {
            target = lines_.Start(line + 1);
        }
        break;
    case TCaretKey::Up:
    case TCaretKey::Down:
    case TCaretKey::PageUp:
    case TCaretKey::PageDown: {
        // With 20 lines shown a page moves 19; with 0 or 1 it still moves one.
        const bool page = key == TCaretKey::PageUp || key == TCaretKey::PageDown;
        // A page keeps one line of the last page in sight.
        const std::size_t step = page ? std::max<std::size_t>(pageLines, 2) - 1 : 1;
        const bool down = key == TCaretKey::Down || key == TCaretKey::PageDown;
        // Upwards the step is cut to line first, as the unsigned subtraction would otherwise wrap.
        const std::size_t newLine =
            down ? std::min(lastLine, line + step) : line - std::min(line, step);
        if (page) {
            scrolled = static_cast<std::int64_t>(newLine) - static_cast<std::int64_t>(line);
        }
        target = OffsetAtBoundary(newLine, desiredCell_);
        keepDesiredCell = true;
        break;
    }
    case TCaretKey::Home:
        target = modifiers.Control ? 0 : lines_.Start(line);
        break;
    case TCaretKey::End:
        target = modifiers.Control ? text_.Size() : LineEnd(line);
        break;
    }
    // MoveTo overwrites the desired cell with the one landed on, so a vertical move puts it back:
    // aiming at 40, the caret can cross a 10-cell line and still aim at 40 on the next.
    const std::size_t desiredCell = desiredCell_;
    MoveTo(modifiers.Shift ? anchor_ : target, target);
    if (keepDesiredCell) {
        desiredCell_ = desiredCell;
    }
    return scrolled;
}

void TTextModel::Select(std::size_t anchor, std::size_t caret) {
    MoveTo(Clamp(anchor), Clamp(caret));
}

void TTextModel::SelectAll() {
    MoveTo(0, text_.Size());
}

void TTextModel::ClickAt(std::size_t line, std::size_t boundary, bool extend) {
    const std::size_t offset = OffsetAtBoundary(line, boundary);
    MoveTo(extend ? anchor_ : offset, offset);
}

void TTextModel::DragTo(std::size_t line, std::size_t boundary) {
    MoveTo(anchor_, OffsetAtBoundary(line, boundary));
}

void TTextModel::DoubleClickAt(std::size_t line, std::size_t cell) {
    const std::string_view bytes = lines_.Line(line);
    if (bytes.empty()) {
        return;
    }
    // The byte whose cells hold cell: the boundary search may round up to
    // the byte after it, or reach the line's end.
    std::size_t column = lines_.ColumnAt(line, cell);
    // A click on the right side of a tab can give the byte after it, which starts beyond cell; one
    // step back is the tab.
    if (column == bytes.size() || lines_.CellOf(line, column) > cell) {
        column = std::max<std::size_t>(column, 1) - 1;
    }
    const std::size_t start = lines_.Start(line);
    const auto [from, to] = GroupAround(start + column);
    MoveTo(from, to);
}

void TTextModel::MoveTo(std::size_t anchor, std::size_t caret) {
    anchor_ = anchor;
    caret_ = caret;
    desiredCell_ = CellOf(caret_);
}

} // namespace zelbo
