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

// Reseeds random and builds the table text of an accepted request, on
// `threads` threads (0: every core) when random has chunk draws, and joins
// them before returning; the bytes do not depend on the thread count. Throws
// std::bad_alloc, before allocating, when the table cannot fit in the memory
// this machine has, and std::invalid_argument for a request it cannot serve
// (see TTableLayout::From) or an empty pool.
TTableText MakeTable(const TTableRequest& request, std::string_view pool, IIndexSource& random,
                     unsigned threads = 0);

} // namespace zelbo
