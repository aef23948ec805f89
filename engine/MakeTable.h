#pragma once

#include "engine/RandomSource.h"
#include "engine/TableJob.h"
#include "engine/TableLayout.h"
#include "engine/TableRequest.h"
#include "engine/TableText.h"

#include <cstdint>
#include <string_view>

namespace zelbo {

// The exact byte length of the table for an accepted request: characters,
// separators, line breaks and blank lines. Throws std::bad_alloc when the
// length does not fit in 64 bits.
std::uint64_t TableLength(const TTableRequest& request);

// The bytes MakeTable allocates for a table of this layout, for the caller's
// one memory check before it makes the table (MakeTable itself checks no
// headroom: the caller knows what else the table needs beside it). Throws
// std::bad_alloc when the table cannot be addressed at all.
std::uint64_t MakeTableMemory(const TTableLayout& layout);

// Reseeds random and builds the table text of an accepted request, on
// `threads` threads (0: every core) when random has chunk draws, and joins
// them before returning; the bytes do not depend on the thread count. Throws
// std::bad_alloc when the allocation fails, and std::invalid_argument for a
// request it cannot serve (see TTableLayout::From) or an empty pool.
TTableText MakeTable(const TTableRequest& request, std::string_view pool, IIndexSource& random,
                     unsigned threads = 0);

// The front ends' one entry: the table of a job ReadTableJob accepted, as
// above. With EachClass each line is drawn again until it holds every class,
// on one thread.
TTableText MakeTable(const TTableJob& job, IIndexSource& random, unsigned threads = 0);

} // namespace zelbo
