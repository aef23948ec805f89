#pragma once

#include "engine/RandomSource.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zelbo {

// The classes a pool's characters fall into: digits, capitals, small letters
// and symbols, counting only those the pool has a character of.
class TCharacterClasses {
  public:
    explicit TCharacterClasses(std::string_view pool);

    unsigned Count() const { return static_cast<unsigned>(sizes_.size()); }
    // How many pool characters each present class has, in the order above.
    const std::vector<std::uint32_t>& Sizes() const { return sizes_; }
    // True when line holds at least one character of every present class.
    bool AllIn(std::string_view line) const;

  private:
    std::array<std::uint8_t, 256> bit_{};
    std::uint8_t all_ = 0;
    std::vector<std::uint32_t> sizes_;
};

// An index source that hands out a table's characters line by line, drawing
// each line whole from random again until it holds every class of the pool.
// Every line that does is then equally likely, which forcing one character of
// each class into the line would not give. It offers no chunk draws, so a
// table drawn from it is made in line order.
class TEachClassSource final : public IIndexSource {
  public:
    // lineLength is at least the pool's class count, so a line can comply.
    TEachClassSource(IIndexSource& random, std::string_view pool, std::uint32_t lineLength);

    void Reseed() override;
    // n must be the pool's size.
    std::uint32_t Next(std::uint32_t n) override;
    // pool must be the pool given at construction.
    void Draw(std::string_view pool, char* out, std::size_t count) override;

  private:
    void DrawLine();

    IIndexSource& random_;
    std::string pool_;
    TCharacterClasses classes_;
    std::array<std::uint8_t, 256> indexOf_{};
    std::string line_;
    std::size_t used_;
};

// log2 of the number of lines of length characters that hold every class,
// for classes of these sizes: by inclusion and exclusion over the classes
// left out, as length log2(N) plus log2 of the share of lines that comply.
long double EachClassLineBits(const std::vector<std::uint32_t>& classSizes, std::uint64_t length);

} // namespace zelbo
