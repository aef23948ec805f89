/*
 * Works out a table's length and the offsets of its characters from its counts and intervals,
 * without building it. From turns a request into those numbers, and the other methods derive
 * everything from them. Length combines its parts with checked arithmetic, and Start relies on
 * that length fitting.
 */
#include "engine/TableLayout.h"

#include "engine/IntConversion.h"

#include <new>
#include <stdexcept>

namespace zelbo {

namespace {

std::uint64_t Positive(std::int32_t value) {
    if (value <= 0)
        throw std::invalid_argument("MakeTable: the request was not accepted");
    return static_cast<std::uint64_t>(value);
}

std::uint64_t Interval(bool on, const std::string& text) {
    return on ? Positive(StrToIntDef(text, 0)) : 0;
}

// Boundaries after the first of count items, one every `every` items.
std::uint64_t Boundaries(std::uint64_t count, std::uint64_t every) {
    // Needs count >= 1, since 0 would wrap. The last item has no boundary after it: 10 items every
    // 5 give 9 / 5 = 1.
    return every == 0 ? 0 : (count - 1) / every;
}

std::uint64_t Add(std::uint64_t a, std::uint64_t b) {
    std::uint64_t sum;
    if (__builtin_add_overflow(a, b, &sum))
        throw std::bad_alloc();
    return sum;
}

std::uint64_t Multiply(std::uint64_t a, std::uint64_t b) {
    std::uint64_t product;
    if (__builtin_mul_overflow(a, b, &product))
        throw std::bad_alloc();
    return product;
}

} // namespace

TTableLayout TTableLayout::From(const TTableRequest& request) {
    TTableLayout layout;
    layout.Rows = Positive(StrToIntDef(request.RowsText, 1));
    layout.Cols = Positive(StrToIntDef(request.ColsText, 1));
    layout.SpaceEvery = Interval(request.ColSpaceOn, request.ColSpaceText);
    layout.TabEvery = Interval(request.ColTabOn, request.ColTabText);
    layout.BlankLineEvery = Interval(request.RowBlankOn, request.RowBlankText);
    return layout;
}

std::uint64_t TTableLayout::SeparatorsPerLine() const {
    return Boundaries(Cols, SpaceEvery) + Boundaries(Cols, TabEvery);
}

std::uint64_t TTableLayout::BlankLines() const {
    return Boundaries(Rows, BlankLineEvery);
}

std::uint64_t TTableLayout::Length() const {
    return Length(2, false);
}

std::uint64_t TTableLayout::Length(std::uint64_t breakBytes, bool finalBreak) const {
    const std::uint64_t line = Add(Cols, SeparatorsPerLine());
    // Four rows of 10 with a blank every 5 and a blank line every 2 take 4 * 11 + 2 * (3 + 1) = 52
    // bytes with CR LF.
    const std::uint64_t breaks =
        Multiply(breakBytes, Add(Rows - 1 + (finalBreak ? 1 : 0), BlankLines()));
    return Add(Multiply(Rows, line), breaks);
}

std::uint64_t TTableLayout::UnitStart(std::uint64_t unit) const {
    if (unit == 0)
        return 0;
    // Separators just before this unit belong to it and are not counted: with a blank every 5,
    // unit 5 starts at 5 and unit 6 at 7.
    return unit + Boundaries(unit, SpaceEvery) + Boundaries(unit, TabEvery);
}

std::uint64_t TTableLayout::BlankLinesUpTo(std::uint64_t row) const {
    return BlankLineEvery == 0 ? 0 : row / BlankLineEvery;
}

// Only called for positions inside a table whose Length() fits, so no
// product here can overflow.
std::uint64_t TTableLayout::Start(std::uint64_t row, std::uint64_t unit,
                                  std::uint64_t breakBytes) const {
    const std::uint64_t stride = LineBytes() + breakBytes;
    if (unit != 0)
        return row * stride + breakBytes * BlankLinesUpTo(row) + UnitStart(unit);
    if (row == 0)
        return 0;
    // Unit 0 begins where the previous line ends, before this row's own break and blank line. With
    // 11-byte lines, CR LF and a blank line every 2 rows, row 2 starts at 13 + 11 = 24.
    return (row - 1) * stride + LineBytes() + breakBytes * BlankLinesUpTo(row - 1);
}

} // namespace zelbo
