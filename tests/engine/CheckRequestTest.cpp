#include "engine/CheckRequest.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace zelbo {
namespace {

constexpr TRequestProblem kEmptyPool = TRequestProblem::NoCharacters;
constexpr TRequestProblem kCols = TRequestProblem::BadCols;
constexpr TRequestProblem kRows = TRequestProblem::BadRows;
constexpr TRequestProblem kBlank = TRequestProblem::BadBlankInterval;
constexpr TRequestProblem kTab = TRequestProblem::BadTabInterval;
constexpr TRequestProblem kBlankLine = TRequestProblem::BadBlankLineInterval;

// Every switch on with valid numbers: each case breaks it on purpose.
TTableRequest ValidRequest() {
    TTableRequest request;
    request.ColsText = request.RowsText = "10";
    request.ColSpaceOn = request.ColTabOn = request.RowBlankOn = true;
    request.ColSpaceText = request.ColTabText = request.RowBlankText = "1";
    return request;
}

struct TCheckCase {
    const char* Name;
    std::string Pool;
    std::function<void(TTableRequest&)> Break;
    std::optional<TRequestProblem> Problem;
};

void PrintTo(const TCheckCase& c, std::ostream* os) {
    *os << c.Name;
}

class CheckRequestTest : public testing::TestWithParam<TCheckCase> {};

TEST_P(CheckRequestTest, ReportsTheFirstFailingStep) {
    TTableRequest request = ValidRequest();
    GetParam().Break(request);
    EXPECT_EQ(FindRequestProblem(request, GetParam().Pool), GetParam().Problem);
}

const auto kNothing = [](TTableRequest&) {};

INSTANTIATE_TEST_SUITE_P(
    Steps, CheckRequestTest,
    testing::Values(
        TCheckCase{"Accepted", "ab", kNothing, std::nullopt},
        TCheckCase{"LargestNumbers", "ab",
                   [](TTableRequest& r) {
                       r.ColsText = r.RowsText = r.ColSpaceText = r.ColTabText = r.RowBlankText =
                           "2147483647";
                   },
                   std::nullopt},
        TCheckCase{"EmptyPool", "", kNothing, kEmptyPool},
        TCheckCase{"ColsZero", "a", [](TTableRequest& r) { r.ColsText = "0"; }, kCols},
        TCheckCase{"ColsNegative", "a", [](TTableRequest& r) { r.ColsText = "-3"; }, kCols},
        TCheckCase{"ColsLetters", "a", [](TTableRequest& r) { r.ColsText = "abc"; }, kCols},
        TCheckCase{"ColsGrouped", "a", [](TTableRequest& r) { r.ColsText = "1,000"; }, kCols},
        TCheckCase{"ColsEmpty", "a", [](TTableRequest& r) { r.ColsText = ""; }, kCols},
        TCheckCase{"ColsMinusOneAsHex", "a", [](TTableRequest& r) { r.ColsText = "$FFFFFFFF"; },
                   kCols},
        TCheckCase{"RowsZero", "a", [](TTableRequest& r) { r.RowsText = "0"; }, kRows},
        TCheckCase{"RowsLetters", "a", [](TTableRequest& r) { r.RowsText = "abc"; }, kRows},
        TCheckCase{"RowsEmpty", "a", [](TTableRequest& r) { r.RowsText = ""; }, kRows},
        TCheckCase{"BlankInterval", "a", [](TTableRequest& r) { r.ColSpaceText = "0"; }, kBlank},
        TCheckCase{"TabInterval", "a", [](TTableRequest& r) { r.ColTabText = "x"; }, kTab},
        TCheckCase{"BlankLineInterval", "a", [](TTableRequest& r) { r.RowBlankText = "-1"; },
                   kBlankLine},
        TCheckCase{"IntervalsOfSwitchesOffAreIgnored", "a",
                   [](TTableRequest& r) {
                       r.ColSpaceOn = r.ColTabOn = r.RowBlankOn = false;
                       r.ColSpaceText = r.ColTabText = r.RowBlankText = "0";
                   },
                   std::nullopt},
        TCheckCase{"EmptyPoolBeforeCols", "", [](TTableRequest& r) { r.ColsText = "0"; },
                   kEmptyPool},
        TCheckCase{"ColsBeforeRows", "a", [](TTableRequest& r) { r.ColsText = r.RowsText = "0"; },
                   kCols},
        TCheckCase{"RowsBeforeIntervals", "a",
                   [](TTableRequest& r) {
                       r.RowsText = r.ColSpaceText = r.ColTabText = r.RowBlankText = "0";
                   },
                   kRows},
        TCheckCase{"BlankBeforeTab", "a",
                   [](TTableRequest& r) { r.ColSpaceText = r.ColTabText = r.RowBlankText = "0"; },
                   kBlank},
        TCheckCase{"TabBeforeBlankLine", "a",
                   [](TTableRequest& r) { r.ColTabText = r.RowBlankText = "0"; }, kTab}),
    [](const testing::TestParamInfo<TCheckCase>& info) { return std::string(info.param.Name); });

} // namespace
} // namespace zelbo
