#include "RandomSource.h"

#include "Keystream.h"
#include "PairTable.h"
#include "UniformMap.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <stdexcept>

namespace zelbo {

void TIndexSource::Draw(std::string_view pool, char* out, std::size_t count) {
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
    TPairTable Table;

    void Refill() {
        Stream.Fill(Buffer, kBufferSize);
        Position = 0;
    }

    // The next 16-bit word of the stream.
    std::uint16_t Word16() {
        if (Position + 2 > kBufferSize)
            Refill();
        std::uint16_t word;
        std::memcpy(&word, Buffer + Position, sizeof word);
        Position += sizeof word;
        return word;
    }

    std::uint32_t Word32() {
        if (Position + 4 > kBufferSize)
            Refill();
        std::uint32_t word;
        std::memcpy(&word, Buffer + Position, sizeof word);
        Position += sizeof word;
        return word;
    }
};

TRandomSource::TRandomSource() : TRandomSource(nullptr) {}

TRandomSource::TRandomSource(const TSeed* fixedSeed) : state_(new TState) {
    if (fixedSeed != nullptr)
        state_->FixedSeed = *fixedSeed;
    Reseed();
}

TRandomSource::~TRandomSource() {
    delete state_;
}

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
        if (const auto index = map.Map(state_->Word32()))
            return *index;
    }
}

void TRandomSource::Draw(std::string_view pool, char* out, std::size_t count) {
    if (pool.empty() || pool.size() > 256)
        throw std::invalid_argument("Draw: the pool must hold 1 to 256 characters");
    TState& state = *state_;
    if (state.Table.Pool != pool)
        state.Table.Build(pool);
    const auto* pairs = state.Table.Pairs.data();
    const std::uint32_t limit = state.Table.Limit;
    const std::uint8_t* buffer = state.Buffer;

    // Each word yields at most one pair, so a batch of as many words as pairs
    // still missing never writes past the end; a rejected word's pair is
    // overwritten by the next one.
    char* p = out;
    char* const end = out + count;
    std::size_t position = state.Position;
    while (end - p >= 2) {
        if (position + 2 > TState::kBufferSize) {
            state.Refill();
            position = 0;
        }
        const std::size_t words =
            std::min<std::size_t>((end - p) / 2, (TState::kBufferSize - position) / 2);
        const std::uint8_t* word = buffer + position;
        for (std::size_t i = 0; i < words; ++i) {
            std::uint16_t w;
            std::memcpy(&w, word + 2 * i, sizeof w);
            std::memcpy(p, &pairs[w], 2);
            p += 2 * static_cast<std::size_t>(w < limit);
        }
        position += 2 * words;
    }
    state.Position = position;
    // The first index of a uniform pair is itself uniform.
    while (p < end) {
        const std::uint16_t w = state.Word16();
        if (w < limit)
            *p++ = pairs[w][0];
    }
}

} // namespace zelbo
