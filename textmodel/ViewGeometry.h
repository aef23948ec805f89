#pragma once

#include <cstdint>

namespace zelbo {

// Where a scrolled view of lines of character cells puts them in pixels. All
// positions are 64-bit: a tabbed line can be wider than 2^31 cells, and its
// pixels wider still.
struct TViewGeometry {
    std::int64_t CellWidth = 1;
    std::int64_t LineHeight = 1;
    // Blank pixels left of the first cell, as in an edit control.
    std::int64_t Margin = 0;
    // The line and the cell at the viewport's top left.
    std::uint64_t FirstLine = 0;
    std::uint64_t FirstCell = 0;

    // Viewport pixels of a cell's left edge and a line's top.
    std::int64_t Left(std::uint64_t cell) const;
    std::int64_t Top(std::uint64_t line) const;
    // Moves the view by lines (negative upwards), stopping at the first.
    void ScrollLines(std::int64_t lines);
    // The line at y, within [0, lineCount).
    std::uint64_t LineAt(std::int64_t y, std::uint64_t lineCount) const;
    // The cell boundary nearest to x, and the cell x is on (both at least 0).
    std::uint64_t BoundaryAt(std::int64_t x) const;
    std::uint64_t CellAt(std::int64_t x) const;
};

// The first position of a window of visible positions that starts at first
// and is moved as little as needed to hold position.
std::uint64_t ScrollToShow(std::uint64_t first, std::uint64_t visible, std::uint64_t position);

// Maps scroll positions [0, maximum] onto a scroll bar's int range: one bar
// step per position while that fits, else one per as many positions as make
// it fit. Both ends map to both ends.
class TScrollScale {
  public:
    explicit TScrollScale(std::uint64_t maximum = 0);

    std::uint64_t Maximum() const { return maximum_; }
    int BarMaximum() const { return barMaximum_; }
    int ToBar(std::uint64_t position) const;
    std::uint64_t FromBar(int value) const;
    // Bar steps for a span of positions, at least one.
    int BarSpan(std::uint64_t positions) const;

  private:
    std::uint64_t maximum_;
    std::uint64_t unit_;
    int barMaximum_;
};

} // namespace zelbo
