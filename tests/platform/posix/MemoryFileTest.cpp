#include "tests/delivery/TestFolder.h"

#include "platform/FileSave.h"
#include "platform/InOutError.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <new>
#include <ostream>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zelbo::test {
namespace {

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
constexpr std::uint64_t kLimit = 48 * kMiB;

// A memory cgroup of its own below this process's (v1 or v2), limited to
// kLimit; empty Path when there is none to make.
class TLimitedCgroup {
  public:
    TLimitedCgroup() {
        std::ifstream own("/proc/self/cgroup");
        for (std::string line; std::getline(own, line) && Path.empty();) {
            const auto first = line.find(':');
            const auto second = line.find(':', first + 1);
            const std::string where = line.substr(second + 1);
            if (line.substr(first + 1, second - first - 1) == "memory")
                Make("/sys/fs/cgroup/memory" + where, "memory.limit_in_bytes");
            else if (line.starts_with("0::") &&
                     ::access("/sys/fs/cgroup/cgroup.controllers", F_OK) == 0)
                Make("/sys/fs/cgroup" + where, "memory.max");
        }
    }
    ~TLimitedCgroup() {
        if (!Path.empty())
            ::rmdir(Path.c_str());
    }

    bool Join() const {
        std::ofstream procs(Path + "/cgroup.procs");
        procs << ::getpid();
        procs.flush();
        return static_cast<bool>(procs);
    }

    std::string Path;

  private:
    void Make(const std::string& parent, const std::string& limitFile) {
        const std::string path = parent + "/zelbo-memory-file-" + std::to_string(::getpid());
        if (::mkdir(path.c_str(), 0755) != 0)
            return;
        std::ofstream limit(path + "/" + limitFile);
        limit << kLimit;
        limit.flush();
        if (limit)
            Path = path;
        else
            ::rmdir(path.c_str());
    }
};

struct TMemoryFileCase {
    const char* Name;
    std::uint64_t Size;
    // A second name for the old file makes the save rewrite it in place.
    bool InPlace;
    bool Fits;
};

void PrintTo(const TMemoryFileCase& c, std::ostream* out) {
    *out << c.Name;
}

const TMemoryFileCase kMemoryFileCases[] = {
    {"NewFileBeyondTheLimit", 80 * kMiB, false, false},
    {"InPlaceBeyondTheLimit", 80 * kMiB, true, false},
    {"NewFileWithinTheLimit", 8 * kMiB, false, true},
    {"InPlaceWithinTheLimit", 8 * kMiB, true, true},
};

class MemoryFile : public testing::TestWithParam<TMemoryFileCase> {
  protected:
    TTestFolder Folder;
};

// A file on tmpfs is charged to the memory cgroup of its writer: a table
// that does not fit there is refused before any change, with the memory
// message, instead of the kernel killing the program half-way.
TEST_P(MemoryFile, IsRefusedWhenTheMemoryCgroupCannotHoldIt) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "a memory cgroup and a tmpfs need root";
    const TLimitedCgroup cgroup;
    if (cgroup.Path.empty())
        GTEST_SKIP() << "no memory cgroup can be made here";
    const TMemoryFileCase& c = GetParam();
    const std::string path = Folder / "table.txt";

    const pid_t child = ::fork();
    if (child == 0) {
        // The table is charged where it was made, outside the limit, as the
        // window's would be by the time it saves.
        const std::string table(c.Size, 'x');
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", (Folder / "").c_str(), "tmpfs", 0, nullptr) != 0)
            ::_exit(120);
        WriteBytes(path, "old");
        if (c.InPlace && ::link(path.c_str(), (Folder / "other.txt").c_str()) != 0)
            ::_exit(121);
        if (!cgroup.Join())
            ::_exit(122);
        try {
            WriteFileContent(path, table);
        } catch (const std::bad_alloc&) {
            ::_exit(ReadBytes(path) == "old" ? 10 : 12);
        } catch (const EInOutError&) {
            ::_exit(11);
        }
        ::_exit(ReadBytes(path) == table ? 0 : 13);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_FALSE(WIFSIGNALED(status)) << "killed by signal " << WTERMSIG(status);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.Fits ? 0 : 10);
}

INSTANTIATE_TEST_SUITE_P(Cases, MemoryFile, testing::ValuesIn(kMemoryFileCases),
                         [](const auto& info) { return info.param.Name; });

} // namespace
} // namespace zelbo::test
