/*
 * Checks the text MakeTable produces, from small tables spelled out byte by byte to tables of
 * several chunks. A scripted source makes the expected text predictable, and ReferenceTable
 * supplies it where it is too long to write down. Sources with a fixed seed show that thread count
 * and platform leave the bytes unchanged, and a freely seeded one is tested statistically. The
 * last tests cover the largest lengths and the requests that must fail.
 */
#include "tests/engine/ScriptedSource.h"
#include "tests/engine/TableFixtures.h"

#include "engine/MakeTable.h"
#include "engine/RandomSource.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zelbo {
namespace {

// The scripted source hands out pool indexes in order and starts over at the end of the pool, so
// Text can be worked out by hand: 15 characters from ten digits run 0 to 9 and then 0 to 4.
struct TLayoutCase {
    const char* Name;
    std::string Pool;
    int Cols;
    int Rows;
    int Space; // 0: off
    int Tab;
    int BlankLine;
    std::string Text;
};

void PrintTo(const TLayoutCase& c, std::ostream* os) {
    *os << c.Name;
}

class MakeTableLayoutTest : public testing::TestWithParam<TLayoutCase> {};

// Besides the bytes, this checks that TableLength predicts the size, that a table reseeds once,
// and that each character costs exactly one draw. Separators cost none: 5 columns by 3 rows is 15
// draws.
TEST_P(MakeTableLayoutTest, WritesTheExactBytes) {
    const TLayoutCase& c = GetParam();
    const TTableRequest request = RequestFor(c.Cols, c.Rows, c.Space, c.Tab, c.BlankLine);
    TScriptedSource source;
    const TTableText text = MakeTable(request, c.Pool, source);
    EXPECT_EQ(text.View(), c.Text);
    EXPECT_EQ(TableLength(request), c.Text.size());
    EXPECT_EQ(source.Reseeds, 1);
    EXPECT_EQ(source.Draws, static_cast<std::uint64_t>(c.Cols) * c.Rows);
}

const std::string kDigits = "0123456789";

// Separators stand only between characters and between lines, never after the last one. So an
// interval equal to the count adds nothing: 3 columns with a blank every 3 stay 012. Where a blank
// and a tab meet, the blank comes first.
INSTANTIATE_TEST_SUITE_P(
    Cases, MakeTableLayoutTest,
    testing::Values(
        TLayoutCase{"BlanksEveryTwo", kDigits, 5, 3, 2, 0, 0, "01 23 4\r\n56 78 9\r\n01 23 4"},
        TLayoutCase{"OneLineHasNoLineBreak", kDigits, 4, 1, 0, 0, 0, "0123"},
        TLayoutCase{"BlockOfTwoLines", kDigits, 2, 5, 0, 0, 2,
                    "01\r\n23\r\n\r\n45\r\n67\r\n\r\n89"},
        TLayoutCase{"BlankThenTabAtTheSameBoundary", kDigits, 7, 1, 3, 3, 0, "012 \t345 \t6"},
        TLayoutCase{"BlankAndTabAtTheirOwnBoundaries", kDigits, 7, 1, 2, 3, 0, "01 2\t3 45 \t6"},
        TLayoutCase{"TabsAlone", kDigits, 5, 2, 0, 2, 0, "01\t23\t4\r\n56\t78\t9"},
        TLayoutCase{"IntervalLargerThanTheCount", kDigits, 5, 2, 10, 10, 10, "01234\r\n56789"},
        TLayoutCase{"IntervalEqualToTheCount", kDigits, 3, 3, 3, 0, 3, "012\r\n345\r\n678"},
        TLayoutCase{"BlankEveryCharacter", kDigits, 3, 1, 1, 0, 0, "0 1 2"},
        TLayoutCase{"TabEveryCharacter", kDigits, 3, 1, 0, 1, 0, "0\t1\t2"},
        TLayoutCase{"BlankLineEveryLine", kDigits, 1, 3, 0, 0, 1, "0\r\n\r\n1\r\n\r\n2"},
        TLayoutCase{"SingleCharacterPool", "x", 4, 2, 2, 0, 0, "xx xx\r\nxx xx"}),
    [](const testing::TestParamInfo<TLayoutCase>& info) { return std::string(info.param.Name); });

TEST(MakeTableTest, IntervalsOfSwitchesOffAreNotRead) {
    TTableRequest request = RequestFor(3, 2, 0, 0, 0);
    // Zero would be an invalid interval if these switches were on.
    request.ColSpaceText = request.ColTabText = request.RowBlankText = "0";
    TScriptedSource source;
    EXPECT_EQ(MakeTable(request, "ab", source).View(), "aba\r\nbab");
}

// Generation reads Rows and Cols text that does not convert as 1, unlike
// CheckRequest (which rejects it first); only numbers <= 0 are refused.
TEST(MakeTableTest, CountsThatDoNotConvertFallBackToOne) {
    // In the last row neither text converts, not even 1,000 with its comma, so the table is a
    // single character.
    struct {
        const char* Rows;
        const char* Cols;
        const char* Text;
    } cases[] = {
        {"abc", "3", "012"},
        {"2", "abc", "0\r\n1"},
        {"", "1,000", "0"},
    };
    for (const auto& c : cases) {
        TTableRequest request = RequestFor(1, 1, 0, 0, 0);
        request.RowsText = c.Rows;
        request.ColsText = c.Cols;
        TScriptedSource source;
        EXPECT_EQ(MakeTable(request, kDigits, source).View(), c.Text)
            << "rows " << c.Rows << " cols " << c.Cols;
    }
}

// Short and long runs, scratch refills and direct draws all keep the draw
// order and the exact length.
TEST(MakeTableTest, MatchesTheRulesOverRandomRequests) {
    // A constant seed repeats the same requests on each run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937 generator(12345);
    const auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(generator);
    };
    const std::string pool = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopq";
    for (int i = 0; i < 300; ++i) {
        // About a quarter of the tables get lines of thousands of characters; the rest stay at 120
        // or fewer, where line ends and separators dominate.
        const int cols = pick(0, 3) == 0 ? pick(4000, 20000) : pick(1, 120);
        const int rows = pick(1, 40);
        // One table in three has no blanks; the same odds apply to tabs, and half have no blank
        // lines, so combinations with a separator missing come up often.
        const int space = pick(0, 2) == 0 ? 0 : pick(1, 12);
        const int tab = pick(0, 2) == 0 ? 0 : pick(1, 12);
        const int blankLine = pick(0, 1) == 0 ? 0 : pick(1, 6);
        // Prefixes of varying length also try a pool of one character and sizes that are not
        // powers of two.
        const std::string used = pool.substr(0, static_cast<std::size_t>(pick(1, 52)));
        const TTableRequest request = RequestFor(cols, rows, space, tab, blankLine);
        SCOPED_TRACE(testing::Message() << cols << "x" << rows << " space " << space << " tab "
                                        << tab << " blank line " << blankLine);
        TScriptedSource source;
        const TTableText text = MakeTable(request, used, source);
        ASSERT_EQ(text.View(), ReferenceTable(used, cols, rows, space, tab, blankLine));
        ASSERT_EQ(TableLength(request), text.Size());
        ASSERT_EQ(source.Draws, static_cast<std::uint64_t>(cols) * rows);
    }
}

