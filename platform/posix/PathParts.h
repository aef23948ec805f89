#pragma once

#include <string>

namespace zelbo {

// The folder that holds the entry path names: "." for a bare name, "/" for
// an entry of the root.
inline std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The last component of path; empty when path ends in a slash.
inline std::string NameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace zelbo
