#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

typedef struct evp_cipher_ctx_st EVP_CIPHER_CTX;

namespace zelbo {

// An AES-256-CTR keystream from OpenSSL. Throws std::runtime_error when the
// library or the operating system fails.
class TKeystream {
  public:
    static constexpr std::size_t kKeySize = 32;
    using TKey = std::span<const std::uint8_t, kKeySize>;

    TKeystream();
    ~TKeystream();
    TKeystream(const TKeystream&) = delete;
    TKeystream& operator=(const TKeystream&) = delete;

    // Restarts at block zero of stream `stream` under key. Stream s counts
    // from the counter block s * 2^64, so streams never overlap.
    void Rekey(TKey key, std::uint64_t stream = 0);
    // Writes the next size bytes of the stream; size is at most kMaxFill.
    void Fill(std::uint8_t* out, std::size_t size);
    static constexpr std::size_t kMaxFill = 64 * 1024;

    // A fresh key: operating-system entropy hashed with both clocks.
    static void FreshKey(std::span<std::uint8_t, kKeySize> key);

  private:
    EVP_CIPHER_CTX* ctx_;
};

} // namespace zelbo
