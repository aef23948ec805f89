/*
 * Feeds UTF-8 bytes to TUtf16FromUtf8 and compares the UTF-16 text that comes out. Two lists of
 * cases, sound text and faults, run through the same tests: whole, cut in two at each position,
 * and byte by byte. Converted keeps the order of calls: one converter for all pieces, Append for
 * each, then Finish. A separate test looks between the calls, where a half-given character has to
 * be held back.
 */
#include "platform/Utf16FromUtf8.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace zelbo::test {
namespace {

struct TConversionCase {
    const char* Name;
    std::string Bytes;
    std::u16string Text;
};

void PrintTo(const TConversionCase& c, std::ostream* os) {
    *os << c.Name;
}

// The one converter carries an unfinished character from piece to piece. Finish has to come last:
// after a lone F0 only the end of the input shows that the byte is a fault, and its U+FFFD is due
// then.
std::u16string Converted(const std::vector<std::string_view>& pieces) {
    TUtf16FromUtf8 converter;
    std::u16string out;
    for (const std::string_view piece : pieces)
        converter.Append(piece, out);
    converter.Finish(out);
    return out;
}

class Utf16FromUtf8Test : public testing::TestWithParam<TConversionCase> {};

TEST_P(Utf16FromUtf8Test, GivesTheTextWhole) {
    EXPECT_EQ(Converted({GetParam().Bytes}), GetParam().Text);
}

// Wherever the writes cut the bytes, even in the middle of a character or of
// a fault, the text is the same.
TEST_P(Utf16FromUtf8Test, GivesTheSameTextWhereverTheBytesAreCut) {
    const std::string_view bytes = GetParam().Bytes;
    // Both ends count: at cut 0 and at cut size() one piece is empty, so an Append of nothing is
    // tried too. Three bytes give four cuts.
    for (std::size_t cut = 0; cut <= bytes.size(); ++cut)
        EXPECT_EQ(Converted({bytes.substr(0, cut), bytes.substr(cut)}), GetParam().Text)
            << "cut after byte " << cut;
    // For the Empty case this list stays empty, and Finish runs with no Append before it.
    std::vector<std::string_view> single;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        single.push_back(bytes.substr(i, 1));
    EXPECT_EQ(Converted(single), GetParam().Text) << "one byte at a time";
}

const std::u16string kFault = u"\uFFFD";

// The edge cases take the first and last code point of each length and those on either side of the
// surrogates. Above U+FFFF one character becomes two units: F0 9F 98 80 is U+1F600, in UTF-16 D83D
// DE00.
INSTANTIATE_TEST_SUITE_P(
    Valid, Utf16FromUtf8Test,
    testing::Values(
        TConversionCase{"Empty", "", u""},
        TConversionCase{"Ascii", "zelbo-cli: 0\t1\r\n", u"zelbo-cli: 0\t1\r\n"},
        TConversionCase{"JapaneseMessage", "列数に１以上の整数を入力してください。",
                        u"列数に１以上の整数を入力してください。"},
        TConversionCase{"HalfWidthKatakana", "ﾌｧｲﾙへのｱｸｾｽ", u"ﾌｧｲﾙへのｱｸｾｽ"},
        TConversionCase{"EdgesOfTwoBytes", "\xC2\x80\xDF\xBF", u"\u0080\u07FF"},
        TConversionCase{"EdgesOfThreeBytes", "\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF",
                        u"\u0800\uD7FF\uE000\uFFFF"},
        TConversionCase{"SurrogatePairs", "\xF0\x90\x80\x80\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF",
                        u"\U00010000\U0001F600\U0010FFFF"},
        TConversionCase{"NulIsACharacter", std::string("a\0b", 3), std::u16string(u"a\0b", 3)}),
    [](const auto& info) { return std::string(info.param.Name); });

// One U+FFFD for each byte that cannot start a character and for each
// longest beginning that a byte cuts short; the byte after starts afresh.
INSTANTIATE_TEST_SUITE_P(
    Faults, Utf16FromUtf8Test,
    testing::Values(
        TConversionCase{"LoneContinuation", "a\x80z", u"a" + kFault + u"z"},
        TConversionCase{"OverlongLeads", "\xC0\xAF\xC1\xBF", kFault + kFault + kFault + kFault},
        TConversionCase{"OverlongThreeBytes", "\xE0\x9F\xBF", kFault + kFault + kFault},
        TConversionCase{"OverlongFourBytes", "\xF0\x8F\xBF\xBF", kFault + kFault + kFault + kFault},
        TConversionCase{"Surrogate", "\xED\xA0\x80", kFault + kFault + kFault},
        TConversionCase{"PastTheLastCodePoint", "\xF4\x90\x80\x80",
                        kFault + kFault + kFault + kFault},
        TConversionCase{"LeadsNeverUsed", "\xF5\xFE\xFF", kFault + kFault + kFault},
        TConversionCase{"CutShortByAscii", "\xE6\x97z", kFault + u"z"},
        TConversionCase{"CutShortByALead", "\xE6\x97\xE6\x97\xA5", kFault + u"日"},
        TConversionCase{"FourBytesCutShort", "\xF0\x9F\x98 ", kFault + u" "},
        TConversionCase{"CutShortAtTheEnd", "表\xE8\xA1", u"表" + kFault},
        TConversionCase{"LeadAtTheEnd", "表\xF0", u"表" + kFault}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(Utf16FromUtf8PendingTest, AnUnfinishedCharacterWaitsForItsBytes) {
    TUtf16FromUtf8 converter;
    std::u16string out;
    // E8 A1 begins 表 (E8 A1 A8), so only the a may come out yet; a U+FFFD here would be too early.
    converter.Append("a\xE8\xA1", out);
    EXPECT_EQ(out, u"a");
    EXPECT_TRUE(converter.Pending());
    converter.Append("\xA8", out);
    EXPECT_EQ(out, u"a表");
    EXPECT_FALSE(converter.Pending());
    converter.Finish(out);
    EXPECT_EQ(out, u"a表") << "nothing was left to finish";
}

} // namespace
} // namespace zelbo::test
