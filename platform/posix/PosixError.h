#pragma once

#include "platform/InOutError.h"

#include <string>

namespace zelbo {

// The error for a failure of operation on path. ENOENT means a missing folder
// on the path (a bad name) unless the folder that should hold path exists.
EInOutError InOutErrorFor(int errorNumber, TInOutOperation operation, const std::string& path);

} // namespace zelbo
