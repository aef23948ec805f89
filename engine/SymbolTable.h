#pragma once

#include "engine/TableRequest.h"

#include <array>
#include <string_view>

namespace zelbo {

// One symbol switch: its 1-based index, the name of its check box, the
// caption shown on it and the characters it adds to the pool.
struct TSymbolEntry {
    int Index;
    std::string_view Switch;
    std::string_view Caption;
    std::string_view Adds;
};

extern const std::array<TSymbolEntry, kSymbolCount> SymbolTable;

} // namespace zelbo
