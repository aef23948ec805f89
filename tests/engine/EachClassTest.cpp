#include "engine/EachClass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <numeric>
#include <string>
#include <vector>

namespace zelbo {
namespace {

// Attempt k draws the base-n digits of k, most significant first, so that
// successive attempts of length characters run through every possible line once.
class TOdometerSource final : public IIndexSource {
  public:
    explicit TOdometerSource(std::uint32_t length) : length_(length) {}
    void Reseed() override {}
    std::uint32_t Next(std::uint32_t n) override {
        const std::uint64_t attempt = draws_ / length_;
        const std::uint64_t place = length_ - 1 - draws_ % length_;
        ++draws_;
        std::uint64_t digit = attempt;
        for (std::uint64_t i = 0; i < place; ++i)
            digit /= n;
        return static_cast<std::uint32_t>(digit % n);
    }
    std::uint64_t Draws() const { return draws_; }

  private:
    std::uint32_t length_;
    std::uint64_t draws_ = 0;
};

std::uint64_t Power(std::uint64_t base, std::uint32_t exponent) {
    std::uint64_t result = 1;
    for (std::uint32_t i = 0; i < exponent; ++i)
        result *= base;
    return result;
}

// Every line over pool, in odometer order.
std::vector<std::string> AllLines(const std::string& pool, std::uint32_t length) {
    std::vector<std::string> lines;
    for (std::uint64_t k = 0; k < Power(pool.size(), length); ++k) {
        std::string line(length, '\0');
        std::uint64_t rest = k;
        for (std::uint32_t i = length; i-- > 0; rest /= pool.size())
            line[i] = pool[rest % pool.size()];
        lines.push_back(line);
    }
    return lines;
}

struct TClassCase {
    const char* Pool;
    std::vector<std::uint32_t> Sizes;
};

TEST(CharacterClassesTest, CountsOnlyTheClassesThePoolHas) {
    for (const TClassCase& c : {TClassCase{"0123456789", {10}}, TClassCase{"23AZaz", {2, 2, 2}},
                                TClassCase{"0()", {1, 2}}, TClassCase{"b!\\", {1, 2}},
                                TClassCase{"9Aa|", {1, 1, 1, 1}}}) {
        const TCharacterClasses classes(c.Pool);
        EXPECT_EQ(classes.Sizes(), c.Sizes) << c.Pool;
        EXPECT_EQ(classes.Count(), c.Sizes.size()) << c.Pool;
    }
    const TCharacterClasses classes("01Ab!");
    EXPECT_TRUE(classes.AllIn("0Ab!"));
    EXPECT_TRUE(classes.AllIn("!bA1"));
    EXPECT_FALSE(classes.AllIn("01Ab"));
    EXPECT_FALSE(classes.AllIn("AAb!"));
    EXPECT_FALSE(classes.AllIn(""));
}

// The draws of one attempt are uniform over all pool^length lines, so the
// source is uniform over compliant lines exactly when running once through
// every attempt yields every compliant line equally often.
TEST(EachClassSourceTest, EveryCompliantLineComesOutOnceInOneRunThroughAllAttempts) {
    const std::string pool = "01A";
    const std::uint32_t length = 4;
    const TCharacterClasses classes(pool);
    std::vector<std::string> compliant;
    for (const std::string& line : AllLines(pool, length))
        if (classes.AllIn(line))
            compliant.push_back(line);
    ASSERT_EQ(compliant.size(), 81u - 16u - 1u); // no A: 2^4 lines, no digit: AAAA

    TOdometerSource odometer(length);
    TEachClassSource source(odometer, pool, length);
    source.Reseed();
    std::map<std::string, int> seen;
    for (std::size_t i = 0; i < compliant.size(); ++i) {
        std::string line(length, '\0');
        // Half by Next, half by Draw: both hand out the same lines.
        if (i % 2 == 0)
            for (char& c : line)
                c = pool[source.Next(static_cast<std::uint32_t>(pool.size()))];
        else
            source.Draw(pool, line.data(), line.size());
        ++seen[line];
    }
    EXPECT_LE(odometer.Draws(), 81u * length);
    ASSERT_EQ(seen.size(), compliant.size());
    for (const std::string& line : compliant)
        EXPECT_EQ(seen[line], 1) << line;
}

// Forcing one character of each class and shuffling: the digit and the
// capital forced, two more from the pool, then every order of the four
// positions, each choice equally likely. A line then comes out as often as
// it has ways to pick its forced characters, which differs between lines.
TEST(EachClassSourceTest, ForcingAClassIntoTheLineAndShufflingWouldNotBeUniform) {
    const std::string pool = "01A";
    std::map<std::string, int> seen;
    for (const char digit : std::string("01"))
        for (const char free1 : pool)
            for (const char free2 : pool) {
                std::string chosen{digit, 'A', free1, free2};
                std::vector<int> order{0, 1, 2, 3};
                do {
                    std::string line(4, '\0');
                    for (int i = 0; i < 4; ++i)
                        line[i] = chosen[order[i]];
                    ++seen[line];
                } while (std::next_permutation(order.begin(), order.end()));
            }
    EXPECT_EQ(seen.size(), 64u) << "the same compliant lines";
    EXPECT_EQ(seen["0AAA"], 3 * 2); // one digit, three capitals: 1 x 3 ways, each order twice
    EXPECT_EQ(seen["00AA"], 4 * 2); // two digits, two capitals: 2 x 2 ways
    EXPECT_NE(seen["0AAA"], seen["00AA"]);
}

TEST(EachClassSourceTest, RefusesALineTooShortForEveryClass) {
    TOdometerSource odometer(2);
    EXPECT_THROW(TEachClassSource(odometer, "0Aa", 2), std::invalid_argument);
    EXPECT_NO_THROW(TEachClassSource(odometer, "0Aa", 3));
    EXPECT_NO_THROW(TEachClassSource(odometer, "0123", 1));
}

struct TBitsCase {
    const char* Pool;
    std::uint32_t Length;
};

// The count of compliant lines by enumeration against the formula.
TEST(EachClassLineBitsTest, MatchesTheCountOfCompliantLines) {
    for (const TBitsCase& c :
         {TBitsCase{"01A", 4}, TBitsCase{"01A", 1}, TBitsCase{"0Aa!", 4}, TBitsCase{"0123Ab!", 5},
          TBitsCase{"012345", 3}, TBitsCase{"0ABab()", 6}}) {
        const TCharacterClasses classes(c.Pool);
        const std::vector<std::string> lines = AllLines(c.Pool, c.Length);
        const auto count = std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return classes.AllIn(line);
        });
        const long double bits = EachClassLineBits(classes.Sizes(), c.Length);
        if (count == 0)
            EXPECT_TRUE(std::isinf(bits) && bits < 0) << c.Pool;
        else
            EXPECT_NEAR(static_cast<double>(bits), std::log2(static_cast<double>(count)), 1e-9)
                << c.Pool << " " << c.Length;
    }
}

TEST(EachClassLineBitsTest, LongLinesComeCloseToTheUnconstrainedBits) {
    const long double bits = EachClassLineBits({10, 26, 26, 28}, 1'000'000);
    EXPECT_NEAR(static_cast<double>(bits), 1e6 * std::log2(90.0), 1e-6);
    // 8 characters of digits and letters: 24.6 % of lines lack a digit.
    const long double eight = EachClassLineBits({10, 26, 26}, 8);
    EXPECT_LT(eight, 8 * std::log2(62.0L));
    EXPECT_GT(eight, 8 * std::log2(62.0L) - 1);
}

} // namespace
} // namespace zelbo
