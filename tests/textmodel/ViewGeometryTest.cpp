/*
 * Checks the arithmetic that turns pixels into cells and lines, and scroll positions into scroll
 * bar values, without any window. Point and scroll cases are tables of rows fed to parameterized
 * tests. Several rows lie above INT_MAX, where narrowing to int would show as a wrong cell or
 * sign.
 */
#include "textmodel/ViewGeometry.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

namespace zelbo {
namespace {

// Ten pixels a cell, a margin of two, scrolled past the 32-bit range.
constexpr std::uint64_t kFar = 3'000'000'000;
const TViewGeometry kScrolledFar{10, 16, 2, kFar, kFar};

struct TPointCase {
    const char* Name;
    TViewGeometry Geometry;
    std::int64_t X;
    std::uint64_t Boundary;
    std::uint64_t Cell;
};

void PrintTo(const TPointCase& c, std::ostream* os) {
    *os << c.Name;
}

class PointToCellTest : public testing::TestWithParam<TPointCase> {};

// A boundary is the nearest edge between cells, a cell the one under the point. With a margin of
// 2, x = 7 is 5 pixels in, so the boundary rounds up to 1 while the cell stays 0.
TEST_P(PointToCellTest, RoundsToBoundaryAndFloorsToCell) {
    const TPointCase& c = GetParam();
    EXPECT_EQ(c.Geometry.BoundaryAt(c.X), c.Boundary);
    EXPECT_EQ(c.Geometry.CellAt(c.X), c.Cell);
}

// Left of the view the division has to floor: in LeftOfScrolledView, -100 - 2 = -102 pixels is
// cell -11, so 50 - 11 = 39, where truncation would give 40. Results below zero clamp to 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, PointToCellTest,
    testing::Values(TPointCase{"FirstCellLeftEdge", {10, 16, 2, 0, 0}, 2, 0, 0},
                    TPointCase{"LeftHalfOfCell", {10, 16, 2, 0, 0}, 6, 0, 0},
                    TPointCase{"RightHalfOfCell", {10, 16, 2, 0, 0}, 7, 1, 0},
                    TPointCase{"InMargin", {10, 16, 2, 0, 0}, 0, 0, 0},
                    TPointCase{"LeftOfViewClampsAtZero", {10, 16, 2, 3, 3}, -100, 0, 0},
                    TPointCase{"LeftOfScrolledView", {10, 16, 2, 50, 50}, -100, 40, 39},
                    TPointCase{"FarRight", kScrolledFar, 2 + 10 * 1000 + 5, kFar + 1001,
                               kFar + 1000},
                    TPointCase{"LeftOfFarView", kScrolledFar, -38, kFar - 4, kFar - 4}));

TEST(ViewGeometryTest, PixelsOfFarCellsKeepTheirSign) {
    EXPECT_EQ(kScrolledFar.Left(kFar + 7), 72);
    // The expected value is computed signed, as 2 - kFar * 10 in unsigned arithmetic would wrap
    // round to a huge number.
    EXPECT_EQ(kScrolledFar.Left(0), 2 - static_cast<std::int64_t>(kFar) * 10);
    EXPECT_EQ(kScrolledFar.Left(2 * kFar), 2 + static_cast<std::int64_t>(kFar) * 10);
    EXPECT_EQ(kScrolledFar.Top(kFar - 1), -16);
}

TEST(ViewGeometryTest, LinesStayWithinText) {
    TViewGeometry geometry{10, 16, 2, 5, 0};
    EXPECT_EQ(geometry.LineAt(0, 100), 5u);
    EXPECT_EQ(geometry.LineAt(15, 100), 5u);
    EXPECT_EQ(geometry.LineAt(16, 100), 6u);
    EXPECT_EQ(geometry.LineAt(-1, 100), 4u);
    EXPECT_EQ(geometry.LineAt(-1000, 100), 0u);
    EXPECT_EQ(geometry.LineAt(16 * 1000, 100), 99u);
    geometry.ScrollLines(3);
    EXPECT_EQ(geometry.FirstLine, 8u);
    geometry.ScrollLines(-10);
    EXPECT_EQ(geometry.FirstLine, 0u);
}

struct TShowCase {
    const char* Name;
    std::uint64_t First;
    std::uint64_t Visible;
    std::uint64_t Position;
    std::uint64_t NewFirst;
};

void PrintTo(const TShowCase& c, std::ostream* os) {
    *os << c.Name;
}

class ScrollToShowTest : public testing::TestWithParam<TShowCase> {};

// A position past the end becomes the last one shown: 15 with 5 visible gives 15 - 5 + 1 = 11. One
// before the start becomes the first. Zero visible counts as one, so 12 gives 12, not 13.
TEST_P(ScrollToShowTest, MovesAsLittleAsNeeded) {
    const TShowCase& c = GetParam();
    EXPECT_EQ(ScrollToShow(c.First, c.Visible, c.Position), c.NewFirst);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScrollToShowTest,
                         testing::Values(TShowCase{"AlreadyShown", 10, 5, 12, 10},
                                         TShowCase{"LastShown", 10, 5, 14, 10},
                                         TShowCase{"JustAfter", 10, 5, 15, 11},
                                         TShowCase{"Before", 10, 5, 3, 3},
                                         TShowCase{"NothingVisibleCountsAsOne", 10, 0, 12, 12},
                                         TShowCase{"BeyondInt", 0, 40, kFar, kFar - 39}));

class ScrollScaleTest : public testing::TestWithParam<std::uint64_t> {};

TEST_P(ScrollScaleTest, MapsEndsToEndsAndStaysInOrder) {
    const std::uint64_t maximum = GetParam();
    const TScrollScale scale(maximum);
    EXPECT_LE(scale.BarMaximum(), INT_MAX);
    EXPECT_EQ(scale.ToBar(0), 0);
    EXPECT_EQ(scale.FromBar(0), 0u);
    EXPECT_EQ(scale.ToBar(maximum), scale.BarMaximum());
    EXPECT_EQ(scale.FromBar(scale.BarMaximum()), maximum);
    // An upper bound on the positions one bar step covers: for 2^36 the division gives 32, so 33.
    // A trip to the bar and back may land later than it began, by less than this, but not earlier.
    const std::uint64_t unit = maximum / static_cast<std::uint64_t>(INT_MAX) + 1;
    int previous = 0;
    for (std::uint64_t i = 1; i <= 64; ++i) {
        const std::uint64_t position = maximum / 64 * i;
        const int bar = scale.ToBar(position);
        EXPECT_GE(bar, previous);
        EXPECT_GE(scale.FromBar(bar), position);
        EXPECT_LT(scale.FromBar(bar), position + unit);
        previous = bar;
    }
}

INSTANTIATE_TEST_SUITE_P(Maxima, ScrollScaleTest,
                         testing::Values(0, 1, 999, INT_MAX, std::uint64_t{INT_MAX} + 1, kFar,
                                         std::uint64_t{1} << 36));

TEST(ScrollScaleTest, OnePositionPerStepWhileItFits) {
    const TScrollScale scale(INT_MAX);
    EXPECT_EQ(scale.BarMaximum(), INT_MAX);
    EXPECT_EQ(scale.ToBar(12345), 12345);
    EXPECT_EQ(scale.BarSpan(40), 40);
    const TScrollScale wide(std::uint64_t{INT_MAX} * 4);
    EXPECT_EQ(wide.BarSpan(40), 10);
    // Four positions share a step here; 3 / 4 would be 0, but a span is at least 1.
    EXPECT_EQ(wide.BarSpan(3), 1);
}

} // namespace
} // namespace zelbo
