/*
 * Builds the whole table in memory, then hands it to a sink in pieces. StreamLength works out the
 * byte count without making the table, so both functions must apply the line break options alike.
 */
#pragma once

// Until the engine's streaming generator is in, the same interface over MakeTable.

#include "engine/MakeTable.h"
#include "engine/RandomSource.h"
#include "engine/TableLayout.h"
#include "engine/TableRequest.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace zelbo {

struct TStreamOptions {
    bool LfLineBreaks = false;
    bool FinalLineBreak = false;
    unsigned Threads = 0;
};

using TTableSink = std::function<void(std::string_view bytes)>;

inline std::uint64_t StreamLength(const TTableRequest& request, const TStreamOptions& options) {
    const TTableLayout layout = TTableLayout::From(request);
    // With 10 rows, 1 blank line and a final break this is 11; the final break adds 2 bytes, and
    // LF breaks then save 11.
    const std::uint64_t breaks =
        layout.Rows - 1 + layout.BlankLines() + (options.FinalLineBreak ? 1 : 0);
    return layout.Length() + (options.FinalLineBreak ? 2 : 0) -
           (options.LfLineBreaks ? breaks : 0);
}

inline void StreamTable(const TTableRequest& request, std::string_view pool,
                        IIndexSource& random, const TStreamOptions& options,
                        const TTableSink& sink) {
    std::string text(MakeTable(request, pool, random).View());
    if (options.FinalLineBreak)
        text += "\r\n";
    // Done after the final break is added, so that one loses its carriage return too.
    if (options.LfLineBreaks)
        std::erase(text, '\r');
    constexpr std::size_t kChunk = 1 << 20;
    // substr shortens the last piece, and an empty text never calls sink.
    for (std::size_t at = 0; at < text.size(); at += kChunk)
        sink(std::string_view(text).substr(at, kChunk));
}

} // namespace zelbo
