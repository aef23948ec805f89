#pragma once

#include <filesystem>
#include <string>

namespace zelbo {

// The whole content of the file at path. Throws EInOutError
// (platform/InOutError.h; kind NotFound for a missing file, BadName for a
// missing folder on the way) when it cannot be read.
std::string ReadWholeFile(const std::filesystem::path& path);

} // namespace zelbo
