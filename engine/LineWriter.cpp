/*
 * Lays characters out with the blanks and tabs that fall between them. The constructor switches
 * off intervals that never apply and, where the vector path is allowed, BuildPattern turns the
 * repeating separators into 64-byte windows of masks and fill bytes. Write then picks a plain
 * copy, ExpandWindows or WritePortable; an empty masks_ sends it to the portable path.
 * ExpandWindows starts at window 0 on each call, so a call must begin at unit 0 or where the
 * pattern starts again.
 */
#include "engine/LineWriter.h"

#include "engine/CpuFeatures.h"
#include "engine/Separators.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <numeric>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ZELBO_LINE_WRITER_VECTOR 1
#endif

namespace zelbo {

namespace {

constexpr std::uint64_t kNever = std::numeric_limits<std::uint64_t>::max();
constexpr std::size_t kWindow = 64;
// Longer patterns have long groups, which plain copies already serve well.
constexpr std::uint64_t kMaxWindows = 128;

// The first multiple of every that is >= from (from >= 1), or kNever.
std::uint64_t NextMultiple(std::uint64_t from, std::uint64_t every) {
    // Rounds up: from 7 with every 3 gives 9 / 3 * 3 = 9, while from 6 stays at 6.
    return every == 0 ? kNever : (from + every - 1) / every * every;
}

#ifdef ZELBO_LINE_WRITER_VECTOR
// Fills `bytes` bytes of the pattern from its start: each window takes the
// next characters into its character bytes and its separators elsewhere.
// Loads may read up to 64 bytes past the characters used.
__attribute__((target("avx512f,avx512bw,avx512vbmi2,popcnt"))) char*
ExpandWindows(char* out, std::uint64_t bytes, const char* chars, const std::uint64_t* masks,
              const char* separators, std::size_t windows) {
    std::size_t w = 0;
    while (bytes >= kWindow) {
        const __m512i characters = _mm512_loadu_si512(chars);
        const __m512i fill = _mm512_loadu_si512(separators + kWindow * w);
        _mm512_storeu_si512(out, _mm512_mask_expand_epi8(fill, masks[w], characters));
        // The expand used one character per set bit, so chars moves on by that many and not by a
        // whole window.
        chars += _mm_popcnt_u64(masks[w]);
        out += kWindow;
        bytes -= kWindow;
        if (++w == windows)
            w = 0;
    }
    if (bytes > 0) {
        // bytes is 1 to 63 here, so the shift is defined. The masked store leaves what lies after
        // the end untouched.
        const __mmask64 keep = (std::uint64_t{1} << bytes) - 1;
        const __m512i characters = _mm512_loadu_si512(chars);
        const __m512i fill = _mm512_loadu_si512(separators + kWindow * w);
        _mm512_mask_storeu_epi8(out, keep, _mm512_mask_expand_epi8(fill, masks[w], characters));
        out += bytes;
    }
    return out;
}
#endif

} // namespace

std::uint64_t TLineWriter::Period(const TTableLayout& layout) {
    // An interval of Cols or more never falls inside a line.
    const std::uint64_t space = layout.SpaceEvery < layout.Cols ? layout.SpaceEvery : 0;
    const std::uint64_t tab = layout.TabEvery < layout.Cols ? layout.TabEvery : 0;
    // An lcm with 0 would be 0; the 1 keeps the period at one unit or more, since BatchUnits
    // divides by it.
    if (space == 0 || tab == 0)
        return std::max<std::uint64_t>({space, tab, 1});
    return std::lcm(space, tab); // both below 2^31
}

TLineWriter::TLineWriter(const TTableLayout& layout, bool allowVector)
    : layout_(layout), period_(Period(layout)), lineBytes_(layout.LineBytes()) {
    if (layout_.SpaceEvery >= layout_.Cols)
        layout_.SpaceEvery = 0;
    if (layout_.TabEvery >= layout_.Cols)
        layout_.TabEvery = 0;
    const bool separated = layout_.SpaceEvery != 0 || layout_.TabEvery != 0;
    if (allowVector && separated && CpuHasAvx512Vbmi2())
        BuildPattern();
}

void TLineWriter::BuildPattern() {
#ifdef ZELBO_LINE_WRITER_VECTOR
    // Each unit takes at least one byte and the gcd below is at most 64, so a longer period is
    // sure to need more than kMaxWindows. Testing it first saves building the pattern.
    if (period_ > kMaxWindows * kWindow)
        return;
    // One period: units 1 to period_, each its separators then its character
    // (marked 0).
    std::vector<char> pattern;
    for (std::uint64_t unit = 1; unit <= period_; ++unit) {
        if (layout_.SpaceEvery != 0 && unit % layout_.SpaceEvery == 0)
            pattern.push_back(kBlank);
        if (layout_.TabEvery != 0 && unit % layout_.TabEvery == 0)
            pattern.push_back(kTab);
        pattern.push_back(0);
    }
    // The fewest windows after which the pattern and the window edges meet again. With only
    // SpaceEvery = 3 the pattern is character, character, blank, character: 4 / gcd(4, 64) = 1
    // window, its mask 0xBBBBBBBBBBBBBBBB. A pattern of 3 bytes needs 3 windows.
    const std::size_t windows = pattern.size() / std::gcd(pattern.size(), kWindow);
    if (windows > kMaxWindows)
        return;
    masks_.assign(windows, 0);
    separators_.assign(windows * kWindow, 0);
    for (std::size_t i = 0; i < windows * kWindow; ++i) {
        const char byte = pattern[i % pattern.size()];
        separators_[i] = byte;
        if (byte == 0)
            masks_[i / kWindow] |= std::uint64_t{1} << (i % kWindow);
    }
#endif
}

// Unit 0 lies outside the pattern and is added on top of whole periods: with period 6 and room 20,
// a call from unit 0 takes 1 + 18 = 19 units and a later one 18. A room shorter than a period is
// used whole.
std::size_t TLineWriter::BatchUnits(std::uint64_t firstUnit, std::size_t room) const {
    if (period_ > room - (firstUnit == 0 ? 1 : 0))
        return room;
    if (firstUnit == 0)
        return 1 + (room - 1) / period_ * period_;
    return room / period_ * period_;
}

char* TLineWriter::Write(char* out, std::uint64_t firstUnit, std::size_t count,
                         const char* chars) const {
    if (layout_.SpaceEvery == 0 && layout_.TabEvery == 0) {
        std::memcpy(out, chars, count);
        return out + count;
    }
#ifdef ZELBO_LINE_WRITER_VECTOR
    if (UsesVector() && count > 0) {
        if (firstUnit == 0) {
            *out++ = *chars++;
            ++firstUnit;
            --count;
        }
        // Whole lines, the common case, skip the divisions.
        const std::uint64_t end = firstUnit + count;
        const std::uint64_t bytes = (end == layout_.Cols ? lineBytes_ : layout_.UnitStart(end)) -
                                    (firstUnit == 1 ? 1 : layout_.UnitStart(firstUnit));
        return ExpandWindows(out, bytes, chars, masks_.data(), separators_.data(), masks_.size());
    }
#endif
    return WritePortable(out, firstUnit, count, chars);
}

// State in locals: every char store could otherwise alias it and force
// reloads.
char* TLineWriter::WritePortable(char* out, std::uint64_t firstUnit, std::size_t count,
                                 const char* chars) const {
    const std::uint64_t space = layout_.SpaceEvery;
    const std::uint64_t tab = layout_.TabEvery;
    // No separator stands before unit 0, though 0 is a multiple of every interval.
    const std::uint64_t from = std::max<std::uint64_t>(firstUnit, 1);
    std::uint64_t nextSpace = NextMultiple(from, space);
    std::uint64_t nextTab = NextMultiple(from, tab);
    std::uint64_t unit = firstUnit;
    const std::uint64_t stop = firstUnit + count;
    while (unit < stop) {
        // The blank goes before the tab where both fall on one unit, the order BuildPattern lays
        // them down in; the two paths have to give the same bytes.
        if (unit == nextSpace) {
            *out++ = kBlank;
            nextSpace += space;
        }
        if (unit == nextTab) {
            *out++ = kTab;
            nextTab += tab;
        }
        // Both next positions now lie past unit, so run is at least 1 and the loop advances. With
        // only SpaceEvery = 3, abcdef from unit 0 is copied as abc, a blank, then def.
        const auto run = static_cast<std::size_t>(std::min({nextSpace, nextTab, stop}) - unit);
        std::memcpy(out, chars, run);
        out += run;
        chars += run;
        unit += run;
    }
    return out;
}

} // namespace zelbo
