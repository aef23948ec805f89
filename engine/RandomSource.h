#pragma once

#include "engine/ChunkDraws.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace zelbo {

// Where a table's characters come from. Every index is uniform and drawn once
// per character; a scripted source in tests implements it to fix the bytes.
class IIndexSource {
  public:
    virtual ~IIndexSource() = default;
    // Starts a fresh stream; called once at the start of every table.
    virtual void Reseed() = 0;
    // A uniform integer k with 0 <= k < n (n >= 1).
    virtual std::uint32_t Next(std::uint32_t n) = 0;
    // Writes count characters, each pool[Next(pool.size())] in effect, to out.
    // pool holds 1 to 256 characters.
    virtual void Draw(std::string_view pool, char* out, std::size_t count);
    // For sources that can draw a table's chunks independently (and so in
    // parallel): a new chunk-draws object over the stream the last Reseed
    // began. nullptr, the default: the table is drawn from this source
    // itself, in table order.
    virtual std::unique_ptr<IChunkDraws> NewChunkDraws() const { return nullptr; }
};

// Chunk draws that take every character from source in the order asked,
// whatever the chunk: for sources without chunk streams, whose chunks are
// then made one after the other.
class TInOrderDraws final : public IChunkDraws {
  public:
    explicit TInOrderDraws(IIndexSource& source) : source_(source) {}
    void Start(std::uint64_t) override {}
    void Draw(std::string_view pool, char* out, std::size_t count) override {
        source_.Draw(pool, out, count);
    }

  private:
    IIndexSource& source_;
};

// The program's source: an AES-256-CTR keystream keyed by operating-system
// entropy mixed with the clock at every Reseed. Next and Draw use stream 0 of
// the key; the chunks of a table use streams 1, 2, ... of the same key.
class TRandomSource final : public IIndexSource {
  public:
    using TSeed = std::array<std::uint8_t, 32>;

    TRandomSource();
    ~TRandomSource() override;
    TRandomSource(const TRandomSource&) = delete;
    TRandomSource& operator=(const TRandomSource&) = delete;

    // For tests: every Reseed restarts the stream from this fixed key.
    static TRandomSource WithFixedSeedForTesting(const TSeed& seed);

    void Reseed() override;
    std::uint32_t Next(std::uint32_t n) override;
    void Draw(std::string_view pool, char* out, std::size_t count) override;
    std::unique_ptr<IChunkDraws> NewChunkDraws() const override;

  private:
    struct TState;
    explicit TRandomSource(const TSeed* fixedSeed);
    std::unique_ptr<TState> state_;
};

} // namespace zelbo
