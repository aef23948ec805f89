#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zelbo {

// Reads the whole text as a signed 32-bit integer: leading blanks (0x20) only,
// then an optional sign and decimal digits within +-2147483647, or "$" and at
// most eight significant hex digits taken as a 32-bit pattern; nothing after.
std::optional<std::int32_t> TryStrToInt(std::string_view text);

// TryStrToInt, or fallback when the text does not convert.
std::int32_t StrToIntDef(std::string_view text, std::int32_t fallback);

} // namespace zelbo
