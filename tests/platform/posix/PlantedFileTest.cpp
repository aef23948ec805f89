#include "tests/delivery/TestFolder.h"
#include "tests/support/RunAs.h"

#include "platform/FileSave.h"
#include "platform/InOutError.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace zelbo::test {
namespace {

const std::string kTable = "ab1\r\ncd2";
const std::string kPlanted = "planted";
const std::string kAccessDenied = "AccessDenied";

// A file or named pipe that someone put in a folder the victim (user 65534)
// then saves to by its name, answering yes to the overwrite question.
struct TPlantedCase {
    const char* Name;
    mode_t FolderMode; // of the folder, owned by root, group 65534
    uid_t Owner;       // of the planted file
    mode_t FileMode;
    bool Pipe;
    bool Written; // as fs.protected_regular=2 and fs.protected_fifos=2 would allow
};

void PrintTo(const TPlantedCase& c, std::ostream* out) {
    *out << c.Name;
}

const TPlantedCase kPlantedCases[] = {
    {"PlantersFileInStickyFolder", 01777, kPlanter, 0666, false, false},
    {"PlantersWriteOnlyFileInStickyFolder", 01777, kPlanter, 0622, false, false},
    {"PlantersFileInGroupWritableStickyFolder", 01770, kPlanter, 0666, false, false},
    {"FolderOwnersFileInStickyFolder", 01777, 0, 0666, false, true},
    {"OwnFileInStickyFolder", 01777, kNobody, 0644, false, true},
    {"PlantersFileInFolderWithoutSticky", 0777, kPlanter, 0666, false, true},
    {"PlantersFileInStickyFolderOthersMayNotWrite", 01755, kPlanter, 0666, false, true},
    {"PlantersPipeInStickyFolder", 01777, kPlanter, 0666, true, false},
    {"FolderOwnersPipeInStickyFolder", 01777, 0, 0666, true, true},
    {"OwnPipeInStickyFolder", 01777, kNobody, 0600, true, true},
    {"PlantersPipeInFolderWithoutSticky", 0777, kPlanter, 0666, true, true},
};

// What a step of the save did: 0 went on, 1 refused as access denied, 2 failed otherwise.
template <class TStep> int OutcomeOf(TStep&& step) {
    try {
        step();
    } catch (const EInOutError& error) {
        return ErrorSummary(error) == kAccessDenied ? 1 : 2;
    }
    return 0;
}

class PlantedInSharedFolder : public testing::TestWithParam<TPlantedCase> {
  protected:
    TTestFolder Folder;
};

// A planted file is refused before the overwrite question and before the
// save writes a byte, so its planter never reads the table.
TEST_P(PlantedInSharedFolder, IsWrittenOnlyAsTheKernelWouldProtectIt) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as two other users";
    const TPlantedCase& c = GetParam();
    const std::string shared = Folder / "shared";
    const std::string planted = Folder / "shared/passwords.txt";
    ASSERT_EQ(::chmod((Folder / "").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(shared.c_str(), 0700), 0);
    ASSERT_EQ(::chown(shared.c_str(), 0, kNobody), 0);
    ASSERT_EQ(::chmod(shared.c_str(), c.FolderMode), 0);
    if (c.Pipe) {
        ASSERT_EQ(::mkfifo(planted.c_str(), 0600), 0);
    } else {
        WriteBytes(planted, kPlanted);
    }
    ASSERT_EQ(::chown(planted.c_str(), c.Owner, c.Owner), 0);
    ASSERT_EQ(::chmod(planted.c_str(), c.FileMode), 0);
    // The planter listening on its pipe.
    const int reader = c.Pipe ? ::open(planted.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
    ASSERT_EQ(reader >= 0, c.Pipe);

    const int result = RunAsNobody([&] {
        const int question = OutcomeOf([&] { FindSaveTargetKind(planted); });
        const int save = OutcomeOf([&] { WriteFileContent(planted, kTable); });
        return question * 10 + save;
    });

    EXPECT_EQ(result, c.Written ? 0 : 11);
    std::string received;
    if (c.Pipe) {
        char buffer[64];
        const ssize_t length = ::read(reader, buffer, sizeof buffer);
        if (length > 0)
            received.assign(buffer, static_cast<std::size_t>(length));
        ::close(reader);
    } else {
        received = ReadBytes(planted);
    }
    EXPECT_EQ(received, c.Written ? kTable : (c.Pipe ? "" : kPlanted));
    struct stat status {};
    ASSERT_EQ(::lstat(planted.c_str(), &status), 0);
    EXPECT_EQ(S_ISFIFO(status.st_mode), c.Pipe);
    if (!c.Written) {
        EXPECT_EQ(status.st_uid, c.Owner);
        EXPECT_EQ(status.st_mode & 07777, c.FileMode);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PlantedInSharedFolder, testing::ValuesIn(kPlantedCases),
                         [](const auto& info) { return info.param.Name; });

} // namespace
} // namespace zelbo::test
