#pragma once

#include "UniformMap.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zelbo {

// The two pool characters of every accepted 16-bit word, so that drawing
// costs one lookup per two characters. Words at or above Limit are rejected.
struct TPairTable {
    std::string Pool;
    std::uint32_t Limit = 0;
    std::array<std::array<char, 2>, 65536> Pairs;

    // pool holds 1 to 256 characters.
    void Build(std::string_view pool) {
        const TPairMap<std::uint16_t> map(static_cast<std::uint32_t>(pool.size()));
        Pool.assign(pool);
        Limit = static_cast<std::uint32_t>(map.Limit());
        for (std::uint32_t word = 0; word < Pairs.size(); ++word) {
            const auto [first, second] = map.Map(static_cast<std::uint16_t>(word));
            Pairs[word] = {pool[first], pool[second]};
        }
    }
};

} // namespace zelbo
