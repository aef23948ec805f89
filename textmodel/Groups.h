#pragma once

#include <cstddef>
#include <string_view>
#include <utility>

namespace zelbo {

// The run around text[index] (index < text.size()) of bytes that are all
// group separators or all not: [first, second). A double-click selects it;
// readers take it as a word.
std::pair<std::size_t, std::size_t> GroupAround(std::string_view text, std::size_t index);

// Where a word move from offset stops: the start of the next group, or of
// the group before (or holding) offset. Line breaks count like blanks.
std::size_t NextGroupStart(std::string_view text, std::size_t offset);
std::size_t PreviousGroupStart(std::string_view text, std::size_t offset);

} // namespace zelbo
