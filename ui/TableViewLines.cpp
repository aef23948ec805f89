/*
 * Finds where lines start in a large text and converts between bytes and painted cells, with tabs
 * widening to the next stop. One pass when the index is built records the line starts, the widest
 * line and whether tabs occur; later lookups use those starts. The index holds a view of the text,
 * so the bytes must outlive it. The free functions work on a single line without its break, and
 * walk from tab to tab because a tab's width depends on what precedes it.
 */
#include "ui/TableViewLines.h"

#include "engine/LargeBlock.h"
#include "engine/MemoryBudget.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace zelbo {

namespace {

// The result is greater than cell, so a tab takes at least one cell. With stops every 8 cells, 3
// gives 8 and 8 gives 16.
std::size_t NextTabStop(std::size_t cell) {
    return (cell / kTabCells + 1) * kTabCells;
}

// The first tab in [pos, pos + within) of line. Searches stop where the
// caller's answer is known, so a long line costs only its visible part.
std::size_t FindTab(std::string_view line, std::size_t pos, std::size_t within) {
    const std::size_t found = line.substr(pos, within).find('\t');
    return found == std::string_view::npos ? found : pos + found;
}

} // namespace

TLineIndex::TLineIndex() : TLineIndex(std::string_view("", 0)) {}

TLineIndex::TLineIndex(std::string_view text) : text_(text) {
    // The largest start that can be stored is the text's size, after a final line feed. Smaller
    // texts therefore fit in 32-bit starts, which halves the index.
    wide_ = text.size() >= std::numeric_limits<std::uint32_t>::max();
    if (wide_) {
        Scan(starts64_);
    } else {
        Scan(starts32_);
    }
}

template <class TStarts> void TLineIndex::Scan(TStarts& starts) {
    using TOffset = typename TStarts::value_type;
    const char* p = text_.data();
    const std::size_t n = text_.size();

    // Tables have lines of one length, so the first line predicts the count;
    // reserving only costs address space, not resident memory, until used.
    const void* firstBreak = std::memchr(p, '\n', n);
    // The length includes the line feed; without one it is n + 1, so the quotient below is 0 and
    // one line is predicted. It is at least 1, so the division is valid.
    const std::size_t firstLength =
        firstBreak ? static_cast<const char*>(firstBreak) - p + 1 : n + 1;
    // The index of a table of very short lines can outgrow the text itself.
    RequireMemory((n / firstLength + 1) * sizeof(TOffset));
    // Reserves twice the prediction plus some slack, capped by the count possible when each break
    // takes two bytes. For n = 1000 and a first line of 100 bytes, this is min(36, 502) = 36.
    // Lines ended by a bare line feed can exceed the cap, and the vector then grows.
    starts.reserve(std::min(n / firstLength * 2 + 16, n / 2 + 2));
    starts.push_back(0);

    std::size_t segmentStart = 0; // first byte after the line start or the last tab
    std::size_t cells = 0;        // cells before segmentStart on the current line
    std::size_t maxCells = 0;
    bool hasTabs = false;

    // Must be called for tabs and line feeds in ascending order, as it carries the current line's
    // width along. For "ab\tcd\r\n", the tab sets cells to 8 and segmentStart to 3; the line feed
    // at 6 drops the carriage return and gives 8 + (5 - 3) = 10 cells.
    auto onByte = [&](std::size_t pos) {
        if (p[pos] == '\t') {
            hasTabs = true;
            cells = NextTabStop(cells + (pos - segmentStart));
        } else {
            std::size_t end = pos;
            if (end > segmentStart && p[end - 1] == '\r') {
                --end;
            }
            maxCells = std::max(maxCells, cells + (end - segmentStart));
            starts.push_back(static_cast<TOffset>(pos + 1));
            cells = 0;
        }
        segmentStart = pos + 1;
    };

    std::size_t i = 0;
#ifdef __SSE2__
    // Sixty-four bytes per step. Steps without a tab, nearly all of them,
    // take a lean path that only records line starts and lengths.
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i tab = _mm_set1_epi8('\t');
    // Returns a mask in which bit b is set when the byte at position at + b equals the wanted one,
    // so the lowest set bit is the earliest match.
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
        std::uint64_t breaks = maskOf(i, lf);
        const std::uint64_t tabs = maskOf(i, tab);
        if (tabs != 0) {
            // Tabs and breaks are merged to be visited in text order, since a break resets the
            // width that a tab builds on.
            std::uint64_t both = breaks | tabs;
            while (both != 0) {
                onByte(i + static_cast<std::size_t>(__builtin_ctzll(both)));
                both &= both - 1;
            }
            continue;
        }
        while (breaks != 0) {
            const std::size_t pos = i + static_cast<std::size_t>(__builtin_ctzll(breaks));
            breaks &= breaks - 1;
            // Same rule as in onByte. The byte before pos may lie in the previous step, so a CR LF
            // split across two steps is still recognised; cells may likewise carry over from an
            // earlier tab.
            const std::size_t end = pos - (pos > segmentStart && p[pos - 1] == '\r' ? 1 : 0);
            maxCells = std::max(maxCells, cells + (end - segmentStart));
            starts.push_back(static_cast<TOffset>(pos + 1));
            cells = 0;
            segmentStart = pos + 1;
        }
    }
