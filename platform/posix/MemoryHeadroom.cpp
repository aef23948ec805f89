#include "platform/posix/MemorySources.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <new>
#include <optional>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace zelbo {

namespace {

std::optional<std::uint64_t> ReadNumber(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::uint64_t value = 0;
    if (file >> value)
        return value;
    return std::nullopt; // absent, or "max"
}

std::uint64_t MemAvailable(const std::string& memInfo) {
    std::ifstream file(memInfo);
    constexpr std::string_view kKey = "MemAvailable:";
    for (std::string line; std::getline(file, line);) {
        if (line.starts_with(kKey))
            return std::stoull(line.substr(kKey.size())) * 1024;
    }
    // Kernels before 3.14 lack the estimate; free memory is the cautious stand-in.
    return static_cast<std::uint64_t>(sysconf(_SC_AVPHYS_PAGES)) *
           static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}

// One hierarchy the process belongs to: the hierarchy's root folder, its own
// cgroup below that root and the names of the limit and usage files.
struct TCgroupChain {
    std::filesystem::path Root;
    std::filesystem::path Own;
    const char* LimitFile;
    const char* UsageFile;
};

bool ListsMemory(std::string_view controllers) {
    while (!controllers.empty()) {
        const auto comma = controllers.find(',');
        if (controllers.substr(0, comma) == "memory")
            return true;
        if (comma == std::string_view::npos)
            break;
        controllers.remove_prefix(comma + 1);
    }
    return false;
}

// Lines of /proc/self/cgroup: "0::/path" for v2, "N:controllers:/path" for v1.
std::vector<TCgroupChain> OwnCgroups(const TMemorySources& sources) {
    std::vector<TCgroupChain> chains;
    std::ifstream file(sources.SelfCgroup);
    const std::filesystem::path root = sources.CgroupRoot;
    for (std::string line; std::getline(file, line);) {
        const auto first = line.find(':');
        const auto second = first == std::string::npos ? first : line.find(':', first + 1);
        if (second == std::string::npos)
            continue;
        const std::string_view id = std::string_view(line).substr(0, first);
        const std::string_view controllers =
            std::string_view(line).substr(first + 1, second - first - 1);
        std::filesystem::path own =
            std::filesystem::path(line.substr(second + 1)).relative_path().lexically_normal();
        // A cgroup outside this namespace's view shows as "/.."; only the root is known then.
        if (own == "." || (!own.empty() && *own.begin() == ".."))
            own.clear();
        if (id == "0" && controllers.empty())
            chains.push_back({root, own, "memory.max", "memory.current"});
        else if (ListsMemory(controllers))
            chains.push_back(
                {root / "memory", own, "memory.limit_in_bytes", "memory.usage_in_bytes"});
    }
    return chains;
}

// The smallest headroom under a limit from the process's cgroup up to the root.
std::optional<std::uint64_t> ChainHeadroom(const TCgroupChain& chain) {
    std::optional<std::uint64_t> smallest;
    for (std::filesystem::path own = chain.Own;; own = own.parent_path()) {
        const std::filesystem::path folder = chain.Root / own;
        const auto limit = ReadNumber(folder / chain.LimitFile);
        const auto usage = ReadNumber(folder / chain.UsageFile);
        if (limit && usage) {
            const std::uint64_t headroom = *limit > *usage ? *limit - *usage : 0;
            smallest = std::min(smallest.value_or(headroom), headroom);
        }
        if (own.empty())
            return smallest;
    }
}

} // namespace

std::uint64_t AvailableMemory(const TMemorySources& sources) {
    std::uint64_t available = MemAvailable(sources.MemInfo);
    for (const TCgroupChain& chain : OwnCgroups(sources))
        if (const auto headroom = ChainHeadroom(chain))
            available = std::min(available, *headroom);
    return available;
}

std::uint64_t AvailableMemory() {
    return AvailableMemory(TMemorySources{});
}

} // namespace zelbo
