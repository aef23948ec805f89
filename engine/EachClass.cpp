/*
 * Produces lines that hold every character class of the pool, by rejection: a whole line is drawn,
 * tested, and drawn again if a class is absent. TCharacterClasses reduces the test to comparing
 * bit masks. TEachClassSource buffers one accepted line, which Next and Draw both consume, so
 * mixed calls continue through the same line. EachClassLineBits computes separately how many such
 * lines there are, as a logarithm.
 */
#include "engine/EachClass.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <stdexcept>

namespace zelbo {

namespace {

// 0 digits, 1 capitals, 2 small letters, 3 symbols.
unsigned ClassOf(char c) {
    if (c >= '0' && c <= '9')
        return 0;
    if (c >= 'A' && c <= 'Z')
        return 1;
    if (c >= 'a' && c <= 'z')
        return 2;
    return 3;
}

} // namespace

TCharacterClasses::TCharacterClasses(std::string_view pool) {
    std::array<std::uint32_t, 4> counts{};
    for (const char c : pool)
        ++counts[ClassOf(c)];
    std::array<std::uint8_t, 4> bits{};
    for (unsigned k = 0; k < counts.size(); ++k) {
        if (counts[k] == 0)
            continue;
        // Present classes take consecutive bits: a pool of digits and small letters uses 1 and 2,
        // and all_ becomes 3.
        bits[k] = static_cast<std::uint8_t>(1u << sizes_.size());
        all_ |= bits[k];
        sizes_.push_back(counts[k]);
    }
    for (const char c : pool)
        bit_[static_cast<unsigned char>(c)] = bits[ClassOf(c)];
}

bool TCharacterClasses::AllIn(std::string_view line) const {
    std::uint8_t seen = 0;
    for (const char c : line)
        seen |= bit_[static_cast<unsigned char>(c)];
    return seen == all_;
}

TEachClassSource::TEachClassSource(IIndexSource& random, std::string_view pool,
                                   std::uint32_t lineLength)
    : random_(random), pool_(pool), classes_(pool), line_(lineLength, '\0'), used_(lineLength) {
    // With fewer places than classes, DrawLine would never end.
    if (pool.empty() || pool.size() > 256 || lineLength < classes_.Count())
        throw std::invalid_argument("TEachClassSource: no line of this length can comply");
    for (std::size_t i = 0; i < pool.size(); ++i)
        indexOf_[static_cast<unsigned char>(pool[i])] = static_cast<std::uint8_t>(i);
}

void TEachClassSource::Reseed() {
    random_.Reseed();
    // Marks the buffered line as spent, so no character drawn before the reseed is handed out
    // after it.
    used_ = line_.size();
}

void TEachClassSource::DrawLine() {
    do
        random_.Draw(pool_, line_.data(), line_.size());
    while (!classes_.AllIn(line_));
    used_ = 0;
}

std::uint32_t TEachClassSource::Next(std::uint32_t) {
    if (used_ == line_.size())
        DrawLine();
    return indexOf_[static_cast<unsigned char>(line_[used_++])];
}

// Runs across line ends: with lines of 10 and 3 characters left, a request for 15 copies 3, then
// 10, then 2.
void TEachClassSource::Draw(std::string_view, char* out, std::size_t count) {
    while (count > 0) {
        if (used_ == line_.size())
            DrawLine();
        const std::size_t take = std::min(count, line_.size() - used_);
        std::copy_n(line_.data() + used_, take, out);
        used_ += take;
        out += take;
        count -= take;
    }
}

long double EachClassLineBits(const std::vector<std::uint32_t>& classSizes, std::uint64_t length) {
    const auto total = static_cast<long double>(
        std::accumulate(classSizes.begin(), classSizes.end(), std::uint64_t{0}));
    if (length < classSizes.size())
        return -std::numeric_limits<long double>::infinity();
    const auto n = static_cast<long double>(length);
    // The share of uniform lines that comply: the sum over every set S of
    // classes left out of (-1)^|S| ((total - |S's characters|) / total)^length.
    long double share = 0;
    // Each bit of set leaves out one class. For 10 digits and 26 capitals at length 2, the share
    // is 1 - (10/36)^2 - (26/36)^2 = 520/1296, which is 520 lines out of 1296.
    const std::uint32_t sets = 1u << classSizes.size();
    for (std::uint32_t set = 0; set < sets; ++set) {
        std::uint64_t left = 0;
        int sign = 1;
        for (std::size_t k = 0; k < classSizes.size(); ++k) {
            if ((set >> k) & 1u) {
                left += classSizes[k];
                sign = -sign;
            }
        }
        const long double leftShare = static_cast<long double>(left) / total;
        // Leaving out every class leaves no characters to draw, so that term is zero and is
        // skipped; this also keeps log1p away from -1.
        if (leftShare < 1)
            share += sign * std::exp(n * std::log1p(-leftShare));
    }
    return n * std::log2(total) + std::log2(share);
}

} // namespace zelbo
