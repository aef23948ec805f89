#pragma once

#include "engine/TableRequest.h"

#include <optional>
#include <string>
#include <string_view>

namespace zelbo::cli {

// Turns on, for every character of chars, the symbol switch that adds it (so
// either bracket of a pair turns on the pair). Returns the first character,
// as its UTF-8 bytes, that no switch adds; nothing when all belong to one.
std::optional<std::string> TurnOnSymbolSwitches(std::string_view chars, TTableRequest& request);

// Every character the symbol switches offer, in table order.
std::string AllSymbolCharacters();

} // namespace zelbo::cli
