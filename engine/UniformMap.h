#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <utility>

namespace zelbo {

// Lemire's multiply-shift on one W-bit random word, with rejection of the
// few words that would bias it: every index below n comes from exactly
// floor(2^w / n) words.
template <std::unsigned_integral W> class TLemireMap {
  public:
    static_assert(sizeof(W) <= 4);
    using TWide = std::conditional_t<(sizeof(W) < 4), std::uint32_t, std::uint64_t>;
    static constexpr int kBits = 8 * sizeof(W);

    // n >= 1.
    explicit TLemireMap(W n) : n_(n), threshold_(static_cast<W>(static_cast<W>(0 - n) % n)) {}

    // The index for word, or nothing when the word must be redrawn.
    std::optional<W> Map(W word) const {
        const TWide product = static_cast<TWide>(word) * n_;
        if (static_cast<W>(product) < threshold_)
            return std::nullopt;
        return static_cast<W>(product >> kBits);
    }

  private:
    W n_;
    W threshold_; // 2^w mod n
};

// Two indices below n from one W-bit word: words below the largest multiple
// of n * n that fits are accepted, the rest redrawn, so every pair comes from
// exactly floor(2^w / n^2) words.
template <std::unsigned_integral W> class TPairMap {
  public:
    static_assert(sizeof(W) <= 4);
    static constexpr std::uint64_t kWords = std::uint64_t{1} << (8 * sizeof(W));

    // 1 <= n and n * n <= 2^w.
    explicit TPairMap(std::uint32_t n)
        : n_(n), square_(std::uint64_t{n} * n), limit_(kWords / square_ * square_) {}

    // Words below the limit are accepted.
    std::uint64_t Limit() const { return limit_; }
    bool Accepts(W word) const { return word < limit_; }

    // The two indices of an accepted word.
    std::pair<std::uint32_t, std::uint32_t> Map(W word) const {
        const auto x = static_cast<std::uint32_t>(word % square_);
        return {x / n_, x % n_};
    }

  private:
    std::uint32_t n_;
    std::uint64_t square_;
    std::uint64_t limit_;
};

} // namespace zelbo
