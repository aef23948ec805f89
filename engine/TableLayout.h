#pragma once

#include "engine/TableRequest.h"

#include <cstdint>

namespace zelbo {

// The numbers of an accepted request; an interval of 0 means that separator
// is off. A separator stands before position p > 1 when (p - 1) is a multiple
// of its interval.
struct TTableLayout {
    std::uint64_t Rows = 1;
    std::uint64_t Cols = 1;
    std::uint64_t SpaceEvery = 0;
    std::uint64_t TabEvery = 0;
    std::uint64_t BlankLineEvery = 0;

    // Throws std::invalid_argument for a request that CheckRequest rejects.
    static TTableLayout From(const TTableRequest& request);

    // Separators within one line and blank lines in the whole table.
    std::uint64_t SeparatorsPerLine() const;
    std::uint64_t BlankLines() const;
    // The exact byte length; throws std::bad_alloc when it exceeds 64 bits.
    std::uint64_t Length() const;
};

} // namespace zelbo
