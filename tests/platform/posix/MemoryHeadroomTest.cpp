/*
 * Lays out small cgroup trees as real files in a temporary folder and checks how many bytes
 * AvailableMemory reports for them. Each TCgroupTree gives the process's cgroup line, the limit
 * and usage files below the root and the expected result; the fixture's Write turns it into files
 * and returns the three paths AvailableMemory reads from. Cases use either the single v2 hierarchy
 * (a "0::" line) or the v1 memory controller. MemAvailable is the same for every tree, so a
 * smaller result can only come from a cgroup limit.
 */
#include "platform/posix/MemorySources.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>

namespace zelbo::test {
namespace {

constexpr std::uint64_t kGiB = 1024ULL * 1024 * 1024;
constexpr std::uint64_t kMiB = 1024ULL * 1024;

// A cgroup file system of its own: /proc/self/cgroup, the files below the
// cgroup root (paths relative to it) and /proc/meminfo with MemAvailable.
struct TCgroupTree {
    const char* Name;
    // Written as it stands, with no line end added, so the v1 cases carry their own. An empty
    // string still creates the file, with nothing in it.
    std::string SelfCgroup;
    // Contents come without a line end, which Write adds. A file left out of the map does not
    // exist on disk, which is how a group without its own limit files is set up.
    std::map<std::string, std::string> Files;
    // In bytes: the smallest of MemAvailable and each limit minus its usage, with 0 as the floor.
    std::uint64_t Expected;
};

// GoogleTest finds this overload by argument-dependent lookup and shows the case name in failures
// instead of the raw bytes of the struct.
void PrintTo(const TCgroupTree& c, std::ostream* out) {
    *out << c.Name;
}

// Has to stay a multiple of 1024, because Write divides it down to kB: 24 GiB becomes 25165824 kB
// and must come back as the same number of bytes.
constexpr std::uint64_t kMemAvailable = 24 * kGiB;

class CgroupTree : public testing::TestWithParam<TCgroupTree> {
  protected:
    void SetUp() override {
        // mkdtemp replaces the six X's in place, so it needs a writable string, which afterwards
        // holds the real folder name.
        std::string pattern = testing::TempDir() + "zelbo-cgroup-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        Folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(Folder); }

    TMemorySources Write(const TCgroupTree& tree) const {
        for (const auto& [name, content] : tree.Files) {
            // The name may contain slashes, so its parent folders are made first. With an empty
            // map the loop never runs and the cgroup folder itself does not exist.
            const std::filesystem::path file = Folder / "cgroup" / name;
            std::filesystem::create_directories(file.parent_path());
            // The unnamed stream closes at the end of the statement, so the content is on disk
            // before AvailableMemory opens the file.
            std::ofstream(file) << content << "\n";
        }
        std::ofstream(Folder / "self") << tree.SelfCgroup;
        // The three values differ (32 GiB, 1 GiB and 24 GiB), so taking the wrong line shows up as
        // a wrong result.
        std::ofstream(Folder / "meminfo") << "MemTotal:       33554432 kB\n"
                                          << "MemFree:         1048576 kB\n"
                                          << "MemAvailable:   " << kMemAvailable / 1024 << " kB\n";
        // The order counts: all three are strings, so swapping two would still compile.
        return {(Folder / "self").string(), (Folder / "cgroup").string(),
                (Folder / "meminfo").string()};
    }

    std::filesystem::path Folder;
};

TEST_P(CgroupTree, TakesTheSmallestHeadroomOfTheOwnCgroupAndItsAncestors) {
    EXPECT_EQ(AvailableMemory(Write(GetParam())), GetParam().Expected);
}

// Both end in a slash so that a file name can be appended directly; kSlice is the parent of
// kScope.
const std::string kScope = "user.slice/user-1000.slice/app.scope/";
const std::string kSlice = "user.slice/user-1000.slice/";

// In V2TighterParentWins the own group leaves 8 GiB, but user.slice leaves 2 GiB - (1 GiB + 5) = 1
// GiB - 5, which wins. A limit of "max" takes its group out of the comparison whatever its usage.
// V2UsageAboveTheLimit guards the unsigned subtraction: 1 GiB - 2 GiB would wrap to a huge number
// instead of 0. In V1OwnLimit the group leaves 1 GiB - 256 MiB = 768 MiB, while the root's limit
// is so large that its 10 GiB of usage does not matter.
INSTANTIATE_TEST_SUITE_P(
    Trees, CgroupTree,
    testing::Values(TCgroupTree{"V2OwnLimit",
                                "0::/" + kScope,
                                {{kScope + "memory.max", std::to_string(kGiB)},
                                 {kScope + "memory.current", std::to_string(100 * kMiB)},
                                 {"memory.max", "max"}},
                                kGiB - 100 * kMiB},
                    TCgroupTree{"V2LimitOnlyOnAParent",
                                "0::/" + kScope,
                                {{kScope + "memory.max", "max"},
                                 {kScope + "memory.current", std::to_string(kGiB)},
                                 {kSlice + "memory.max", std::to_string(4 * kGiB)},
                                 {kSlice + "memory.current", std::to_string(3 * kGiB)}},
                                kGiB},
                    TCgroupTree{"V2TighterParentWins",
                                "0::/" + kScope,
                                {{kScope + "memory.max", std::to_string(8 * kGiB)},
                                 {kScope + "memory.current", "0"},
                                 {"user.slice/memory.max", std::to_string(2 * kGiB)},
                                 {"user.slice/memory.current", std::to_string(kGiB + 5)}},
                                kGiB - 5},
                    TCgroupTree{"V2MaxEverywhere",
                                "0::/" + kScope,
                                {{kScope + "memory.max", "max"},
                                 {kScope + "memory.current", "5"},
                                 {kSlice + "memory.max", "max"},
                                 {kSlice + "memory.current", "5"}},
                                kMemAvailable},
                    TCgroupTree{"V2UsageAboveTheLimit",
                                "0::/app.scope",
                                {{"app.scope/memory.max", std::to_string(kGiB)},
                                 {"app.scope/memory.current", std::to_string(2 * kGiB)}},
                                0},
                    TCgroupTree{"V2MissingFiles", "0::/" + kScope, {}, kMemAvailable},
                    TCgroupTree{"V2RootOfANamespace",
                                "0::/",
                                {{"memory.max", std::to_string(kGiB)},
                                 {"memory.current", std::to_string(kMiB)}},
                                kGiB - kMiB},
                    TCgroupTree{"V2OutsideTheNamespaceSeesOnlyTheRoot",
                                "0::/../../other.scope",
                                {{"memory.max", std::to_string(2 * kGiB)}, {"memory.current", "0"}},
                                2 * kGiB},
                    TCgroupTree{
                        "V1OwnLimit",
                        "12:pids:/docker/abc\n4:memory:/docker/abc\n1:name=systemd:/docker/abc\n",
                        {{"memory/docker/abc/memory.limit_in_bytes", std::to_string(kGiB)},
                         {"memory/docker/abc/memory.usage_in_bytes", std::to_string(kGiB / 4)},
                         {"memory/memory.limit_in_bytes", "9223372036854771712"},
                         {"memory/memory.usage_in_bytes", std::to_string(10 * kGiB)},
                         // The v2 names under the same path belong to no hierarchy here.
                         {"docker/abc/memory.max", "1"},
                         {"docker/abc/memory.current", "0"}},
                        3 * kGiB / 4},
                    TCgroupTree{"V1SharedControllerLine",
                                "3:cpu,memory,cpuacct:/job\n",
                                {{"memory/job/memory.limit_in_bytes", std::to_string(2 * kGiB)},
                                 {"memory/job/memory.usage_in_bytes", "0"}},
                                2 * kGiB},
                    TCgroupTree{"V1LimitOnlyOnAParent",
                                "4:memory:/batch/job\n",
                                {{"memory/batch/memory.limit_in_bytes", std::to_string(3 * kGiB)},
                                 {"memory/batch/memory.usage_in_bytes", std::to_string(kGiB)}},
                                2 * kGiB},
                    TCgroupTree{"MemAvailableBelowEveryLimit",
                                "0::/app.scope",
                                {{"app.scope/memory.max", std::to_string(100 * kGiB)},
                                 {"app.scope/memory.current", "0"}},
                                kMemAvailable},
                    TCgroupTree{"NoCgroupFile", "", {}, kMemAvailable}),
    [](const auto& info) { return info.param.Name; });

} // namespace
} // namespace zelbo::test
