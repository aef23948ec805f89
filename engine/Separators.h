#pragma once

#include <string_view>

namespace zelbo {

// The bytes a table puts between its characters. A table's groups are the
// runs of drawn characters between them; readers of a table (the view's word
// moves and double-clicks, its accessible words) split it by the same bytes.
inline constexpr char kBlank = ' ';
inline constexpr char kTab = '\t';
inline constexpr char kCarriageReturn = '\r';
inline constexpr char kLineFeed = '\n';
// Between lines; a blank line is one more of it. No break follows the last.
inline constexpr std::string_view kLineBreak = "\r\n";

// Blanks, tabs and the line break's bytes separate the groups of a table.
constexpr bool IsGroupSeparator(char c) {
    return c == kBlank || c == kTab || c == kCarriageReturn || c == kLineFeed;
}

} // namespace zelbo
