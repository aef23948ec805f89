/*
 * Pins down which texts TryStrToInt reads as a 32-bit signed number and which it refuses, and when
 * StrToIntDef uses its default. Two value tables run through the same parameterized test, which
 * compares optionals, so a wrong value and a wrong refusal both fail.
 */
#include "engine/IntConversion.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace zelbo {
namespace {

struct TConversionCase {
    std::string Text;
    std::optional<std::int32_t> Value;
};

// The quotes make leading and trailing blanks visible in a failure message.
void PrintTo(const TConversionCase& c, std::ostream* os) {
    *os << '"' << c.Text << '"';
}

class TryStrToIntTest : public testing::TestWithParam<TConversionCase> {};

TEST_P(TryStrToIntTest, ReadsTheWholeText) {
    EXPECT_EQ(TryStrToInt(GetParam().Text), GetParam().Value);
}

// Hexadecimal digits are taken as a 32-bit pattern, so $80000000 and above come out negative. The
// lowest value is written as a subtraction because 2147483648 does not fit an int literal.
INSTANTIATE_TEST_SUITE_P(
    Accepted, TryStrToIntTest,
    testing::Values(TConversionCase{"5", 5}, TConversionCase{"  5", 5}, TConversionCase{"+5", 5},
                    TConversionCase{"005", 5}, TConversionCase{"-5", -5}, TConversionCase{"0", 0},
                    TConversionCase{"-0", 0}, TConversionCase{"2147483647", 2147483647},
                    TConversionCase{"-2147483647", -2147483647},
                    TConversionCase{"0000002147483647", 2147483647}, TConversionCase{"$A", 10},
                    TConversionCase{"$a", 10}, TConversionCase{" $1f", 31},
                    TConversionCase{"$7FFFFFFF", 2147483647}, TConversionCase{"$FFFFFFFF", -1},
                    TConversionCase{"$80000000", -2147483647 - 1},
                    TConversionCase{"$000000000001", 1}));

// Decimal -2147483648 is refused although an int32 could hold it. The split literal keeps the
// digit 5 from being read as part of the hex escape. The last case passes its length, since
// otherwise the string would end at the null and be a plain, accepted 5.
INSTANTIATE_TEST_SUITE_P(
    Rejected, TryStrToIntTest,
    testing::Values(TConversionCase{"", std::nullopt}, TConversionCase{"   ", std::nullopt},
                    TConversionCase{"+", std::nullopt}, TConversionCase{"-", std::nullopt},
                    TConversionCase{"$", std::nullopt}, TConversionCase{"5 ", std::nullopt},
                    TConversionCase{"\t5", std::nullopt},
                    TConversionCase{"\xE3\x80\x80"
                                    "5",
                                    std::nullopt},
                    TConversionCase{"\xEF\xBC\x95", std::nullopt},
                    TConversionCase{"0x10", std::nullopt}, TConversionCase{"1,000", std::nullopt},
                    TConversionCase{"2147483648", std::nullopt},
                    TConversionCase{"-2147483648", std::nullopt},
                    TConversionCase{"99999999999999999999", std::nullopt},
                    TConversionCase{"$100000000", std::nullopt},
                    TConversionCase{"$G", std::nullopt}, TConversionCase{"-$5", std::nullopt},
                    TConversionCase{"$-5", std::nullopt}, TConversionCase{"+-5", std::nullopt},
                    TConversionCase{"5a", std::nullopt}, TConversionCase{"abc", std::nullopt},
                    TConversionCase{std::string("5\0", 2), std::nullopt}));

// A text that converts wins over the default even when its value is 0 or -1, so a caller cannot
// tell a converted -1 from a default of -1.
TEST(StrToIntDefTest, FallsBackOnlyWhenTheTextDoesNotConvert) {
    EXPECT_EQ(StrToIntDef("abc", -1), -1);
    EXPECT_EQ(StrToIntDef("", 1), 1);
    EXPECT_EQ(StrToIntDef("0", 1), 0);
    EXPECT_EQ(StrToIntDef("$FFFFFFFF", 7), -1);
}

} // namespace
} // namespace zelbo
