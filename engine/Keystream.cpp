/*
 * Produces AES-256-CTR keystream bytes by encrypting zeros, and makes the keys for it. Rekey has
 * to come before the first Fill, because the constructor only allocates the context; after that
 * each Fill carries on where the one before it stopped. A failing OpenSSL call becomes an
 * exception through Require.
 */
#include "engine/Keystream.h"

#include "platform/Entropy.h"

#include <openssl/evp.h>

#include <array>
#include <chrono>
#include <stdexcept>

namespace zelbo {

namespace {

void Require(int ok, const char* what) {
    if (ok != 1)
        throw std::runtime_error(what);
}

// Counter mode encrypts this to yield the bare keystream.
const std::array<std::uint8_t, TKeystream::kMaxFill> kZeros{};

} // namespace

TKeystream::TKeystream() : ctx_(EVP_CIPHER_CTX_new()) {
    if (ctx_ == nullptr)
        throw std::runtime_error("EVP_CIPHER_CTX_new");
}

TKeystream::~TKeystream() {
    EVP_CIPHER_CTX_free(ctx_);
}

void TKeystream::Rekey(TKey key, std::uint64_t stream) {
    // The counter is one big-endian 128-bit number: the stream in its top
    // half, the block within the stream in the bottom half.
    std::array<std::uint8_t, 16> counter{};
    // Takes the lowest byte first and writes from index 7 down: stream 258 puts 2 in counter[7]
    // and 1 in counter[6].
    for (int i = 7; i >= 0; --i, stream >>= 8)
        counter[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(stream);
    Require(EVP_EncryptInit_ex(ctx_, EVP_aes_256_ctr(), nullptr, key.data(), counter.data()),
            "EVP_EncryptInit_ex");
}

// size is bounded by the length of kZeros, which is read as the plaintext. Counter mode puts out
// as many bytes as it takes in, so written is not looked at.
void TKeystream::Fill(std::uint8_t* out, std::size_t size) {
    int written = 0;
    Require(EVP_EncryptUpdate(ctx_, out, &written, kZeros.data(), static_cast<int>(size)),
            "EVP_EncryptUpdate");
}

void TKeystream::FreshKey(std::span<std::uint8_t, kKeySize> key) {
    struct {
        std::array<std::uint8_t, kKeySize> entropy;
        std::int64_t realtime;
        std::int64_t monotonic;
    } material{};
    FillEntropy(material.entropy);
    material.realtime = std::chrono::duration_cast<std::chrono::nanoseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    material.monotonic = std::chrono::duration_cast<std::chrono::nanoseconds>(
                             std::chrono::steady_clock::now().time_since_epoch())
                             .count();
    unsigned int size = 0;
    // A SHA-256 digest is 32 bytes long, exactly kKeySize, so it fills key.
    Require(EVP_Digest(&material, sizeof material, key.data(), &size, EVP_sha256(), nullptr),
            "EVP_Digest");
}

} // namespace zelbo
