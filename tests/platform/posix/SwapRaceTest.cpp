#include "tests/delivery/TestFolder.h"
#include "tests/support/RunAs.h"

#include "platform/FileSave.h"
#include "platform/InOutError.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <ostream>
#include <string>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace zelbo::test {
namespace {

const std::string kTable = "ab1\r\ncd2";
const std::string kOwn = "the victim's own file";
const std::string kPlanted = "planted";

constexpr int kAttempts = 10000;

// What the planter keeps swapping with its link to the victim's own file.
enum class TDecoy {
    // Refused as planted whenever the check sees it.
    File,
    // Passes every check of names (a save just cannot open it), so only the
    // check of what was opened stands between the swap and the victim's file.
    Socket,
};

void PrintTo(TDecoy decoy, std::ostream* out) {
    *out << (decoy == TDecoy::File ? "File" : "Socket");
}

// Shared between the test and its two users' processes.
struct TRace {
    std::atomic<bool> Stop{false};
    std::atomic<long> Swaps{0};
};

class SwapRace : public testing::TestWithParam<TDecoy> {
  protected:
    void SetUp() override {
        void* shared = ::mmap(nullptr, sizeof(TRace), PROT_READ | PROT_WRITE,
                              MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(shared, MAP_FAILED);
        Race = new (shared) TRace;
    }
    void TearDown() override {
        if (Race)
            ::munmap(Race, sizeof(TRace));
    }

    TTestFolder Folder;
    TRace* Race = nullptr;
};

// Another user swaps, in a tight loop, its own entry in a sticky folder
// everyone may write with its link to a file of the victim's
// (renameat2 RENAME_EXCHANGE) while the victim saves to that name: no save
// may reach the victim's file, nor write the planter's.
TEST_P(SwapRace, NeverReachesTheVictimsFile) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as two other users";
    const std::string shared = Folder / "shared";
    const std::string own = Folder / "victim/own.txt";
    const std::string target = Folder / "shared/t.txt";
    const std::string link = Folder / "shared/l";
    ASSERT_EQ(::chmod((Folder / "").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(shared.c_str(), 01777), 0);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    ASSERT_EQ(::mkdir((Folder / "victim").c_str(), 0700), 0);
    WriteBytes(own, kOwn);
    ASSERT_EQ(::chown((Folder / "victim").c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(::chown(own.c_str(), kNobody, kNobody), 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(target.size(), sizeof address.sun_path);
    target.copy(address.sun_path, target.size());

    const TDecoy decoy = GetParam();
    TRace* race = Race;
    const pid_t planter = StartAs(kPlanter, [&] {
        if (decoy == TDecoy::File) {
            FILE* file = std::fopen(target.c_str(), "w");
            if (file == nullptr || std::fputs(kPlanted.c_str(), file) < 0 || std::fclose(file) != 0)
                return 1;
            ::chmod(target.c_str(), 0666);
        } else {
            const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (socket < 0 ||
                ::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
                return 1;
        }
        if (::symlink(own.c_str(), link.c_str()) != 0)
            return 1;
        while (!race->Stop.load()) {
            if (::renameat2(AT_FDCWD, target.c_str(), AT_FDCWD, link.c_str(), RENAME_EXCHANGE) != 0)
                return 2;
            race->Swaps.fetch_add(1);
        }
        return 0;
    });
    // The race is on once the planter has swapped.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (Race->Swaps.load() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    const long swapsBefore = Race->Swaps.load();

    // 0: every attempt left the victim's file alone; 1: one reached it.
    const int victim = RunAsNobody([&] {
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            try {
                WriteFileContent(target, kTable);
            } catch (const EInOutError&) {
            }
            if (ReadBytes(own) != kOwn)
                return 1;
        }
        return 0;
    });
    const long swapsDuring = Race->Swaps.load() - swapsBefore;
    Race->Stop.store(true);

    EXPECT_EQ(ExitCodeOf(planter), 0);
    EXPECT_GT(swapsBefore, 0);
    EXPECT_GT(swapsDuring, 0);
    EXPECT_EQ(victim, 0);
    EXPECT_EQ(ReadBytes(own), kOwn);
    if (decoy == TDecoy::File) {
        // The planted file is under one of the two names, never with the table.
        const std::string decoyName = std::filesystem::is_symlink(target) ? link : target;
        EXPECT_EQ(ReadBytes(decoyName), kPlanted);
    }
}

INSTANTIATE_TEST_SUITE_P(Decoys, SwapRace, testing::Values(TDecoy::File, TDecoy::Socket),
                         [](const auto& info) {
                             return info.param == TDecoy::File ? "File" : "Socket";
                         });

} // namespace
} // namespace zelbo::test
