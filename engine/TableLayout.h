#pragma once

#include "engine/TableRequest.h"

#include <cstdint>

namespace zelbo {

// The numbers of a request as MakeTable reads them; an interval of 0 means
// that separator is off. A separator stands before position p > 1 when
// (p - 1) is a multiple of its interval.
//
// A unit is one drawn character with the blank and tab that stand before it;
// units and rows count from 0 here.
struct TTableLayout {
    std::uint64_t Rows = 1;
    std::uint64_t Cols = 1;
    std::uint64_t SpaceEvery = 0;
    std::uint64_t TabEvery = 0;
    std::uint64_t BlankLineEvery = 0;

    // Converts the request the way generation does, which is looser than
    // ReadTableJob: Rows or Cols text that does not convert yields 1 (the
    // generation default, so "abc" rows make one line), while ReadTableJob
    // reads such text as -1 and rejects it. Only what generation cannot serve
    // throws std::invalid_argument: Rows, Cols or the interval of a switch
    // that is on converting to a number <= 0 (an interval that does not
    // convert counts as 0). The front ends read their requests with
    // ReadTableJob; this is for callers that give a request of their own. An
    // empty pool is MakeTable's refusal.
    static TTableLayout From(const TTableRequest& request);

    // Separators within one line and blank lines in the whole table.
    std::uint64_t SeparatorsPerLine() const;
    std::uint64_t BlankLines() const;
    // The exact byte length with CR LF line breaks and none after the last
    // line; throws std::bad_alloc when it exceeds 64 bits.
    std::uint64_t Length() const;
    // The same for line breaks of breakBytes bytes, with one more break after
    // the last line when finalBreak.
    std::uint64_t Length(std::uint64_t breakBytes, bool finalBreak) const;

    // Bytes of one line, without its line break.
    std::uint64_t LineBytes() const { return UnitStart(Cols); }
    // Where unit `unit` of a line begins (its separators included); Cols
    // gives the end of the line.
    std::uint64_t UnitStart(std::uint64_t unit) const;
    // Where the bytes of unit `unit` of row `row` begin in the table, the line
    // break and blank line before a line's first unit included.
    std::uint64_t Start(std::uint64_t row, std::uint64_t unit, std::uint64_t breakBytes) const;
    // Blank lines before rows 1 to row.
    std::uint64_t BlankLinesUpTo(std::uint64_t row) const;
};

} // namespace zelbo
