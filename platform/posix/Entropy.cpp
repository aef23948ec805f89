/*
 * Fills the span from getrandom, which may deliver fewer bytes than asked, so the loop continues
 * from where it stopped; an empty span makes no call.
 */
#include "platform/Entropy.h"

#include <cerrno>
#include <sys/random.h>
#include <system_error>

namespace zelbo {

void FillEntropy(std::span<std::uint8_t> out) {
    std::uint8_t* next = out.data();
    std::size_t size = out.size();
    while (size > 0) {
        const ssize_t got = getrandom(next, size, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw std::system_error(errno, std::generic_category(), "getrandom");
        }
        next += got;
        size -= static_cast<std::size_t>(got);
    }
}

} // namespace zelbo
