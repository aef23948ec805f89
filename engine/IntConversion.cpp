/*
 * Converts text to a 32-bit integer and yields nothing when it is malformed or out of range.
 * TryStrToInt drops leading spaces and lets the first remaining character choose between the hex
 * and decimal readers. StrToIntDef puts a fallback in place of a failure.
 */
#include "engine/IntConversion.h"

namespace zelbo {

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::optional<std::int32_t> ReadHex(std::string_view digits) {
    if (digits.empty())
        return std::nullopt;
    std::uint32_t pattern = 0;
    int significant = 0;
    for (char c : digits) {
        const int value = HexValue(c);
        if (value < 0)
            return std::nullopt;
        // Leading zeros do not count: $0000000012 gives 18, while $123456789 has nine significant
        // digits and fails.
        if (significant > 0 || value != 0)
            ++significant;
        if (significant > 8)
            return std::nullopt;
        pattern = pattern << 4 | static_cast<std::uint32_t>(value);
    }
    // The top bit becomes the sign, so $FFFFFFFF gives -1.
    return static_cast<std::int32_t>(pattern);
}

std::optional<std::int32_t> ReadDecimal(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    constexpr std::int64_t kMagnitudeLimit = 2147483647;
    std::int64_t magnitude = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        magnitude = magnitude * 10 + (c - '0');
        // Tested after each digit, so the 64-bit magnitude cannot overflow however long the text.
        // The limit ignores the sign, so -2147483648 does not convert.
        if (magnitude > kMagnitudeLimit)
            return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

} // namespace

std::optional<std::int32_t> TryStrToInt(std::string_view text) {
    const auto start = text.find_first_not_of(' ');
    if (start == std::string_view::npos)
        return std::nullopt;
    text.remove_prefix(start);
    if (text.front() == '$')
        return ReadHex(text.substr(1));
    return ReadDecimal(text);
}

std::int32_t StrToIntDef(std::string_view text, std::int32_t fallback) {
    return TryStrToInt(text).value_or(fallback);
}

} // namespace zelbo
