/*
 * Converts between lines or cells and viewport pixels, and between scroll positions and scroll bar
 * values. Pixel lookups floor-divide to a signed step count and apply it to the first visible line
 * or cell, stopping at 0.
 */
#include "textmodel/ViewGeometry.h"

#include <algorithm>
#include <climits>

namespace zelbo {

namespace {

// Plain division truncates towards zero and would put pixel -1 in row 0; with b = 16 this gives
// -1.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0);
}

std::uint64_t Advance(std::uint64_t first, std::int64_t steps) {
    if (steps >= 0) {
        return first + static_cast<std::uint64_t>(steps);
    }
    const auto back = static_cast<std::uint64_t>(-steps);
    return first > back ? first - back : 0;
}

std::int64_t Distance(std::uint64_t from, std::uint64_t to) {
    return to >= from ? static_cast<std::int64_t>(to - from)
                      : -static_cast<std::int64_t>(from - to);
}

} // namespace

std::int64_t TViewGeometry::Left(std::uint64_t cell) const {
    return Margin + Distance(FirstCell, cell) * CellWidth;
}

std::int64_t TViewGeometry::Top(std::uint64_t line) const {
    return Distance(FirstLine, line) * LineHeight;
}

void TViewGeometry::ScrollLines(std::int64_t lines) {
    FirstLine = Advance(FirstLine, lines);
}

std::uint64_t TViewGeometry::LineAt(std::int64_t y, std::uint64_t lineCount) const {
    const std::uint64_t line = Advance(FirstLine, FloorDiv(y, LineHeight));
    return std::min(line, lineCount > 0 ? lineCount - 1 : 0);
}

std::uint64_t TViewGeometry::BoundaryAt(std::int64_t x) const {
    // Half a cell is added to round to the nearer edge: with CellWidth 8 and no margin, x = 3
    // gives step 0 and x = 4 step 1.
    return Advance(FirstCell, FloorDiv(x - Margin + CellWidth / 2, CellWidth));
}

std::uint64_t TViewGeometry::CellAt(std::int64_t x) const {
    return Advance(FirstCell, FloorDiv(x - Margin, CellWidth));
}

std::uint64_t ScrollToShow(std::uint64_t first, std::uint64_t visible, std::uint64_t position) {
    visible = std::max<std::uint64_t>(visible, 1);
    if (position < first) {
        return position;
    }
    // A window of 5 from 10 holds 10 to 14, so position 15 moves it to 11.
    if (position - first >= visible) {
        return position - visible + 1;
    }
    return first;
}

// Both divisions round up: a maximum of 5,000,000,000 gives unit 3 and bar maximum 1,666,666,667.
// unit_ must stay declared before barMaximum_, which is computed from it.
TScrollScale::TScrollScale(std::uint64_t maximum)
    : maximum_(maximum),
      unit_(std::max<std::uint64_t>(1, maximum / INT_MAX + (maximum % INT_MAX != 0 ? 1 : 0))),
      barMaximum_(static_cast<int>((maximum + unit_ - 1) / unit_)) {}

int TScrollScale::ToBar(std::uint64_t position) const {
    return static_cast<int>((std::min(position, maximum_) + unit_ - 1) / unit_);
}

std::uint64_t TScrollScale::FromBar(int value) const {
    const auto bar = static_cast<std::uint64_t>(std::clamp(value, 0, barMaximum_));
    // The last bar step can overshoot, to 5,000,000,001 for a maximum of 5,000,000,000, hence the
    // cut.
    return std::min(bar * unit_, maximum_);
}

int TScrollScale::BarSpan(std::uint64_t positions) const {
    return static_cast<int>(std::clamp<std::uint64_t>(positions / unit_, 1, INT_MAX));
}

} // namespace zelbo
