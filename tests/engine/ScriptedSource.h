#pragma once

#include "engine/RandomSource.h"

#include <cstdint>

namespace zelbo {

// Counts its calls and returns 0, 1, 2, ... modulo n, so that a table's
// bytes follow from the draw order alone.
class TScriptedSource final : public IIndexSource {
  public:
    void Reseed() override { ++Reseeds; }
    std::uint32_t Next(std::uint32_t n) override { return static_cast<std::uint32_t>(Draws++ % n); }

    int Reseeds = 0;
    std::uint64_t Draws = 0;
};

} // namespace zelbo
