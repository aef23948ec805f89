/*
 * Collects the characters a request allows, group by group, and then strikes out the excluded
 * ones.
 */
#include "engine/Pool.h"

#include "engine/SymbolTable.h"

namespace zelbo {

std::string BuildPool(const TTableRequest& request) {
    std::string pool;
    if (request.UseDigits)
        pool += request.NoZeroOne ? "23456789" : "0123456789";
    if (request.UseUpper)
        pool += request.NoUpperO ? "ABCDEFGHIJKLMNPQRSTUVWXYZ" : "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    if (request.UseLower)
        pool += request.NoLowerL ? "abcdefghijkmnopqrstuvwxyz" : "abcdefghijklmnopqrstuvwxyz";
    for (const TSymbolEntry& entry : SymbolTable) {
        // Entry indexes count from 1, Symbols from 0.
        if (request.Symbols[entry.Index - 1])
            pool += entry.Adds;
    }
    // Runs last so that it reaches every group; it can leave the pool empty.
    std::erase_if(pool, [&](char c) { return request.Exclude.find(c) != std::string::npos; });
    return pool;
}

} // namespace zelbo
