#pragma once

#include "engine/TableLayout.h"

#include <cstdint>

namespace zelbo {

// The memory one Make must find free before it starts: the new table and the
// view's line index for it, which exist together until the handler ends.
// What the program already holds (the old table and its index in the view, a
// table left on the clipboard) is resident, so AvailableMemory() already
// leaves it out; the clipboard shares the new table instead of copying it.
// Each part comes from the layer that allocates it. Throws std::bad_alloc
// when the sum does not fit in 64 bits.
std::uint64_t MakeFootprint(const TTableLayout& layout);

} // namespace zelbo
