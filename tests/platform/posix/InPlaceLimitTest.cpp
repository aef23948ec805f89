#include "tests/delivery/TestFolder.h"
#include "tests/support/RunAs.h"

#include "platform/FileSave.h"
#include "platform/InOutError.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zelbo::test {
namespace {

const std::string kOld("old table\r\n\0\xff kept\r\n", 20);
const std::string kBig(1024 * 1024, 'x');

// Where an in-place save happens and what a test needs to set it up.
struct TInPlaceCase {
    const char* Name;
    // Prepares Folder/table.txt (holding kOld) and returns false to skip.
    bool (*Prepare)(const TTestFolder& folder);
    // Runs as this user when root runs the tests; -1: as whoever runs them.
    int RunAsUid;
};

void PrintTo(const TInPlaceCase& c, std::ostream* out) {
    *out << c.Name;
}

bool HardLinked(const TTestFolder& folder) {
    return ::link((folder / "table.txt").c_str(), (folder / "other.txt").c_str()) == 0;
}

// A writable file in a folder the user may not write: nothing can take its place.
bool InClosedFolder(const TTestFolder& folder) {
    if (::geteuid() == 0)
        return false;
    return ::chmod((folder / "").c_str(), 0555) == 0;
}

// Root's file that anyone may write, in a folder anyone may write: a new
// file could not be given root as its owner.
bool AnotherOwnersFile(const TTestFolder& folder) {
    if (::geteuid() != 0)
        return false;
    return ::chmod((folder / "").c_str(), 01777) == 0 &&
           ::chmod((folder / "table.txt").c_str(), 0666) == 0;
}

class InPlaceUnderFileSizeLimit : public testing::TestWithParam<TInPlaceCase> {
  protected:
    TTestFolder Folder;
};

// The limit is known before the first byte changes: the save is refused and
// the old table stays, in every name the file has.
TEST_P(InPlaceUnderFileSizeLimit, IsRefusedBeforeAnyChange) {
    const TInPlaceCase& c = GetParam();
    ASSERT_EQ(::chmod((Folder / "").c_str(), 0755), 0);
    WriteBytes(Folder / "table.txt", kOld);
    if (!c.Prepare(Folder))
        GTEST_SKIP() << "this case does not apply to this user";
    const std::string path = Folder / "table.txt";
    auto save = [&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{64 * 1024, RLIM_INFINITY};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 100;
        try {
            TFileSave save(path, kBig.size());
            if (save.Method() != TSaveMethod::InPlace)
                return 101;
            save.Write(kBig);
            save.Commit();
            return 0;
        } catch (const EInOutError& error) {
            return error.NativeCode() == EFBIG && ErrorSummary(error) == "Other 1027" ? 27 : 102;
        }
    };
    const int result = c.RunAsUid >= 0 && ::geteuid() == 0
                           ? RunAs(static_cast<uid_t>(c.RunAsUid), save)
                           : RunInChild(save);
    ::chmod((Folder / "").c_str(), 0755);

    EXPECT_EQ(result, 27);
    const std::string kept = ReadBytes(path);
    EXPECT_TRUE(kept == kOld) << "holds " << kept.size() << " bytes";
    if (std::filesystem::exists(Folder / "other.txt")) {
        EXPECT_TRUE(ReadBytes(Folder / "other.txt") == kOld);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, InPlaceUnderFileSizeLimit,
                         testing::Values(TInPlaceCase{"HardLinked", HardLinked, -1},
                                         TInPlaceCase{"InClosedFolder", InClosedFolder, -1},
                                         TInPlaceCase{"AnotherOwnersFile", AnotherOwnersFile,
                                                      static_cast<int>(kNobody)}),
                         [](const auto& info) { return info.param.Name; });

// Mounts in a namespace of this process's own, so nothing outlives the test.
bool EnterOwnMountNamespace() {
    return ::geteuid() == 0 && ::unshare(CLONE_NEWNS) == 0 &&
           ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// Fills the file system that holds folder until it takes no more.
void FillUp(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    const std::string block(4096, 'f');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    ::close(fd);
}

// The room an in-place save checked is its own once checked: another program
// filling the disk meanwhile cannot make it fail half-way.
TEST(InPlaceRoom, IsReservedBeforeTheFileChanges) {
    if (!EnterOwnMountNamespace())
        GTEST_SKIP() << "a small file system needs root in a mount namespace of its own";
    TTestFolder folder;
    ASSERT_EQ(::mount("tmpfs", (folder / "").c_str(), "tmpfs", 0, "size=2m"), 0)
        << std::strerror(errno);
    WriteBytes(folder / "table.txt", kOld);
    ASSERT_TRUE(HardLinked(folder));

    std::string seen;
    std::string error;
    try {
        TFileSave save(folder / "table.txt", kBig.size());
        ASSERT_EQ(save.Method(), TSaveMethod::InPlace);
        FillUp(folder / "filler");
        save.Write(kBig);
        save.Commit();
    } catch (const EInOutError& failure) {
        error = failure.what();
    }
    const std::string table = ReadBytes(folder / "table.txt");
    const std::string other = ReadBytes(folder / "other.txt");
    ASSERT_EQ(::umount((folder / "").c_str()), 0);

    EXPECT_EQ(error, "");
    EXPECT_TRUE(table == kBig) << "holds " << table.size() << " bytes";
    EXPECT_TRUE(other == kBig);
}

} // namespace
} // namespace zelbo::test
