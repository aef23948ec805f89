#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace zelbo {

// Paths from the windows arrive as UTF-8; Windows keeps them as UTF-16, POSIX
// as the same bytes.
inline std::filesystem::path PathFromUtf8(std::string_view utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string Utf8FromPath(const std::filesystem::path& path) {
    const std::u8string utf8 = path.u8string();
    return std::string(utf8.begin(), utf8.end());
}

} // namespace zelbo
