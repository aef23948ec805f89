#include "engine/KeyedDraws.h"

#include "engine/PairDraw.h"
#include "engine/UniformMap.h"

#include <algorithm>
#include <stdexcept>

namespace zelbo {

void TKeyedDraws::Restart(const TKey& key, std::uint64_t stream) {
    stream_.Rekey(key, stream);
    position_ = kBufferSize;
}

void TKeyedDraws::Refill() {
    stream_.Fill(buffer_, kBufferSize);
    position_ = 0;
}

// The next word of the stream, little-endian on every machine so that a seed
// gives the same table everywhere.
template <class W> W TKeyedDraws::Take() {
    if (position_ + sizeof(W) > kBufferSize)
        Refill();
    W word = 0;
    for (std::size_t i = sizeof(W); i-- > 0;)
        word = static_cast<W>(word << 8 | buffer_[position_ + i]);
    position_ += sizeof word;
    return word;
}

std::uint32_t TKeyedDraws::Next(std::uint32_t n) {
    const TLemireMap<std::uint32_t> map(n);
    for (;;) {
        if (const auto index = map.Map(Take<std::uint32_t>()))
            return *index;
    }
}

void TKeyedDraws::Draw(std::string_view pool, char* out, std::size_t count) {
    if (pool.empty() || pool.size() > 256)
        throw std::invalid_argument("Draw: the pool must hold 1 to 256 characters");
    const TPairDrawer drawer(pool);
    // Each word yields at most one pair, so a batch of as many words as pairs
    // still missing never writes past the end.
    char* p = out;
    char* const end = out + count;
    while (end - p >= 2) {
        if (position_ + 2 > kBufferSize)
            Refill();
        const std::size_t words =
            std::min<std::size_t>((end - p) / 2, (kBufferSize - position_) / 2);
        p = drawer.Draw(buffer_ + position_, words, p);
        position_ += 2 * words;
    }
    // The first index of a uniform pair is itself uniform.
    while (p < end) {
        if (const auto first = drawer.First(Take<std::uint16_t>()))
            *p++ = *first;
    }
}

} // namespace zelbo
