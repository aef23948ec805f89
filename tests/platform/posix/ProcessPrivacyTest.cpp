#include "platform/FileSave.h"
#include "platform/LargeBuffer.h"
#include "platform/MemoryHeadroom.h"
#include "platform/ProcessPrivacy.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/mman.h>
#include <sys/prctl.h>

namespace zelbo::test {
namespace {

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The VmFlags of the mapping of /proc/self/smaps that holds address.
std::string MappingFlags(const void* address) {
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream smaps("/proc/self/smaps");
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        std::uintptr_t begin = 0;
        std::uintptr_t end = 0;
        char dash = 0;
        std::istringstream range(line);
        if (range >> std::hex >> begin >> dash >> end && dash == '-') {
            inside = begin <= at && at < end;
        } else if (inside && line.rfind("VmFlags:", 0) == 0) {
            return line;
        }
    }
    return {};
}

// What the program relies on after start-up, in a process made private:
// exit code 0, else the number of the first thing that failed.
int CheckPrivateProcess(const std::filesystem::path& folder) {
    KeepProcessPrivate();
    if (::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) != 0) {
        return 1;
    }
    // The save names its unnamed temporary file through /proc/self/fd.
    const std::filesystem::path file = folder / "table.txt";
    WriteFileContent(file, "first\r\n");
    WriteFileContent(file, "second\r\n", {.UnnamedTemporary = true});
    if (ReadAll(file) != "second\r\n") {
        return 2;
    }
    // The memory check reads /proc/self/cgroup.
    if (ReadAll("/proc/self/cgroup").empty() || AvailableMemory() == 0) {
        return 3;
    }
    return 0;
}

class ProcessPrivacyTest : public testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = testing::TempDir() + "zelbo-private-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        Folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(Folder); }

    std::filesystem::path Folder;
};

TEST_F(ProcessPrivacyTest, PrivateProcessIsNotDumpableAndStillSavesAndChecksItsMemory) {
    // In a child of its own: the test process stays dumpable.
    EXPECT_EXIT(std::exit(CheckPrivateProcess(Folder)), testing::ExitedWithCode(0), "");
}

// Whether this system shows MADV_DONTDUMP in smaps at all: qemu's user-mode
// emulation, which the arm64 check runs under, accepts the advice and drops it.
bool DontDumpIsShown() {
    const std::size_t bytes = std::size_t{1} << 20;
    void* probe = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (probe == MAP_FAILED)
        return false;
    const bool shown = ::madvise(probe, bytes, MADV_DONTDUMP) == 0 &&
                       (MappingFlags(probe) + " ").find(" dd ") != std::string::npos;
    ::munmap(probe, bytes);
    return shown;
}

TEST(LargeBufferTest, BlocksOfTheirOwnMappingStayOutOfCoreDumps) {
    if (!DontDumpIsShown())
        GTEST_SKIP() << "this system does not show MADV_DONTDUMP in /proc/self/smaps (qemu user mode)";
    // A huge-page block, and one of a chunk buffer's size.
    for (const std::size_t bytes : {std::size_t{5} << 20, std::size_t{600} << 10}) {
        void* block = AllocateLarge(bytes);
        const std::string flags = MappingFlags(static_cast<char*>(block) + bytes - 1);
        FreeLarge(block, bytes);
        ASSERT_FALSE(flags.empty()) << bytes;
        EXPECT_NE((flags + " ").find(" dd "), std::string::npos) << bytes << ": " << flags;
    }
}

} // namespace
} // namespace zelbo::test
