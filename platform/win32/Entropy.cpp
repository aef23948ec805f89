/*
 * Fills a caller's buffer with random bytes from the system's preferred generator, piece by piece,
 * or throws.
 */
#include "platform/Entropy.h"

#include <windows.h>

#include <bcrypt.h>

#include <algorithm>
#include <system_error>

namespace zelbo {

void FillEntropy(std::span<std::uint8_t> out) {
    std::uint8_t* next = out.data();
    std::size_t left = out.size();
    while (left > 0) {
        // The cap keeps the cast to ULONG lossless: 2.5 GiB goes as 1, 1 and 0.5.
        const ULONG part = static_cast<ULONG>(std::min<std::size_t>(left, 1u << 30));
        const NTSTATUS status =
            BCryptGenRandom(nullptr, next, part, BCRYPT_USE_SYSTEM_PREFERRED_RNG);
        // Earlier pieces stay filled when a later one throws.
        if (status < 0)
            throw std::system_error(static_cast<int>(status), std::system_category(),
                                    "BCryptGenRandom");
        next += part;
        left -= part;
    }
}

} // namespace zelbo
