/*
 * Finds word boundaries by scanning bytes outward from a position and asking IsGroupSeparator
 * about each; offsets stop at 0 and at the text's size.
 */
#include "textmodel/Groups.h"

#include "engine/Separators.h"

namespace zelbo {

std::pair<std::size_t, std::size_t> GroupAround(std::string_view text, std::size_t index) {
    const bool separator = IsGroupSeparator(text[index]);
    std::size_t from = index;
    while (from > 0 && IsGroupSeparator(text[from - 1]) == separator) {
        --from;
    }
    std::size_t to = index + 1;
    while (to < text.size() && IsGroupSeparator(text[to]) == separator) {
        ++to;
    }
    return {from, to};
}

std::size_t NextGroupStart(std::string_view text, std::size_t offset) {
    // Skipped when offset is already on a separator: in "ab  cd", 0 and 2 both give 4.
    while (offset < text.size() && !IsGroupSeparator(text[offset])) {
        ++offset;
    }
    while (offset < text.size() && IsGroupSeparator(text[offset])) {
        ++offset;
    }
    return offset;
}

std::size_t PreviousGroupStart(std::string_view text, std::size_t offset) {
    // Looking at the byte before offset lets a group's start move on: in "ab  cd", 4 gives 0, 5
    // gives 4.
    while (offset > 0 && IsGroupSeparator(text[offset - 1])) {
        --offset;
    }
    while (offset > 0 && !IsGroupSeparator(text[offset - 1])) {
        --offset;
    }
    return offset;
}

} // namespace zelbo
