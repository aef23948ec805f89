#include "engine/RandomSource.h"

#include "engine/Keystream.h"
#include "engine/PairDraw.h"
#include "engine/UniformMap.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <stdexcept>

namespace zelbo {

void IIndexSource::Draw(std::string_view pool, char* out, std::size_t count) {
    const auto n = static_cast<std::uint32_t>(pool.size());
    for (std::size_t i = 0; i < count; ++i)
        out[i] = pool[Next(n)];
}

struct TRandomSource::TState {
    static constexpr std::size_t kBufferSize = 32 * 1024;

    TKeystream Stream;
    std::optional<TSeed> FixedSeed;
    alignas(64) std::uint8_t Buffer[kBufferSize];
    std::size_t Position = kBufferSize;

    void Refill() {
        Stream.Fill(Buffer, kBufferSize);
        Position = 0;
    }

    // The next word of the stream.
    template <class W> W Take() {
        if (Position + sizeof(W) > kBufferSize)
            Refill();
        W word;
        std::memcpy(&word, Buffer + Position, sizeof word);
        Position += sizeof word;
        return word;
    }
};

TRandomSource::TRandomSource() : TRandomSource(nullptr) {}

TRandomSource::TRandomSource(const TSeed* fixedSeed) : state_(std::make_unique<TState>()) {
    if (fixedSeed != nullptr)
        state_->FixedSeed = *fixedSeed;
    Reseed();
}

TRandomSource::~TRandomSource() = default;

TRandomSource TRandomSource::WithFixedSeedForTesting(const TSeed& seed) {
    return TRandomSource(&seed);
}

void TRandomSource::Reseed() {
    TSeed key;
    if (state_->FixedSeed)
        key = *state_->FixedSeed;
    else
        TKeystream::FreshKey(key);
    state_->Stream.Rekey(key);
    state_->Position = TState::kBufferSize;
}

std::uint32_t TRandomSource::Next(std::uint32_t n) {
    const TLemireMap<std::uint32_t> map(n);
    for (;;) {
        if (const auto index = map.Map(state_->Take<std::uint32_t>()))
            return *index;
    }
}

void TRandomSource::Draw(std::string_view pool, char* out, std::size_t count) {
    if (pool.empty() || pool.size() > 256)
        throw std::invalid_argument("Draw: the pool must hold 1 to 256 characters");
    TState& state = *state_;
    const TPairDrawer drawer(pool);
    // Each word yields at most one pair, so a batch of as many words as pairs
    // still missing never writes past the end.
    char* p = out;
    char* const end = out + count;
    while (end - p >= 2) {
        if (state.Position + 2 > TState::kBufferSize)
            state.Refill();
        const std::size_t words =
            std::min<std::size_t>((end - p) / 2, (TState::kBufferSize - state.Position) / 2);
        p = drawer.Draw(state.Buffer + state.Position, words, p);
        state.Position += 2 * words;
    }
    // The first index of a uniform pair is itself uniform.
    while (p < end) {
        if (const auto first = drawer.First(state.Take<std::uint16_t>()))
            *p++ = *first;
    }
}

} // namespace zelbo
