/*
 * Compares BuildPool with literal strings and checks the symbol table that its symbol flags refer
 * to. Each pool case switches flags on in a default request and gives the exact text expected, so
 * the order of the groups counts as much as their content. The table tests pin the row order by
 * number and caption. Rows number themselves from 1 while the request's Symbols flags count from
 * 0, so Symbols[6] belongs to the row with Index 7, the round brackets.
 */
#include "engine/Pool.h"
#include "engine/SymbolTable.h"

#include <gtest/gtest.h>

#include <string>

namespace zelbo {
namespace {

struct TPoolCase {
    const char* Name;
    TTableRequest Request;
    std::string Pool;
};

// Takes a plain function pointer, so the lambdas passed in must capture nothing.
TTableRequest With(void (*set)(TTableRequest&)) {
    TTableRequest request;
    set(request);
    return request;
}

// Digits, capitals, small letters, then symbols in table order: 62 + 28 = 90 characters.
const std::string kFullPool = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                              "!\"#$%'()*+,-./:;<>?@[]^_{}|\\";

void PrintTo(const TPoolCase& c, std::ostream* os) {
    *os << c.Name;
}

class BuildPoolTest : public testing::TestWithParam<TPoolCase> {};

TEST_P(BuildPoolTest, AppendsTheChosenGroupsInOrder) {
    EXPECT_EQ(BuildPool(GetParam().Request), GetParam().Pool);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BuildPoolTest,
    testing::Values(
        TPoolCase{"Nothing", TTableRequest{}, ""},
        TPoolCase{"ExclusionsWithTheirClassesOff",
                  With([](TTableRequest& r) { r.NoZeroOne = r.NoUpperO = r.NoLowerL = true; }), ""},
        TPoolCase{"DigitsWithoutZeroAndOne",
                  With([](TTableRequest& r) { r.UseDigits = r.NoZeroOne = true; }), "23456789"},
        TPoolCase{"LettersWithoutCapitalOAndSmallL", With([](TTableRequest& r) {
                      r.UseUpper = r.NoUpperO = r.UseLower = r.NoLowerL = true;
                  }),
                  "ABCDEFGHIJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz"},
        TPoolCase{"Everything", With([](TTableRequest& r) {
                      r.UseDigits = r.UseUpper = r.UseLower = true;
                      r.Symbols.fill(true);
                  }),
                  kFullPool},
        TPoolCase{"BracketPairAlone", With([](TTableRequest& r) { r.Symbols[6] = true; }), "()"},
        TPoolCase{"SymbolsInTableOrder", With([](TTableRequest& r) {
                      // The flags are set out of order on purpose: rows 24, 1 and 16 must still
                      // come out as 1, 16, 24.
                      r.Symbols[23] = r.Symbols[0] = r.Symbols[15] = true;
                  }),
                  "!<>\\"}),
    [](const testing::TestParamInfo<TPoolCase>& info) { return std::string(info.param.Name); });

TEST(SymbolTableTest, HasOneRowPerSwitchWithItsCaption) {
    std::string captions;
    for (std::size_t i = 0; i < SymbolTable.size(); ++i) {
        const TSymbolEntry& entry = SymbolTable[i];
        EXPECT_EQ(entry.Index, static_cast<int>(i + 1));
        EXPECT_EQ(entry.Switch, "Str" + std::to_string(i + 1));
        captions += std::string(entry.Caption) + ' ';
    }
    // The loop adds a blank after every caption, hence the one at the end.
    EXPECT_EQ(captions, "! \" # $ % ' ( ) * + , - . / : ; < > ? @ [ ] ^ _ { } | \\ ");
}

TEST(SymbolTableTest, PairCaptionsAddBothBracketsOpeningFirst) {
    for (int index : {7, 16, 19, 22}) {
        const TSymbolEntry& entry = SymbolTable[index - 1];
        // Fatal on mismatch, because the next line reads both elements.
        ASSERT_EQ(entry.Adds.size(), 2u);
        EXPECT_EQ(entry.Caption, std::string{entry.Adds[0]} + ' ' + entry.Adds[1]);
    }
}

} // namespace
} // namespace zelbo
