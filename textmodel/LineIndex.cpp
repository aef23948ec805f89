/*
 * Finds the line starts of a text, the width of its widest line in cells and, for a tabbed text,
 * the cell reached at regular byte offsets. The constructor picks 32-bit or 64-bit starts by the
 * text's size and runs Scan once; the lookups then read what it left. Offsets become lines by
 * binary search, while cell lookups first fetch a mark inside the line, so that the walk over its
 * bytes can begin there. Line numbers are not checked and must be below Count().
 */
#include "textmodel/LineIndex.h"

#include "engine/Separators.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace zelbo {

namespace {

// A stored start can equal textSize, when the text ends with a line feed, so the size itself must
// fit in 32 bits too.
bool Wide(std::size_t textSize) {
    return textSize >= std::numeric_limits<std::uint32_t>::max();
}

constexpr std::size_t kMarkMask = TLineIndex::kMarkSpacing - 1;
static_assert((TLineIndex::kMarkSpacing & kMarkMask) == 0 && TLineIndex::kMarkSpacing % 64 == 0,
              "marks fall on scan steps");

} // namespace

// The view is empty but its pointer is not null, since Scan hands it to memchr, which must not get
// null even for zero bytes.
TLineIndex::TLineIndex() : TLineIndex(std::string_view("", 0)) {}

TLineIndex::TLineIndex(std::string_view text) : text_(text) {
    wide_ = Wide(text.size());
    if (wide_) {
        Scan(starts64_);
    } else {
        Scan(starts32_);
    }
}

// Counts marks as if the text had tabs: 1,000,000 bytes in 10,000 lines take 40,000 bytes of
// 32-bit starts and 245 marks of 8 bytes, 41,960 together.
std::size_t TLineIndex::MemoryFor(std::size_t textSize, std::size_t lines) {
    const std::size_t start = Wide(textSize) ? sizeof(std::uint64_t) : sizeof(std::uint32_t);
    return lines * start + (textSize / kMarkSpacing + 1) * sizeof(std::uint64_t);
}

std::uint64_t TLineIndex::MemoryForTable(const TTableLayout& layout) {
    const std::uint64_t table = layout.Length();
    const std::uint64_t lines = layout.Rows + layout.BlankLines();
    // The view indexes only texts it accepts, which fit in size_t.
    if (table > std::numeric_limits<std::size_t>::max() / 2 ||
        lines > std::numeric_limits<std::size_t>::max() / sizeof(std::uint64_t))
        throw std::bad_alloc();
    return MemoryFor(static_cast<std::size_t>(table), static_cast<std::size_t>(lines));
}

template <class TStarts> void TLineIndex::Scan(TStarts& starts) {
    using TOffset = typename TStarts::value_type;
    const char* p = text_.data();
    const std::size_t n = text_.size();

    // Tables have lines of one length, so the first line predicts the count;
    // reserving only costs address space, not resident memory, until used.
    const void* firstBreak = std::memchr(p, kLineFeed, n);
    const std::size_t firstLength =
        firstBreak ? static_cast<const char*>(firstBreak) - p + 1 : n + 1;
    // Twice the predicted count leaves room for shorter lines later: 1,000 bytes with a first line
    // of 10 reserve min(216, 502) = 216. Beyond that the vector grows.
    starts.reserve(std::min(n / firstLength * 2 + 16, n / 2 + 2));
    starts.push_back(0);
    marks_.reserve(n / kMarkSpacing + 1);

    std::size_t segmentStart = 0; // first byte after the line start or the last tab
    std::size_t cells = 0;        // cells before segmentStart on the current line
    std::size_t maxCells = 0;
    bool hasTabs = false;

    // Must run before the byte at pos is applied, so that marks_[k] holds the cell where that byte
    // begins.
    auto mark = [&](std::size_t pos) { marks_.push_back(cells + (pos - segmentStart)); };
    auto onByte = [&](std::size_t pos) {
        if (p[pos] == kTab) {
            hasTabs = true;
            cells = NextTabStop(cells + (pos - segmentStart));
        } else {
            std::size_t end = pos;
            // The first test keeps a line feed at offset 0 from reading before the text.
            if (end > segmentStart && p[end - 1] == kCarriageReturn) {
                --end;
            }
            maxCells = std::max(maxCells, cells + (end - segmentStart));
            starts.push_back(static_cast<TOffset>(pos + 1));
            cells = 0;
        }
        segmentStart = pos + 1;
    };

    // A step of tabs without a line break whose tabs stand fewer than
    // kTabCells bytes apart: after the first, each tab ends one stop later,
    // so the step costs no walk from tab to tab. False, with nothing done,
    // for a step with wider gaps.
    auto tabsAlone = [&](std::size_t at, std::uint64_t tabs) {
        const int first = std::countr_zero(tabs);
        const int last = 63 - std::countl_zero(tabs);
        // Bits strictly between the first and last tab: tabs at 3 and 10 give bits 4 to 9. Single
        // or neighbouring tabs are split off, as the shift would otherwise be by 64 or more.
        const std::uint64_t between =
            last - first > 1 ? (~std::uint64_t{0} >> (64 - (last - first - 1))) << (first + 1) : 0;
        const std::uint64_t plain = ~tabs & between;
        std::uint64_t wideGap = plain;
        // A bit survives where kTabCells bytes in a row are not tabs; such a gap would push the
        // next tab beyond the following stop.
        for (std::size_t k = 1; k < kTabCells; ++k) {
            wideGap &= plain >> k;
        }
        if (wideGap != 0) {
            return false;
        }
        hasTabs = true;
        cells = NextTabStop(cells + (at + static_cast<std::size_t>(first) - segmentStart)) +
                kTabCells * static_cast<std::size_t>(std::popcount(tabs) - 1);
        segmentStart = at + static_cast<std::size_t>(last) + 1;
        return true;
    };

    std::size_t i = 0;
#ifdef __SSE2__
    // Sixty-four bytes per step. Steps without a tab, nearly all of them,
    // take a lean path that only records line starts and lengths.
    const __m128i lf = _mm_set1_epi8(kLineFeed);
    const __m128i tab = _mm_set1_epi8(kTab);
    auto maskOf = [p](std::size_t at, __m128i byte) {
        std::uint64_t mask = 0;
        for (int k = 0; k < 4; ++k) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at + 16 * k));
            mask |= static_cast<std::uint64_t>(
                        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, byte))))
                    << (16 * k);
        }
        return mask;
    };
    for (; i + 64 <= n; i += 64) {
        if ((i & kMarkMask) == 0) {
            mark(i);
        }
        std::uint64_t breaks = maskOf(i, lf);
        const std::uint64_t tabs = maskOf(i, tab);
        if (tabs != 0 && breaks == 0 && tabsAlone(i, tabs)) {
            continue;
        }
        if (tabs != 0) {
            // Tabs and breaks must be taken together in text order, since a break resets the cells
            // a later tab counts from.
            std::uint64_t both = breaks | tabs;
            while (both != 0) {
                onByte(i + static_cast<std::size_t>(std::countr_zero(both)));
                both &= both - 1;
            }
            continue;
        }
        while (breaks != 0) {
            const std::size_t pos = i + static_cast<std::size_t>(std::countr_zero(breaks));
            breaks &= breaks - 1;
            const std::size_t end =
                pos - (pos > segmentStart && p[pos - 1] == kCarriageReturn ? 1 : 0);
            maxCells = std::max(maxCells, cells + (end - segmentStart));
            starts.push_back(static_cast<TOffset>(pos + 1));
            cells = 0;
            segmentStart = pos + 1;
        }
    }
