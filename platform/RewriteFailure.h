#pragma once

#include "platform/InOutError.h"

namespace zelbo {

// Runs one step of a save; once an in-place rewrite has changed the file
// (changed), its failure says that the old table is gone.
template <class TStep> void RunRewriteStep(bool changed, TStep&& step) {
    try {
        step();
    } catch (const EInOutError& error) {
        if (changed)
            throw error.WithFileLeftIncomplete();
        throw;
    }
}

} // namespace zelbo
