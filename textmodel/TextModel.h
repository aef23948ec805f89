#pragma once

#include "engine/TableText.h"
#include "textmodel/LineIndex.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

namespace zelbo {

// The keys that move the caret, and the modifiers that change their moves.
enum class TCaretKey { Left, Right, Up, Down, PageUp, PageDown, Home, End };

struct TKeyModifiers {
    bool Shift = false;   // extends the selection
    bool Control = false; // by groups, or to the text's ends
};

struct TSelectionRange {
    std::size_t Anchor = 0;
    std::size_t Caret = 0;
    bool operator==(const TSelectionRange&) const = default;
};

// A read-only table text with its caret and selection, and the rules that
// move them. Offsets are byte offsets into the text; the caret never stands
// inside a line break. Cells are character cells, tabs expanded to stops
// every kTabCells; a cell boundary c is the left edge of cell c.
class TTextModel {
  public:
    TTextModel() = default;

    // Replaces the text; the caret goes to the start. Throws std::bad_alloc,
    // keeping the old text, when its index cannot be backed by memory.
    void SetText(TTableText text);
    const TTableText& Text() const { return text_; }
    const TLineIndex& Lines() const { return lines_; }

    TSelectionRange Range() const { return {anchor_, caret_}; }
    std::size_t Caret() const { return caret_; }
    std::size_t SelectionStart() const { return std::min(anchor_, caret_); }
    std::size_t SelectionEnd() const { return std::max(anchor_, caret_); }
    bool HasSelection() const { return anchor_ != caret_; }
    // The selected bytes, line breaks included, sharing the text's buffer.
    TTableText Selection() const;

    // The nearest caret offset: the end of the text, or of the line whose
    // break holds offset.
    std::size_t Clamp(std::size_t offset) const;
    std::size_t LineOf(std::size_t offset) const;
    std::size_t LineEnd(std::size_t line) const;
    std::size_t CellOf(std::size_t offset) const;
    // The caret offset on line nearest to the cell boundary at cell.
    std::size_t OffsetAtBoundary(std::size_t line, std::size_t cell) const;
    // The cells [first, second) the selection covers on line, a selected line
    // break shown as one more cell after the line; empty when it misses it.
    std::pair<std::size_t, std::size_t> SelectedCells(std::size_t line) const;
    // The group (or run of separators) around the byte at offset < size.
    std::pair<std::size_t, std::size_t> GroupAround(std::size_t offset) const;

    // Moves the caret by a key; pageLines is how many lines the view shows.
    // Returns how many lines a page key moved the caret (negative upwards),
    // by which the view scrolls as well; 0 for the other keys.
    std::int64_t Press(TCaretKey key, TKeyModifiers modifiers, std::size_t pageLines);
    // Both ends clamped.
    void Select(std::size_t anchor, std::size_t caret);
    void SelectAll();
    // A click at a cell boundary; extend keeps the anchor (Shift+click).
    void ClickAt(std::size_t line, std::size_t boundary, bool extend);
    // A drag moves the caret and keeps the anchor.
    void DragTo(std::size_t line, std::size_t boundary);
    // A double-click on a cell selects the group or run of separators whose
    // cells it is on; past a line's end, the run before it.
    void DoubleClickAt(std::size_t line, std::size_t cell);

  private:
    void MoveTo(std::size_t anchor, std::size_t caret);

    TTableText text_;
    TLineIndex lines_;
    std::size_t anchor_ = 0;
    std::size_t caret_ = 0;
    // The cell up and down keys aim at, kept across lines shorter than it.
    std::size_t desiredCell_ = 0;
};

} // namespace zelbo
