/*
 * Supplies random characters from a keyed stream. TRandomSource holds one key, made anew or copied
 * from the fixed seed at each Reseed, and serves Next and Draw from it directly; NewChunkDraws
 * hands out objects with their own copy of that key for the chunk streams.
 */
#include "engine/RandomSource.h"

#include "engine/KeyedDraws.h"

#include <openssl/crypto.h>

#include <optional>

namespace zelbo {

void IIndexSource::Draw(std::string_view pool, char* out, std::size_t count) {
    const auto n = static_cast<std::uint32_t>(pool.size());
    for (std::size_t i = 0; i < count; ++i)
        out[i] = pool[Next(n)];
}

namespace {

// Chunk c of a table draws from stream c + 1 of the table's key.
class TKeyedChunkDraws final : public IChunkDraws {
  public:
    explicit TKeyedChunkDraws(const TKeyedDraws::TKey& key) : key_(key) {}
    // A plain fill of an object about to die may be optimized away; OPENSSL_cleanse is not.
    ~TKeyedChunkDraws() override { OPENSSL_cleanse(key_.data(), key_.size()); }
    TKeyedChunkDraws(const TKeyedChunkDraws&) = delete;
    TKeyedChunkDraws& operator=(const TKeyedChunkDraws&) = delete;

    // Has to be called before the first Draw, since until then draws_ has been given no key.
    void Start(std::uint64_t chunk) override { draws_.Restart(key_, chunk + 1); }
    void Draw(std::string_view pool, char* out, std::size_t count) override {
        draws_.Draw(pool, out, count);
    }

  private:
    TKeyedDraws::TKey key_;
    TKeyedDraws draws_;
};

} // namespace

struct TRandomSource::TState {
    TKeyedDraws Draws;
    std::optional<TSeed> FixedSeed;
    TKeyedDraws::TKey Key{};

    ~TState() { OPENSSL_cleanse(Key.data(), Key.size()); }
};

TRandomSource::TRandomSource() : TRandomSource(nullptr) {}

TRandomSource::TRandomSource(const TSeed* fixedSeed) : state_(std::make_unique<TState>()) {
    if (fixedSeed != nullptr)
        state_->FixedSeed = *fixedSeed;
    Reseed();
}

// Defined here because unique_ptr needs the complete TState to delete it.
TRandomSource::~TRandomSource() = default;

TRandomSource TRandomSource::WithFixedSeedForTesting(const TSeed& seed) {
    // The class cannot be copied; returning the new object directly builds it in the caller's
    // place.
    return TRandomSource(&seed);
}

void TRandomSource::Reseed() {
    if (state_->FixedSeed)
        state_->Key = *state_->FixedSeed;
    else
        TKeystream::FreshKey(state_->Key);
    state_->Draws.Restart(state_->Key, 0);
}

std::uint32_t TRandomSource::Next(std::uint32_t n) {
    return state_->Draws.Next(n);
}

void TRandomSource::Draw(std::string_view pool, char* out, std::size_t count) {
    state_->Draws.Draw(pool, out, count);
}

// The key is copied at this call, so an object made before a later Reseed keeps drawing from the
// old key.
std::unique_ptr<IChunkDraws> TRandomSource::NewChunkDraws() const {
    return std::make_unique<TKeyedChunkDraws>(state_->Key);
}

} // namespace zelbo
