#pragma once

#include "engine/RandomSource.h"
#include "engine/TableJob.h"
#include "engine/TableRequest.h"

#include <cstdint>
#include <functional>
#include <string_view>

namespace zelbo {

struct TStreamOptions {
    bool LfLineBreaks = false;   // "\n" instead of "\r\n"
    bool FinalLineBreak = false; // the last line ends in a line break too
    unsigned Threads = 0;        // 0: every core
};

// Receives the table's bytes in order, a chunk at a time; may throw to stop.
using TTableSink = std::function<void(std::string_view bytes)>;

// The byte length StreamTable writes for an accepted request; throws like
// TableLength.
std::uint64_t StreamLength(const TTableRequest& request, const TStreamOptions& options);

// Reseeds random and writes the table of an accepted request to sink in
// order, holding a bounded number of chunks (a few per thread) whatever the
// table's size; no memory refusal. With default options the bytes equal
// MakeTable's for the same source and seed. A throw from sink stops the
// workers, joins them and propagates. Throws std::invalid_argument like
// MakeTable for requests it refuses.
void StreamTable(const TTableRequest& request, std::string_view pool, IIndexSource& random,
                 const TStreamOptions& options, const TTableSink& sink);

// The front ends' one entry for a stream: the table of a job ReadTableJob
// accepted, its length and its bytes as above. With EachClass each line is
// drawn again until it holds every class, on one thread.
std::uint64_t StreamLength(const TTableJob& job, const TStreamOptions& options);
void StreamTable(const TTableJob& job, IIndexSource& random, const TStreamOptions& options,
                 const TTableSink& sink);

} // namespace zelbo
