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

// Two indices below n from one W-bit word: Lemire's method applied twice
// (the batched form of Brackett-Rozinsky and Lemire). Since
// word * n^2 = (first * n + second) * 2^w + rest, redrawing the words whose
// rest falls below 2^w mod n^2 leaves every pair with exactly
// floor(2^w / n^2) words.
template <std::unsigned_integral W> class TPairMap {
  public:
    static_assert(sizeof(W) <= 4);
    using TWide = std::conditional_t<(sizeof(W) < 4), std::uint32_t, std::uint64_t>;
    static constexpr int kBits = 8 * sizeof(W);

    // 1 <= n and n * n <= 2^w.
    explicit TPairMap(std::uint32_t n)
        : n_(static_cast<W>(n)),
          threshold_(static_cast<W>((std::uint64_t{1} << kBits) % (std::uint64_t{n} * n))) {}

    W N() const { return n_; }
    W Threshold() const { return threshold_; }

    // The two indices for word, or nothing when the word must be redrawn.
    std::optional<std::pair<std::uint32_t, std::uint32_t>> Map(W word) const {
        const TWide first = static_cast<TWide>(word) * n_;
        const TWide second = static_cast<TWide>(static_cast<W>(first)) * n_;
        if (static_cast<W>(second) < threshold_)
            return std::nullopt;
        return std::pair{static_cast<std::uint32_t>(first >> kBits),
                         static_cast<std::uint32_t>(second >> kBits)};
    }

  private:
    W n_;
    W threshold_; // 2^w mod n^2
};

} // namespace zelbo
