#pragma once

#include "engine/Keystream.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zelbo {

// Uniform draws from one AES-256-CTR stream of a key.
class TKeyedDraws {
  public:
    using TKey = std::array<std::uint8_t, TKeystream::kKeySize>;

    // Starts over at the beginning of stream `stream` of key.
    void Restart(const TKey& key, std::uint64_t stream);
    // A uniform integer k with 0 <= k < n (n >= 1).
    std::uint32_t Next(std::uint32_t n);
    // Writes count characters, each a uniform pick from pool, to out. pool
    // holds 1 to 256 characters.
    void Draw(std::string_view pool, char* out, std::size_t count);

  private:
    static constexpr std::size_t kBufferSize = 32 * 1024;

    void Refill();
    template <class W> W Take();

    TKeystream stream_;
    alignas(64) std::uint8_t buffer_[kBufferSize];
    std::size_t position_ = kBufferSize;
};

} // namespace zelbo