// Tables of several chunks, each large enough for more than one thread.
const TTableRequest kMultiChunkRequests[] = {
    RequestFor(100, 21000, 0, 0, 0),
    RequestFor(7, 300000, 2, 3, 3),
    RequestFor(1100000, 2, 5, 7, 1),
};

const std::string kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// The same source object serves each call, so the comparison also relies on a fixed-seed source
// starting over when a table is begun. The single-threaded table is made first and is the measure
// for the others.
TEST(MakeTableTest, OneThreadAndManyMakeTheSameBytesUnderAFixedSeed) {
    TRandomSource::TSeed seed;
    seed.fill(0xC3);
    TRandomSource random = TRandomSource::WithFixedSeedForTesting(seed);
    for (const TTableRequest& request : kMultiChunkRequests) {
        SCOPED_TRACE(testing::Message() << request.ColsText << "x" << request.RowsText);
        const TTableText alone = MakeTable(request, kLetters, random, 1);
        for (unsigned threads : {2u, 3u, 8u, 0u})
            ASSERT_EQ(MakeTable(request, kLetters, random, threads).View(), alone.View())
                << threads << " threads";
    }
}

// FNV-1a, 64 bits: a fingerprint of a table too long to write out here.
std::uint64_t Fingerprint(std::string_view bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    // The cast matters because char is signed on some platforms: a negative value would be
    // sign-extended and change the upper bits of the hash.
    for (const char c : bytes)
        hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
    return hash;
}

