#pragma once

#include <array>
#include <string>

namespace zelbo {

inline constexpr int kSymbolCount = 24;

// One Make request, read from the main window's controls or zelbo-cli's
// options. The five numbers stay text until ReadTableJob reads them.
struct TTableRequest {
    bool UseDigits = false;
    bool NoZeroOne = false;
    bool UseUpper = false;
    bool NoUpperO = false;
    bool UseLower = false;
    bool NoLowerL = false;
    // Symbols[i - 1] is the switch of SymbolTable row i (1 to 24).
    std::array<bool, kSymbolCount> Symbols{};
    std::string ColsText;
    std::string RowsText;
    bool ColSpaceOn = false;
    std::string ColSpaceText;
    bool ColTabOn = false;
    std::string ColTabText;
    bool RowBlankOn = false;
    std::string RowBlankText;
    // Characters left out of the pool (zelbo-cli's -x and -B); the window
    // leaves none out.
    std::string Exclude;
    // Every line holds a character of each class the pool draws from
    // (zelbo-cli's -e); the window never asks for it.
    bool EachClass = false;
};

} // namespace zelbo
