#pragma once

#include "platform/InOutError.h"

#include <string>

namespace zelbo {

// The error of operation on path (UTF-8) for the code GetLastError holds now.
EInOutError LastInOutError(TInOutOperation operation, std::string path = {});

// A path of Windows' own, in UTF-8 for EInOutError.
std::string Utf8OfWide(const std::wstring& path);

} // namespace zelbo
