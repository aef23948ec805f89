#pragma once

#include <cstdint>
#include <span>

namespace zelbo {

// Fills out with bytes from the operating system's cryptographic random
// source, blocking until it is seeded. Throws std::system_error when the
// source fails.
void FillEntropy(std::span<std::uint8_t> out);

} // namespace zelbo