#endif
    for (; i < n; ++i) {
        if ((i & kMarkMask) == 0) {
            mark(i);
        }
        if (p[i] == kLineFeed || p[i] == kTab) {
            onByte(i);
        }
    }
    // Both loops stop before n, so a mark that falls on the very end is added here.
    if ((n & kMarkMask) == 0) {
        mark(n);
    }
    maxCells_ = std::max(maxCells, cells + (n - segmentStart));
    if (!hasTabs) {
        marks_.clear();
        marks_.shrink_to_fit();
    }
}

std::string_view TLineIndex::Line(std::size_t line) const {
    const std::size_t start = Start(line);
    std::size_t end = text_.size();
    if (line + 1 < Count()) {
        end = Start(line + 1) - 1;
        if (end > start && text_[end - 1] == kCarriageReturn) {
            --end;
        }
    }
    return text_.substr(start, end - start);
}

std::size_t TLineIndex::LineOf(std::size_t offset) const {
    auto find = [offset](const auto& starts) {
        const auto it = std::upper_bound(starts.begin(), starts.end(), offset);
        return static_cast<std::size_t>(it - starts.begin()) - 1;
    };
    return wide_ ? find(starts64_) : find(starts32_);
}

std::size_t TLineIndex::CellOf(std::size_t line, std::size_t column) const {
    const std::string_view bytes = Line(line);
    column = std::min(column, bytes.size());
    return CellOfColumn(bytes, column, MarkBeforeColumn(line, column));
}

std::size_t TLineIndex::ColumnAt(std::size_t line, std::size_t cell) const {
    return ColumnAtCell(Line(line), cell, MarkBeforeCell(line, cell));
}

void TLineIndex::Expand(std::size_t line, std::size_t firstCell, std::size_t count,
                        std::string& out) const {
    ExpandCells(Line(line), firstCell, count, out, MarkBeforeCell(line, firstCell));
}

TCellMark TLineIndex::MarkBeforeColumn(std::size_t line, std::size_t column) const {
    if (marks_.empty()) {
        return {};
    }
    const std::size_t start = Start(line);
    const std::size_t k = std::min((start + column) / kMarkSpacing, marks_.size() - 1);
    // The mark lies in an earlier line, whose cells say nothing about this one. For a line
    // starting at 5,000, column 1,000 finds the mark at 4,096 and drops it; column 4,000 uses the
    // one at 8,192.
    if (k * kMarkSpacing < start) {
        return {};
    }
    return {k * kMarkSpacing - start, marks_[k]};
}

TCellMark TLineIndex::MarkBeforeCell(std::size_t line, std::size_t cell) const {
    if (marks_.empty()) {
        return {};
    }
    // The marks inside the line; their cells grow with their columns.
    const std::size_t start = Start(line);
    // Rounds up to the first mark at or after the line's start, while last rounds down from its
    // end: a line from 5,000 to 15,000 has marks 2 and 3, one from 5,000 to 8,000 has none.
    const std::size_t first = (start + kMarkSpacing - 1) / kMarkSpacing;
    const std::size_t last =
        std::min((start + Line(line).size()) / kMarkSpacing, marks_.size() - 1);
    if (first > last) {
        return {};
    }
    const auto begin = marks_.begin() + static_cast<std::ptrdiff_t>(first);
    const auto end = marks_.begin() + static_cast<std::ptrdiff_t>(last + 1);
    const auto after = std::upper_bound(begin, end, cell);
    if (after == begin) {
        return {};
    }
    const std::size_t k = first + static_cast<std::size_t>(after - begin) - 1;
    return {k * kMarkSpacing - start, marks_[k]};
}

} // namespace zelbo