// Known answers under one fixed seed. Every build runs this, so Linux and
// Windows (under wine), x86-64 and Arm, must all make these very bytes: the
// keystream, the uniform map and the chunk split are the same code on each.
TEST(MakeTableTest, FixedSeedMakesTheSameBytesOnEverySystem) {
    TRandomSource::TSeed seed;
    // The bytes run 1, 8, 15 and so on, modulo 256, so they differ from one another and a mix-up
    // in their order would show.
    for (std::size_t i = 0; i < seed.size(); ++i)
        seed[i] = static_cast<std::uint8_t>(i * 7 + 1);
    TRandomSource random = TRandomSource::WithFixedSeedForTesting(seed);
    EXPECT_EQ(MakeTable(RequestFor(12, 3, 4, 0, 2), kLetters, random, 1).View(),
              "KYDk JQjd WjQk\r\ngplD nWvU QJlu\r\n\r\ndJTu Ukgk eCGi");
    const TTableText large = MakeTable(RequestFor(7, 300000, 2, 3, 3), kLetters, random);
    EXPECT_EQ(large.View().size(), 4399996u);
    EXPECT_EQ(Fingerprint(large.View()), 18348933720462457554ULL);
}

// A scripted source has just one order of draws, so the chunks must consume it in table order even
// when the table is large enough for several threads.
TEST(MakeTableTest, ScriptedSourceIsDrawnInTableOrderOverManyChunks) {
    for (const TTableRequest& request : kMultiChunkRequests) {
        SCOPED_TRACE(testing::Message() << request.ColsText << "x" << request.RowsText);
        const int cols = std::stoi(request.ColsText);
        const int rows = std::stoi(request.RowsText);
        TScriptedSource source;
        const TTableText text = MakeTable(request, kLetters, source);
        // ReferenceTable takes 0 for a separator that is off, so the text of an interval is
        // converted only when its switch is on.
        ASSERT_EQ(text.View(),
                  ReferenceTable(kLetters, cols, rows,
                                 request.ColSpaceOn ? std::stoi(request.ColSpaceText) : 0,
                                 request.ColTabOn ? std::stoi(request.ColTabText) : 0,
                                 request.RowBlankOn ? std::stoi(request.RowBlankText) : 0));
        EXPECT_EQ(source.Reseeds, 1);
        EXPECT_EQ(source.Draws, static_cast<std::uint64_t>(cols) * rows);
    }
}

