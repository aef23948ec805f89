/*
 * Turns each 16-bit random word into two pool characters or drops it. The word is multiplied by
 * the pool size n: the upper half of the product is the first index, and the lower half,
 * multiplied by n again, gives the second index and a remainder that decides acceptance. Draw
 * sends whole blocks of 32 words through the AVX-512 path where it is enabled and the rest through
 * the scalar one, which goes on at the same output position.
 */
#include "engine/PairDraw.h"

#include "engine/CpuFeatures.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ZELBO_PAIR_DRAW_VECTOR 1
#endif

#include <cstring>

namespace zelbo {

namespace {

// State in locals: stores through char* would force reloads of members.
char* DrawScalar(const std::uint8_t* words, std::size_t count, char* out, const char* pool,
                 std::uint32_t n, std::uint32_t threshold) {
    for (std::size_t i = 0; i < count; ++i) {
        // Little-endian on every machine, as the vector path reads them.
        const auto word = static_cast<std::uint16_t>(words[2 * i] | words[2 * i + 1] << 8);
        // With n = 10, word 12345 gives 123450 = 1 * 65536 + 57914, so the first index is 1; 57914
        // * 10 = 579140 = 8 * 65536 + 54852, so the second is 8 and 54852 is compared with
        // threshold.
        const std::uint32_t first = word * n;
        const std::uint32_t second = (first & 0xFFFF) * n;
        out[0] = pool[first >> 16];
        out[1] = pool[second >> 16];
        // The pair is stored in either case; after a rejected word out stays put and the next pair
        // overwrites it. This keeps an unpredictable branch out of the loop.
        out += 2 * static_cast<std::size_t>((second & 0xFFFF) >= threshold);
    }
    return out;
}

constexpr std::size_t kVectorWords = 32;
constexpr std::size_t kVectorPool = 128;

#ifdef ZELBO_PAIR_DRAW_VECTOR

// The same mapping on 32 words at a time: two 16-bit multiplies per index,
// one byte permute for the characters and a compress of the accepted pairs.
// Each block stores 64 bytes; only the accepted pairs count.
__attribute__((target("avx512f,avx512bw,avx512vbmi,avx512vbmi2,popcnt"))) char*
DrawVector(const std::uint8_t* words, std::size_t blocks, char* out, std::string_view pool,
           std::uint16_t n, std::uint16_t threshold) {
    alignas(64) char characters[kVectorPool] = {};
    std::memcpy(characters, pool.data(), pool.size());
    const __m512i low = _mm512_load_si512(characters);
    const __m512i high = _mm512_load_si512(characters + 64);
    const __m512i vn = _mm512_set1_epi16(static_cast<short>(n));
    const __m512i vthreshold = _mm512_set1_epi16(static_cast<short>(threshold));
    for (std::size_t b = 0; b < blocks; ++b) {
        const __m512i word = _mm512_loadu_si512(words + 2 * kVectorWords * b);
        const __m512i first = _mm512_mulhi_epu16(word, vn);
        const __m512i rest = _mm512_mullo_epi16(word, vn);
        const __m512i second = _mm512_mulhi_epu16(rest, vn);
        const __mmask32 accepted =
            _mm512_cmpge_epu16_mask(_mm512_mullo_epi16(rest, vn), vthreshold);
        // Indices are below 128, so each fits in a byte: first takes the low byte, which comes
        // first in memory, and second the high one.
        const __m512i index = _mm512_or_si512(first, _mm512_slli_epi16(second, 8));
        const __m512i pairs = _mm512_permutex2var_epi8(low, index, high);
        // Before block b at most 64 * b bytes were accepted, so even a full 64-byte store stays
        // within the 2 * count bytes of room.
        _mm512_storeu_si512(out, _mm512_maskz_compress_epi16(accepted, pairs));
        out += 2 * _mm_popcnt_u32(accepted);
    }
    return out;
}

#endif

} // namespace

TPairDrawer::TPairDrawer(std::string_view pool, bool allowVector)
    : pool_(pool), map_(static_cast<std::uint32_t>(pool.size())),
      vector_(allowVector && pool.size() <= kVectorPool && CpuHasAvx512Vbmi2()) {}

char* TPairDrawer::Draw(const std::uint8_t* words, std::size_t count, char* out) const {
#ifdef ZELBO_PAIR_DRAW_VECTOR
    if (vector_) {
        const std::size_t blocks = count / kVectorWords;
        out = DrawVector(words, blocks, out, pool_, map_.N(), map_.Threshold());
        words += 2 * kVectorWords * blocks;
        count -= kVectorWords * blocks;
    }
#endif
    return DrawScalar(words, count, out, pool_.data(), map_.N(), map_.Threshold());
}

std::optional<char> TPairDrawer::First(std::uint16_t word) const {
    if (const auto pair = map_.Map(word))
        return pool_[pair->first];
    return std::nullopt;
}

} // namespace zelbo
