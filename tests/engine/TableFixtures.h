#pragma once

#include "tests/engine/ScriptedSource.h"

#include "engine/TableRequest.h"

#include <string>
#include <string_view>

namespace zelbo {

// A request for cols x rows with blanks, tabs and blank lines every space,
// tab and blankLine (0: off).
inline TTableRequest RequestFor(int cols, int rows, int space, int tab, int blankLine) {
    TTableRequest request;
    request.ColsText = std::to_string(cols);
    request.RowsText = std::to_string(rows);
    request.ColSpaceOn = space != 0;
    request.ColSpaceText = std::to_string(space);
    request.ColTabOn = tab != 0;
    request.ColTabText = std::to_string(tab);
    request.RowBlankOn = blankLine != 0;
    request.RowBlankText = std::to_string(blankLine);
    return request;
}

// The table as the rules describe it, built one position at a time from a
// scripted source.
inline std::string ReferenceTable(std::string_view pool, int cols, int rows, int space, int tab,
                                  int blankLine) {
    TScriptedSource source;
    std::string out;
    for (int r = 1; r <= rows; ++r) {
        if (r > 1)
            out += "\r\n";
        if (blankLine != 0 && r > 1 && (r - 1) % blankLine == 0)
            out += "\r\n";
        for (int c = 1; c <= cols; ++c) {
            if (space != 0 && c > 1 && (c - 1) % space == 0)
                out += ' ';
            if (tab != 0 && c > 1 && (c - 1) % tab == 0)
                out += '\t';
            out += pool[source.Next(static_cast<std::uint32_t>(pool.size()))];
        }
    }
    return out;
}

} // namespace zelbo
