#pragma once

#include "engine/UniformMap.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace zelbo {

// Turns 16-bit random words into pool characters, two per accepted word
// (TPairMap), keeping the order of the words.
class TPairDrawer {
  public:
    // pool holds 1 to 256 characters and outlives the drawer. The vector
    // path serves pools of up to 128 characters on CPUs with AVX-512 VBMI2;
    // both paths give the same characters.
    explicit TPairDrawer(std::string_view pool, bool allowVector = true);

    bool UsesVector() const { return vector_; }

    // Reads count words at words and writes the characters of the accepted
    // ones at out, which has room for 2 * count bytes; returns their end.
    char* Draw(const std::uint8_t* words, std::size_t count, char* out) const;

    // The first character of an accepted word's pair.
    std::optional<char> First(std::uint16_t word) const;

  private:
    std::string_view pool_;
    TPairMap<std::uint16_t> map_;
    bool vector_;
};

} // namespace zelbo
