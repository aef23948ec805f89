#include "cli/SymbolSwitches.h"

#include "engine/SymbolTable.h"

namespace zelbo::cli {

namespace {

// The bytes of the UTF-8 character that starts at from, so an error can name
// a non-ASCII character whole.
std::string CharacterAt(std::string_view text, std::size_t from) {
    std::size_t end = from + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        ++end;
    return std::string(text.substr(from, end - from));
}

} // namespace

std::optional<std::string> TurnOnSymbolSwitches(std::string_view chars, TTableRequest& request) {
    for (std::size_t i = 0; i < chars.size(); ++i) {
        bool found = false;
        for (const TSymbolEntry& entry : SymbolTable) {
            if (entry.Adds.find(chars[i]) != std::string_view::npos) {
                request.Symbols[entry.Index - 1] = true;
                found = true;
                break;
            }
        }
        if (!found)
            return CharacterAt(chars, i);
    }
    return std::nullopt;
}

std::string AllSymbolCharacters() {
    std::string all;
    for (const TSymbolEntry& entry : SymbolTable)
        all += entry.Adds;
    return all;
}

} // namespace zelbo::cli