// Characters even over the whole table, and the characters at the same
// place of different chunks independent of each other: chunks that shared
// keystream would repeat one another.
TEST(MakeTableTest, CharactersOfAManyChunkTableLookEvenAndChunksIndependent) {
    TRandomSource random;
    constexpr int kCols = 1'000'000;
    constexpr int kRows = 4;
    const TTableText text = MakeTable(RequestFor(kCols, kRows, 0, 0, 0), kDigits, random);
    std::vector<std::string_view> lines;
    // The step is two more than the line length to pass over the line break. The last line has no
    // break, but its view still ends inside the text.
    for (int r = 0; r < kRows; ++r)
        lines.push_back(text.View().substr(static_cast<std::size_t>(r) * (kCols + 2), kCols));
    // One counter for each digit, and one for each pair of digits standing above one another.
    std::vector<double> singles(10), across(100);
    for (std::string_view line : lines) {
        for (char c : line)
            ++singles[static_cast<std::size_t>(c - '0')];
    }
    // Piece 0 of line 0 against piece 0 of line 1, and so on.
    for (int r = 0; r + 1 < kRows; ++r) {
        // The pair is used as a two-digit index: a 3 above a 7 counts in cell 37. A line of a
        // million characters spans more than one chunk, so equal places in neighbouring lines
        // belong to different chunks.
        for (int i = 0; i < kCols; ++i)
            ++across[static_cast<std::size_t>((lines[r][i] - '0') * 10 + (lines[r + 1][i] - '0'))];
    }
    // The sum of squared deviations over the expected count, which stays near the degrees of
    // freedom when the hits are even.
    const auto chiSquare = [](const std::vector<double>& hits, double expected) {
        double sum = 0;
        for (double h : hits)
            sum += (h - expected) * (h - expected) / expected;
        return sum;
    };
    // Far beyond the 99.99% quantiles (33.7 for 9 and 157 for 99 degrees of freedom).
    EXPECT_LT(chiSquare(singles, kCols * kRows / 10.0), 45.0);
    // Three pairs of neighbouring lines give 3000000 pairs, so each of the 100 cells expects
    // 30000.
    EXPECT_LT(chiSquare(across, kCols * (kRows - 1) / 100.0), 190.0);
}

// The expected lengths are worked out in 128 bits, so an overflow in 64 bits cannot hide in the
// test's own arithmetic. The keyword keeps pedantic builds from warning about the non-standard
// type.
__extension__ using TWide = unsigned __int128;

// In the second case each gap within a line holds a blank and a tab, and each gap between lines
// two breaks of two bytes. That comes to about three times the square of the maximum, too much for
// a signed 64-bit number but within an unsigned one.
TEST(TableLengthTest, HoldsTheLargestRequestsWithoutOverflow) {
    constexpr TWide kMax = 2147483647;
    struct {
        TTableRequest Request;
        TWide Length;
    } cases[] = {
        {RequestFor(2147483647, 2147483647, 0, 0, 0), kMax * kMax + 2 * (kMax - 1)},
        {RequestFor(2147483647, 2147483647, 1, 1, 1),
         kMax * (kMax + 2 * (kMax - 1)) + 4 * (kMax - 1)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TableLength(c.Request), static_cast<std::uint64_t>(c.Length));
}

// Whether a table fits in free memory is the caller's one check (the
// window's Make); a table no machine can map fails before drawing.
TEST(MakeTableTest, TooLargeToMapFailsBeforeDrawing) {
    const TTableRequest request = RequestFor(2147483647, 2147483647, 0, 0, 0);
    EXPECT_EQ(MakeTableMemory(TTableLayout::From(request)), TableLength(request));
    TScriptedSource source;
    EXPECT_THROW(MakeTable(request, "ab", source), std::bad_alloc);
    // No draws shows that the memory is asked for before any character is made.
    EXPECT_EQ(source.Draws, 0u);
}

// The cases are no columns, an empty pool and an interval that does not convert. Unlike the
// counts, an interval does not fall back to 1.
TEST(MakeTableTest, RefusesARequestThatWasNotAccepted) {
    TScriptedSource source;
    EXPECT_THROW(MakeTable(RequestFor(0, 1, 0, 0, 0), "ab", source), std::invalid_argument);
    EXPECT_THROW(MakeTable(RequestFor(1, 1, 0, 0, 0), "", source), std::invalid_argument);
    TTableRequest request = RequestFor(1, 1, 0, 0, 0);
    // RequestFor leaves the switch off for an interval of 0, so it has to be turned on for the bad
    // text to be read.
    request.ColSpaceOn = true;
    request.ColSpaceText = "x";
    EXPECT_THROW(MakeTable(request, "ab", source), std::invalid_argument);
}

} // namespace
} // namespace zelbo
