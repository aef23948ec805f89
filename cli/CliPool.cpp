/*
 * Builds the request's pool, then drops each excluded character, so the result may be empty.
 */
#include "cli/CliPool.h"

#include "engine/Pool.h"

namespace zelbo::cli {

std::string CliPool(const TTableRequest& request, std::string_view exclude) {
    std::string pool = BuildPool(request);
    std::erase_if(pool, [&](char c) { return exclude.find(c) != std::string_view::npos; });
    return pool;
}

} // namespace zelbo::cli
