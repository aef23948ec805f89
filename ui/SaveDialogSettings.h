#pragma once

#include <array>
#include <string_view>

namespace zelbo {

struct TFileFilter {
    std::string_view Name;
    std::string_view Pattern;
};

// How the save dialog of the main window is set up.
struct TSaveDialogSettings {
    std::string_view DefaultSuffix;
    std::array<TFileFilter, 2> Filters;
    int InitialFilter;
    bool AskBeforeOverwrite;
};

inline constexpr TSaveDialogSettings SaveDialog1Settings{
    "txt",
    {{{"テキストファイル(*.txt)", "*.txt"}, {"すべてのファイル(*.*)", "*.*"}}},
    0,
    false,
};

} // namespace zelbo
