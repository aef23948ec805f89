#pragma once

#include "platform/InOutError.h"

namespace zelbo {

// The error for the code GetLastError holds now.
EInOutError LastInOutError();

} // namespace zelbo
