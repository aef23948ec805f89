// Compares the engine's integer conversion with a reference that walks the
// grammar step by step and checks the range only after reading every digit.

#include "engine/IntConversion.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace {

constexpr std::string_view kDecimalDigits = "0123456789";
constexpr std::string_view kUpperHexDigits = "0123456789ABCDEF";
constexpr std::string_view kLowerHexDigits = "0123456789abcdef";

std::optional<int> DigitValue(char c, bool hex) {
    if (!hex) {
        const auto at = kDecimalDigits.find(c);
        return at == std::string_view::npos ? std::nullopt : std::optional<int>(int(at));
    }
    auto at = kUpperHexDigits.find(c);
    if (at == std::string_view::npos)
        at = kLowerHexDigits.find(c);
    return at == std::string_view::npos ? std::nullopt : std::optional<int>(int(at));
}

// The digits after leading zeros, or nullopt when the run is empty or holds a non-digit.
std::optional<std::string_view> SignificantDigits(std::string_view digits, bool hex) {
    if (digits.empty())
        return std::nullopt;
    for (char c : digits)
        if (!DigitValue(c, hex))
            return std::nullopt;
    while (!digits.empty() && digits.front() == '0')
        digits.remove_prefix(1);
    return digits;
}

std::optional<std::int32_t> Reference(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && text[at] == ' ')
        ++at;
    if (at == text.size())
        return std::nullopt;

    if (text[at] == '$') {
        const auto digits = SignificantDigits(text.substr(at + 1), true);
        if (!digits || digits->size() > 8)
            return std::nullopt;
        std::int64_t pattern = 0;
        for (char c : *digits)
            pattern = pattern * 16 + *DigitValue(c, true);
        // A 32-bit pattern with the top bit set stands for pattern - 2^32.
        const std::int64_t value =
            pattern >= (std::int64_t{1} << 31) ? pattern - (std::int64_t{1} << 32) : pattern;
        return std::int32_t(value);
    }

    std::int64_t sign = 1;
    if (text[at] == '+' || text[at] == '-') {
        sign = text[at] == '-' ? -1 : 1;
        ++at;
    }
    const auto digits = SignificantDigits(text.substr(at), false);
    // Eleven significant digits exceed the range; fewer fit an int64 unchecked.
    if (!digits || digits->size() > 10)
        return std::nullopt;
    std::int64_t magnitude = 0;
    for (char c : *digits)
        magnitude = magnitude * 10 + *DigitValue(c, false);
    const std::int64_t value = sign * magnitude;
    if (value < -2147483647 || value > 2147483647)
        return std::nullopt;
    return std::int32_t(value);
}

void PrintResult(const char* who, std::optional<std::int32_t> result) {
    if (result)
        std::fprintf(stderr, "%s: %d\n", who, int(*result));
    else
        std::fprintf(stderr, "%s: does not convert\n", who);
}

[[noreturn]] void Mismatch(std::string_view text, std::optional<std::int32_t> engine,
                           std::optional<std::int32_t> reference) {
    std::fprintf(stderr, "conversion mismatch for \"");
    for (unsigned char c : text)
        std::fprintf(stderr, c >= 0x20 && c < 0x7F && c != '"' ? "%c" : "\\x%02X", c);
    std::fprintf(stderr, "\"\n");
    PrintResult("engine", engine);
    PrintResult("reference", reference);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto expected = Reference(text);
    const auto actual = zelbo::TryStrToInt(text);
    if (actual != expected)
        Mismatch(text, actual, expected);
    // The callers' two defaults; agreeing under both shows the fallback is used only on failure.
    for (const std::int32_t fallback : {-1, 1}) {
        const auto withDefault = zelbo::StrToIntDef(text, fallback);
        if (withDefault != expected.value_or(fallback))
            Mismatch(text, withDefault, expected);
    }
    return 0;
}
