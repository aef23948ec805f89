#pragma once

#include "engine/RandomSource.h"
#include "engine/TableRequest.h"
#include "engine/TableText.h"

#include <cstdint>
#include <string_view>

namespace zelbo {

// The exact byte length of the table for an accepted request: characters,
// separators, line breaks and blank lines. Throws std::bad_alloc when the
// length does not fit in 64 bits.
std::uint64_t TableLength(const TTableRequest& request);

// Reseeds random and builds the table text of an accepted request. Throws
// std::bad_alloc, before allocating, when the table cannot fit in the memory
// this machine has.
TTableText MakeTable(const TTableRequest& request, std::string_view pool, IIndexSource& random);

} // namespace zelbo