#endif
    // Handles the last bytes that do not fill a step, or the whole text without SSE2.
    for (; i < n; ++i) {
        if (p[i] == '\n' || p[i] == '\t') {
            onByte(i);
        }
    }
    // The last line has no line feed to close it, so its width is added here.
    maxCells_ = std::max(maxCells, cells + (n - segmentStart));
    hasTabs_ = hasTabs;
}

std::string_view TLineIndex::Line(std::size_t line) const {
    const std::size_t start = Start(line);
    std::size_t end = text_.size();
    if (line + 1 < Count()) {
        end = Start(line + 1) - 1;
        if (end > start && text_[end - 1] == '\r') {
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

std::size_t CellOfColumn(std::string_view line, std::size_t column) {
    column = std::min(column, line.size());
    std::size_t cells = 0;
    std::size_t pos = 0;
    while (pos < column) {
        const std::size_t tab = FindTab(line, pos, column - pos);
        if (tab == std::string_view::npos) {
            return cells + (column - pos);
        }
        cells = NextTabStop(cells + (tab - pos));
        pos = tab + 1;
    }
    return cells;
}

std::size_t ColumnAtCell(std::string_view line, std::size_t cell) {
    std::size_t cells = 0;
    std::size_t pos = 0;
    while (pos < line.size()) {
        // cell is not below cells here, because the loop goes on only once cell has reached the
        // tab's end; the subtraction cannot wrap.
        const std::size_t tab = FindTab(line, pos, cell - cells);
        const std::size_t plainEnd = tab == std::string_view::npos ? line.size() : tab;
        if (cell <= cells + (plainEnd - pos)) {
            return pos + (cell - cells);
        }
        if (tab == std::string_view::npos) {
            break;
        }
        const std::size_t tabStart = cells + (plainEnd - pos);
        const std::size_t tabEnd = NextTabStop(tabStart);
        if (cell < tabEnd) {
            // Inside a tab the nearer edge wins, and a tie goes to its left. In "ab\tc" the tab
            // covers cells 2 to 8, so cell 5 gives column 2 and cell 6 gives column 3.
            return cell - tabStart <= (tabEnd - tabStart) / 2 ? tab : tab + 1;
        }
        cells = tabEnd;
        pos = tab + 1;
    }
    return line.size();
}

void ExpandCells(std::string_view line, std::size_t firstCell, std::size_t count,
                 std::string& out) {
    out.clear();
    // Limits the end instead of letting the sum wrap, so a huge count means up to the line's end.
    const std::size_t lastCell = count > std::numeric_limits<std::size_t>::max() - firstCell
                                     ? std::numeric_limits<std::size_t>::max()
                                     : firstCell + count;
    std::size_t cells = 0;
    std::size_t pos = 0;
    while (pos < line.size() && cells < lastCell) {
        const std::size_t tab = FindTab(line, pos, lastCell - cells);
        const std::size_t plainEnd = tab == std::string_view::npos ? line.size() : tab;
        const std::size_t segmentEnd = cells + (plainEnd - pos);
        // Text left of firstCell is walked but not copied, since it decides where later tabs end.
        // For "ab\tc" from cell 1 with count 8, the output is "b", six spaces and "c".
        if (segmentEnd > firstCell) {
            const std::size_t from = std::max(cells, firstCell);
            const std::size_t to = std::min(segmentEnd, lastCell);
            out.append(line.data() + pos + (from - cells), to - from);
        }
        if (tab == std::string_view::npos) {
            break;
        }
        const std::size_t tabEnd = NextTabStop(segmentEnd);
        if (tabEnd > firstCell && segmentEnd < lastCell) {
            // A tab cut by either edge of the window yields only its visible cells as spaces.
            out.append(std::min(tabEnd, lastCell) - std::max(segmentEnd, firstCell), ' ');
        }
        cells = tabEnd;
        pos = tab + 1;
    }
}

// Widens from index in both directions while the bytes stay on the same side of the separator
// test, so a run is either all separators or free of them. index must be inside the text, as its
// byte is read first.
std::pair<std::size_t, std::size_t> RunAround(std::string_view text, std::size_t index) {
    const bool separator = IsGroupSeparator(text[index]);
    std::size_t from = index;
    while (from > 0 && IsGroupSeparator(text[from - 1]) == separator) {
        --from;
    }
    std::size_t to = index + 1;
    while (to < text.size() && IsGroupSeparator(text[to]) == separator) {
        ++to;
    }
    return {from, to};
}

} // namespace zelbo
