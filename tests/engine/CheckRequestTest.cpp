/*
 * Breaks an acceptable request in one chosen way per case and checks which problem
 * FindRequestProblem names first. Each case edits a fresh ValidRequest, so no case sees another's
 * changes. Cases with several faults at once fix the order of the steps: pool, columns, rows,
 * blank interval, tab interval, blank line interval and last the line length that EachClass needs.
 * The final test takes an accepted request through ReadTableJob and holds the job against
 * BuildPool and TTableLayout::From.
 */
#include "engine/CheckRequest.h"
#include "engine/Pool.h"
#include "engine/TableJob.h"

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
    // UseLower is the one character class switched on, so a case can empty the pool by clearing it
    // or by excluding the 26 small letters. A second class switched on here would change what
    // those cases report.
    TTableRequest request;
    request.UseLower = true;
    request.ColsText = request.RowsText = "10";
    request.ColSpaceOn = request.ColTabOn = request.RowBlankOn = true;
    request.ColSpaceText = request.ColTabText = request.RowBlankText = "1";
    return request;
}

// Break edits the valid request in place. An empty Problem means that the request must still be
// accepted after the edit.
struct TCheckCase {
    const char* Name;
    std::function<void(TTableRequest&)> Break;
    std::optional<TRequestProblem> Problem;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TCheckCase. Failures then show the case name instead of the raw bytes of the struct.
void PrintTo(const TCheckCase& c, std::ostream* os) {
    *os << c.Name;
}

class CheckRequestTest : public testing::TestWithParam<TCheckCase> {};

TEST_P(CheckRequestTest, ReportsTheFirstFailingStep) {
    TTableRequest request = ValidRequest();
    GetParam().Break(request);
    EXPECT_EQ(FindRequestProblem(request), GetParam().Problem);
}

const auto kNothing = [](TTableRequest&) {};
const auto kNoCharacters = [](TTableRequest& r) { r.UseLower = false; };

// The name generator at the end turns Name into part of the test name, so names must be unique and
// made of letters, digits and underscores. ColsMinusOneAsHex is refused because $FFFFFFFF converts
// to -1, not because it fails to convert. The exclusion cases list the letters backwards: 26 of
// them empty the pool, 25 leave the letter a, which is enough.
INSTANTIATE_TEST_SUITE_P(
    Steps, CheckRequestTest,
    testing::Values(
        TCheckCase{"Accepted", kNothing, std::nullopt},
        TCheckCase{"LargestNumbers",
                   [](TTableRequest& r) {
                       // Each number is judged on its own: the largest columns and rows pass
                       // together, however large their product.
                       r.ColsText = r.RowsText = r.ColSpaceText = r.ColTabText = r.RowBlankText =
                           "2147483647";
                   },
                   std::nullopt},
        TCheckCase{"EmptyPool", kNoCharacters, kEmptyPool},
        TCheckCase{"ColsZero", [](TTableRequest& r) { r.ColsText = "0"; }, kCols},
        TCheckCase{"ColsNegative", [](TTableRequest& r) { r.ColsText = "-3"; }, kCols},
        TCheckCase{"ColsLetters", [](TTableRequest& r) { r.ColsText = "abc"; }, kCols},
        TCheckCase{"ColsGrouped", [](TTableRequest& r) { r.ColsText = "1,000"; }, kCols},
        TCheckCase{"ColsEmpty", [](TTableRequest& r) { r.ColsText = ""; }, kCols},
        TCheckCase{"ColsMinusOneAsHex", [](TTableRequest& r) { r.ColsText = "$FFFFFFFF"; }, kCols},
        TCheckCase{"RowsZero", [](TTableRequest& r) { r.RowsText = "0"; }, kRows},
        TCheckCase{"RowsLetters", [](TTableRequest& r) { r.RowsText = "abc"; }, kRows},
        TCheckCase{"RowsEmpty", [](TTableRequest& r) { r.RowsText = ""; }, kRows},
        TCheckCase{"BlankInterval", [](TTableRequest& r) { r.ColSpaceText = "0"; }, kBlank},
        TCheckCase{"TabInterval", [](TTableRequest& r) { r.ColTabText = "x"; }, kTab},
        TCheckCase{"BlankLineInterval", [](TTableRequest& r) { r.RowBlankText = "-1"; },
                   kBlankLine},
        TCheckCase{"IntervalsOfSwitchesOffAreIgnored",
                   [](TTableRequest& r) {
                       // A zero would be refused in any of these fields if its switch were on, so
                       // acceptance shows that the texts are skipped.
                       r.ColSpaceOn = r.ColTabOn = r.RowBlankOn = false;
                       r.ColSpaceText = r.ColTabText = r.RowBlankText = "0";
                   },
                   std::nullopt},
        TCheckCase{"EmptyPoolBeforeCols",
                   [](TTableRequest& r) {
                       r.UseLower = false;
                       r.ColsText = "0";
                   },
                   kEmptyPool},
        TCheckCase{"ColsBeforeRows", [](TTableRequest& r) { r.ColsText = r.RowsText = "0"; },
                   kCols},
        TCheckCase{"RowsBeforeIntervals",
                   [](TTableRequest& r) {
                       // Four faults at once; only the rows are reported, since they are looked at
                       // before the intervals.
                       r.RowsText = r.ColSpaceText = r.ColTabText = r.RowBlankText = "0";
                   },
                   kRows},
        TCheckCase{"BlankBeforeTab",
                   [](TTableRequest& r) { r.ColSpaceText = r.ColTabText = r.RowBlankText = "0"; },
                   kBlank},
        TCheckCase{"EverythingExcluded",
                   [](TTableRequest& r) { r.Exclude = "zyxwvutsrqponmlkjihgfedcba"; }, kEmptyPool},
        TCheckCase{"AllButOneExcluded",
                   [](TTableRequest& r) { r.Exclude = "zyxwvutsrqponmlkjihgfedcb"; }, std::nullopt},
        TCheckCase{"EachClassInALineTooShort",
                   [](TTableRequest& r) {
                       // Digits and small letters make two classes, and a line of one character
                       // cannot hold both.
                       r.UseDigits = r.EachClass = true;
                       r.ColsText = "1";
                   },
                   TRequestProblem::LineTooShortForEachClass},
        TCheckCase{"EachClassInALineJustLongEnough",
                   [](TTableRequest& r) {
                       // Two columns for two classes is the exact limit and passes.
                       r.UseDigits = r.EachClass = true;
                       r.ColsText = "2";
                   },
                   std::nullopt},
        TCheckCase{"EachClassCountsOnlyClassesLeftIn",
                   [](TTableRequest& r) {
                       // Excluding all ten digits leaves one class in the pool although UseDigits
                       // is on, so a line of one character is long enough.
                       r.UseDigits = r.EachClass = true;
                       r.Exclude = "0123456789";
                       r.ColsText = "1";
                   },
                   std::nullopt},
        TCheckCase{"IntervalsBeforeEachClass",
                   [](TTableRequest& r) {
                       // The line is too short for two classes as well, but the bad interval is
                       // found first.
                       r.UseDigits = r.EachClass = true;
                       r.ColsText = "1";
                       r.RowBlankText = "0";
                   },
                   kBlankLine},
        TCheckCase{"TabBeforeBlankLine",
                   [](TTableRequest& r) { r.ColTabText = r.RowBlankText = "0"; }, kTab}),
    [](const testing::TestParamInfo<TCheckCase>& info) { return std::string(info.param.Name); });

// An accepted request's texts are read once into the job, as generation reads them.
TEST(ReadTableJobTest, HoldsThePoolAndTheLayoutOfTheTexts) {
    TTableRequest request = ValidRequest();
    request.UseDigits = request.EachClass = true;
    request.Exclude = "0a";
    // A leading blank and a hexadecimal number: $10 has to arrive in the layout as 16 columns.
    request.ColsText = " $10";
    request.RowsText = "+7";
    request.ColSpaceText = "3";
    // With the switch off, the text that does not convert must neither fail the request nor reach
    // the layout; TabEvery becomes 0.
    request.ColTabOn = false;
    request.ColTabText = "junk";
    request.RowBlankText = "2";

    const auto read = ReadTableJob(request);
    // The result is a variant, so this has to stop the test before std::get, which would throw on
    // the other alternative.
    ASSERT_TRUE(std::holds_alternative<TTableJob>(read));
    const TTableJob& job = std::get<TTableJob>(read);
    // Digits come before small letters whatever the order in Exclude; without 0 and a, 9 + 25 = 34
    // characters are left.
    EXPECT_EQ(job.Pool, "123456789bcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(job.Pool, BuildPool(request));
    EXPECT_TRUE(job.EachClass);
    const TTableLayout layout = TTableLayout::From(request);
    EXPECT_EQ(job.Layout.Cols, 16u);
    EXPECT_EQ(job.Layout.Rows, 7u);
    EXPECT_EQ(job.Layout.SpaceEvery, 3u);
    EXPECT_EQ(job.Layout.TabEvery, 0u);
    EXPECT_EQ(job.Layout.BlankLineEvery, 2u);
    EXPECT_EQ(job.Layout.Length(), layout.Length());
}

} // namespace
} // namespace zelbo
