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
        bits[k] = static_cast<std::uint8_t>(1u << Sizes_.size());
        All_ |= bits[k];
        Sizes_.push_back(counts[k]);
    }
    for (const char c : pool)
        Bit_[static_cast<unsigned char>(c)] = bits[ClassOf(c)];
}

bool TCharacterClasses::AllIn(std::string_view line) const {
    std::uint8_t seen = 0;
    for (const char c : line)
        seen |= Bit_[static_cast<unsigned char>(c)];
    return seen == All_;
}

TEachClassSource::TEachClassSource(IIndexSource& random, std::string_view pool,
                                   std::uint32_t lineLength)
    : Random_(random), Pool_(pool), Classes_(pool), Line_(lineLength, '\0'), Used_(lineLength) {
    if (pool.empty() || pool.size() > 256 || lineLength < Classes_.Count())
        throw std::invalid_argument("TEachClassSource: no line of this length can comply");
    for (std::size_t i = 0; i < pool.size(); ++i)
        IndexOf_[static_cast<unsigned char>(pool[i])] = static_cast<std::uint8_t>(i);
}

void TEachClassSource::Reseed() {
    Random_.Reseed();
    Used_ = Line_.size();
}

void TEachClassSource::DrawLine() {
    do
        Random_.Draw(Pool_, Line_.data(), Line_.size());
    while (!Classes_.AllIn(Line_));
    Used_ = 0;
}

std::uint32_t TEachClassSource::Next(std::uint32_t) {
    if (Used_ == Line_.size())
        DrawLine();
    return IndexOf_[static_cast<unsigned char>(Line_[Used_++])];
}

void TEachClassSource::Draw(std::string_view, char* out, std::size_t count) {
    while (count > 0) {
        if (Used_ == Line_.size())
            DrawLine();
        const std::size_t take = std::min(count, Line_.size() - Used_);
        std::copy_n(Line_.data() + Used_, take, out);
        Used_ += take;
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
        if (leftShare < 1)
            share += sign * std::exp(n * std::log1p(-leftShare));
    }
    return n * std::log2(total) + std::log2(share);
}

} // namespace zelbo
