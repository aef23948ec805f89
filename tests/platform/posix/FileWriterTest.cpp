/*
 * Saves tables into a temporary folder and checks what is left there: after a failed save the old
 * bytes and no extra names, after a successful one the new bytes with the old mode, owner and
 * links. A test prepares names in the fixture's Folder, saves through WriteFileContent or
 * TFileSave, then reads the folder back. Faked system calls reach the save through a TSaveCalls
 * pointer and keep their state in globals, which have to be reset before the save that uses them.
 * Where the way of saving matters, a second hard link makes the save write in place; without one
 * the file is replaced.
 */
#include "tests/delivery/TestFolder.h"

#include "platform/FileSave.h"
#include "platform/posix/SaveCalls.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <ostream>
#include <sstream>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace zelbo::test {
namespace {

// 19 bytes with no line end after the last row, so a save that added one or changed the CR LF
// pairs would fail the comparisons.
const std::string kTable = "ab1 c\r\nde2 f\r\ngh3 i";
// The length has to be passed: built from the bare literal, the string would end at the embedded
// NUL, after 11 bytes. A change to the text needs a matching change to the number.
const std::string kOld("old table\r\n\0\xff\xfe kept\r\n", 22);

// Uses lstat, so a symbolic link is reported as itself and not as its target; ThroughLinks depends
// on that. If the call fails, the test is marked failed and the caller gets a zeroed status.
struct stat StatusOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status;
}

// Writes a few bytes, then reports a full disk: a failure half-way through.
int gWriteCalls = 0;
// With kTable the first call really writes "ab1 c" and the next one fails, so the error comes when
// 5 of 19 bytes are out. This works only if gWriteCalls is 0 when the save starts.
ssize_t WriteSomeThenFailFull(int fd, const void* buffer, std::size_t count) {
    if (gWriteCalls++ == 0)
        return ::write(fd, buffer, count < 5 ? count : 5);
    errno = ENOSPC;
    return -1;
}

// Takes at most 3 bytes a call and is interrupted every other call.
ssize_t WriteInterruptedAndShort(int fd, const void* buffer, std::size_t count) {
    // Counting from 0, even calls fail and odd ones write, so the very first write of a save is
    // already interrupted.
    if (gWriteCalls++ % 2 == 0) {
        errno = EINTR;
        return -1;
    }
    return ::write(fd, buffer, count < 3 ? count : 3);
}

// Only Write is replaced; the other members keep their defaults. Saves take a pointer to this,
// which static storage keeps valid.
const TSaveCalls kFailFullCalls{.Write = WriteSomeThenFailFull};

class FileWriterTest : public testing::Test {
  protected:
    // The counter is global and outlives a test, while the fake writers choose what to do from its
    // value.
    void SetUp() override { gWriteCalls = 0; }
    TTestFolder Folder;
};

struct THalfWayCase {
    const char* Name;
    // The content before the save; nullopt means there is no table.txt, which with ThroughLink
    // makes the link dangle.
    std::optional<std::string> Old;
    bool ThroughLink;
};

void PrintTo(const THalfWayCase& c, std::ostream* out) {
    *out << c.Name;
}

class FailureHalfWay : public FileWriterTest, public testing::WithParamInterface<THalfWayCase> {};

TEST_P(FailureHalfWay, LeavesTheOldStateAndNoTemporaryFile) {
    const THalfWayCase& c = GetParam();
    const std::string path = Folder / "table.txt";
    if (c.Old)
        WriteBytes(path, *c.Old);
    if (c.ThroughLink) {
        ASSERT_EQ(::symlink("table.txt", (Folder / "link.txt").c_str()), 0);
    }
    // Taken after the link is made, so the link is expected to remain. Where there was no old
    // file, this list also proves that no table.txt appeared.
    const std::vector<std::string> before = Folder.Names();

    for (const bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed temporary" : "named temporary");
        // Without this the second round would start at 2 or more and fail on its first write, with
        // nothing written yet.
        gWriteCalls = 0;
        const EInOutError error = CaughtInOutError([&] {
            TFileSave save(Folder / (c.ThroughLink ? "link.txt" : "table.txt"), kTable.size(),
                           {.UnnamedTemporary = unnamed, .Calls = &kFailFullCalls});
            save.Write(kTable);
            save.Commit();
        });

        EXPECT_EQ(error.NativeCode(), ENOSPC);
        EXPECT_EQ(ErrorSummary(error), "DiskFull");
        // One call that wrote and one that failed: this shows the save really broke off half-way
        // and not before its first byte.
        EXPECT_GE(gWriteCalls, 2);
        EXPECT_EQ(Folder.Names(), before);
        if (c.Old) {
            EXPECT_EQ(ReadBytes(path), *c.Old);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FailureHalfWay,
                         testing::Values(THalfWayCase{"OldFile", kOld, false},
                                         THalfWayCase{"NoFile", std::nullopt, false},
                                         THalfWayCase{"OldFileBehindLink", kOld, true},
                                         THalfWayCase{"DanglingLink", std::nullopt, true}),
                         [](const auto& info) { return info.param.Name; });

enum class TLock { WholeFileExclusive, RecordWrite, WholeFileShared, RecordRead };

struct TLockCase {
    const char* Name;
    TLock Lock;
    bool Stops;
};

void PrintTo(const TLockCase& c, std::ostream* out) {
    *out << c.Name;
}

// Takes the lock on its own open file, as another program would.
void TakeLock(int fd, TLock lock) {
    switch (lock) {
    case TLock::WholeFileExclusive:
    case TLock::WholeFileShared:
        ASSERT_EQ(::flock(fd, lock == TLock::WholeFileShared ? LOCK_SH : LOCK_EX), 0);
        break;
    case TLock::RecordWrite:
    case TLock::RecordRead: {
        // The keyword struct is needed because the function flock hides the type of the same name.
        struct flock region {};
        region.l_type = lock == TLock::RecordRead ? F_RDLCK : F_WRLCK;
        region.l_whence = SEEK_SET;
        // Covers bytes 3 to 6 only, so a lock on a small part of the file has to be noticed too.
        region.l_start = 3;
        region.l_len = 4;
        // An OFD lock belongs to the open file, not to the process. An ordinary F_SETLK lock would
        // not conflict with the save, which runs in this same process.
        ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &region), 0);
        break;
    }
    }
}

class LockedByAnother : public FileWriterTest, public testing::WithParamInterface<TLockCase> {};

TEST_P(LockedByAnother, WriterLocksStopTheSaveReaderLocksDoNot) {
    const TLockCase& c = GetParam();
    const std::string path = Folder / "table.txt";
    // The second round has a hard link, so the file is written in place.
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "in place" : "replaced");
        WriteBytes(path, kOld);
        if (linked) {
            ASSERT_EQ(::link(path.c_str(), (Folder / "link.txt").c_str()), 0);
        }
        const auto names = Folder.Names();
        // Opened for both reading and writing because a write record lock needs a writable
        // descriptor and a read one a readable descriptor. Closing it at the end of the round
        // drops the lock, so the next round can rewrite the file.
        const int other = ::open(path.c_str(), O_RDWR);
        ASSERT_GE(other, 0);
        TakeLock(other, c.Lock);

        if (c.Stops) {
            const EInOutError error = CaughtInOutError([&] { WriteFileContent(path, kTable); });
            EXPECT_EQ(ErrorSummary(error), "Locked");
            EXPECT_EQ(ReadBytes(path), kOld);
            EXPECT_EQ(Folder.Names(), names);
        } else {
            WriteFileContent(path, kTable);
            EXPECT_EQ(ReadBytes(path), kTable);
        }
        ::close(other);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Locks, LockedByAnother,
    testing::Values(TLockCase{"WholeFileExclusive", TLock::WholeFileExclusive, true},
                    TLockCase{"RecordWrite", TLock::RecordWrite, true},
                    TLockCase{"WholeFileShared", TLock::WholeFileShared, false},
                    TLockCase{"RecordRead", TLock::RecordRead, false}),
    [](const auto& info) { return info.param.Name; });

TEST_F(FileWriterTest, ShortAndInterruptedWritesStillWriteEverything) {
    std::string big;
    // Makes 9890 bytes: 1000 lines of 7 fixed characters plus 2890 digits. At 3 bytes a call that
    // takes at least 3297 successful writes, each after an interrupted one.
    for (int i = 0; i < 1000; ++i)
        big += "line " + std::to_string(i) + "\r\n";
    const std::string path = Folder / "table.txt";

    const TSaveCalls calls{.Write = WriteInterruptedAndShort};
    WriteFileContent(path, big, {.Calls = &calls});

    EXPECT_EQ(ReadBytes(path), big);
}

int SyncFailingIo(int) {
    errno = EIO;
    return -1;
}

// A failure once an in-place rewrite has changed the file says, on a second
// line, that the old table is gone; one of a replaced file does not.
struct TLateFailureCase {
    const char* Name;
    bool InPlace;
    // Held by value, so the pointer the test passes to the save refers to the parameter itself,
    // which outlives the save.
    TSaveCalls Calls;
    std::string What;
};

void PrintTo(const TLateFailureCase& c, std::ostream* out) {
    *out << c.Name;
}

const std::string kIncomplete = ", left incomplete";

class LateFailure : public FileWriterTest, public testing::WithParamInterface<TLateFailureCase> {};

TEST_P(LateFailure, SaysWhetherTheOldTableIsGone) {
    const TLateFailureCase& c = GetParam();
    const std::string path = Folder / "table.txt";
    WriteBytes(path, kOld);
    if (c.InPlace) {
        ASSERT_EQ(::link(path.c_str(), (Folder / "link.txt").c_str()), 0);
    }

    const EInOutError error =
        CaughtInOutError([&] { WriteFileContent(path, kTable, {.Calls = &c.Calls}); });

    EXPECT_EQ(ErrorSummary(error), c.What);
    EXPECT_EQ(error.LeftIncomplete(), c.InPlace);
    // Compares two truths: a replaced file must still hold the old bytes, a file written in place
    // must no longer do so.
    EXPECT_EQ(ReadBytes(path) == kOld, !c.InPlace);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LateFailure,
    testing::Values(
        TLateFailureCase{"ReplacedFileWrite", false, kFailFullCalls, "DiskFull"},
        TLateFailureCase{"ReplacedFileFlush", false, {.Sync = SyncFailingIo}, "Other 1005"},
        TLateFailureCase{"InPlaceWrite", true, kFailFullCalls, "DiskFull" + kIncomplete},
        TLateFailureCase{
            "InPlaceFlush", true, {.Sync = SyncFailingIo}, "Other 1005" + kIncomplete}),
    [](const auto& info) { return info.param.Name; });

// What the progress counter held at each system write, which takes 3 bytes.
std::atomic<std::uint64_t>* gCounter = nullptr;
std::vector<std::uint64_t> gCountsSeen;
ssize_t WriteThreeRecordingCount(int fd, const void* buffer, std::size_t count) {
    // Read before the write, so each entry shows what earlier calls had added. gCounter must be
    // set before a save uses this function.
    gCountsSeen.push_back(gCounter->load());
    return ::write(fd, buffer, count < 3 ? count : 3);
}

// The window's progress follows the bytes the file or pipe took, not the
// pieces it was given: a slow pipe shows every part its reader took.
TEST_F(FileWriterTest, ProgressCountsEveryByteAsItIsTaken) {
    const std::string content = "0123456789abcde";
    std::atomic<std::uint64_t> written{0};
    gCounter = &written;
    gCountsSeen.clear();
    const TSaveCalls calls{.Write = WriteThreeRecordingCount};

    WriteFileContent(Folder / "table.txt", content, {.Calls = &calls, .Written = &written});

    // 15 bytes at 3 a call make five writes, seen at 0, 3, 6, 9 and 12. The final 15 comes after
    // the last write, so it is checked on the counter itself.
    EXPECT_EQ(gCountsSeen, (std::vector<std::uint64_t>{0, 3, 6, 9, 12}));
    EXPECT_EQ(written.load(), content.size());
    EXPECT_EQ(ReadBytes(Folder / "table.txt"), content);
}

class KeptMode : public FileWriterTest, public testing::WithParamInterface<mode_t> {};

TEST_P(KeptMode, SavedFileKeepsItsPermissionBits) {
    const std::string path = Folder / "table.txt";
    // The second round has a hard link, so the file is written in place.
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "in place" : "replaced");
        WriteBytes(path, kOld);
        ASSERT_EQ(::chmod(path.c_str(), GetParam()), 0);
        if (linked) {
            ASSERT_EQ(::link(path.c_str(), (Folder / "link.txt").c_str()), 0);
        }

        WriteFileContent(path, kTable);

        // The mask 07777 takes in the set-user-ID, set-group-ID and sticky bits as well. Linux
        // clears the first two when an ordinary user writes to a file, so writing in place does
        // not keep them by itself.
        EXPECT_EQ(StatusOf(path).st_mode & 07777, GetParam());
        // So that an ordinary user can read back a write-only file.
        ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
        EXPECT_EQ(ReadBytes(path), kTable);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, KeptMode,
                         testing::Values(0640, 0604, 0755, 0600, 0200, 02750, 04755, 06755),
                         [](const auto& info) {
                             std::ostringstream name;
                             // Octal, so that 0640 is listed as Mode640 and not as Mode416.
                             name << "Mode" << std::oct << info.param;
                             return name.str();
                         });

// Renaming a new file over the old one needs write permission on the folder only, so the system
// alone would not stop a replacement; the save has to respect the file's own mode.
TEST_F(FileWriterTest, OwnWriteProtectedFileIsRefused) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write any file";
    const std::string path = Folder / "table.txt";
    WriteBytes(path, kOld);
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);

    const EInOutError error = CaughtInOutError([&] { WriteFileContent(path, kTable); });

    EXPECT_EQ(error.NativeCode(), EACCES);
    EXPECT_EQ(ErrorSummary(error), "AccessDenied");
    EXPECT_EQ(ReadBytes(path), kOld);
    EXPECT_EQ(Folder.Names(), std::vector<std::string>{"table.txt"});
}

TEST_F(FileWriterTest, ReplacedFileKeepsItsOwnerWhenRootWrites) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file away";
    const std::string path = Folder / "table.txt";
    WriteBytes(path, kOld);
    // Numeric ids need no matching accounts. They differ from root's, which a newly created file
    // would otherwise get.
    ASSERT_EQ(::chown(path.c_str(), 4321, 8765), 0);

    WriteFileContent(path, kTable);

    EXPECT_EQ(StatusOf(path).st_uid, 4321u);
    EXPECT_EQ(StatusOf(path).st_gid, 8765u);
}

TEST_F(FileWriterTest, NewFileTakesTheUmask) {
    // The umask belongs to the whole process, so it is put back before the check. 0666 without the
    // bits of 027 gives 0640.
    const mode_t saved = ::umask(027);
    WriteFileContent(Folder / "table.txt", kTable);
    ::umask(saved);
    EXPECT_EQ(StatusOf(Folder / "table.txt").st_mode & 07777, 0640u);
}

struct TLinkCase {
    const char* Name;
    std::vector<std::pair<std::string, std::string>> Links; // name, what it points to
    std::string Chosen;
    std::string Replaced;
};

void PrintTo(const TLinkCase& c, std::ostream* out) {
    *out << c.Name;
}

class ThroughLinks : public FileWriterTest, public testing::WithParamInterface<TLinkCase> {};

// In the Chain case, one leads to two, two to sub/two, and that to ../sub/real.txt, which counts
// from sub because the link lies there. Resolving it from the top folder would look for the file
// outside the test folder.
TEST_P(ThroughLinks, ReplacesTheFileTheLinkNamesAndKeepsTheLink) {
    const TLinkCase& c = GetParam();
    std::filesystem::create_directory(Folder / "sub");
    WriteBytes(Folder / c.Replaced, kOld);
    ASSERT_EQ(::chmod((Folder / c.Replaced).c_str(), 0604), 0);
    // A link may be made before its target exists, as one is before two, since symlink does not
    // check the target.
    for (const auto& [name, target] : c.Links)
        ASSERT_EQ(::symlink(target.c_str(), (Folder / name).c_str()), 0);
    const auto names = Folder.Names();
    const auto subNames = Folder.Names("sub");

    WriteFileContent(Folder / c.Chosen, kTable);

    EXPECT_EQ(ReadBytes(Folder / c.Replaced), kTable);
    EXPECT_EQ(StatusOf(Folder / c.Replaced).st_mode & 07777, 0604u);
    for (const auto& [name, target] : c.Links) {
        EXPECT_TRUE(S_ISLNK(StatusOf(Folder / name).st_mode)) << name;
        EXPECT_EQ(std::filesystem::read_symlink(Folder / name).string(), target);
    }
    EXPECT_EQ(Folder.Names(), names);
    EXPECT_EQ(Folder.Names("sub"), subNames);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ThroughLinks,
    testing::Values(
        TLinkCase{"Relative", {{"link.txt", "real.txt"}}, "link.txt", "real.txt"},
        TLinkCase{"IntoSubfolder", {{"link.txt", "sub/real.txt"}}, "link.txt", "sub/real.txt"},
        TLinkCase{"Chain",
                  {{"one", "two"}, {"sub/two", "../sub/real.txt"}, {"two", "sub/two"}},
                  "one",
                  "sub/real.txt"}),
    [](const auto& info) { return info.param.Name; });

TEST_F(FileWriterTest, AbsoluteLinkIsFollowed) {
    WriteBytes(Folder / "real.txt", kOld);
    ASSERT_EQ(::symlink((Folder / "real.txt").c_str(), (Folder / "link.txt").c_str()), 0);
    WriteFileContent(Folder / "link.txt", kTable);
    EXPECT_EQ(ReadBytes(Folder / "real.txt"), kTable);
    EXPECT_TRUE(S_ISLNK(StatusOf(Folder / "link.txt").st_mode));
}

TEST_F(FileWriterTest, NamedPipeIsWrittenInPlace) {
    const std::string path = Folder / "pipe";
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    // Opened before the save, so that the pipe has a reader, and without blocking, because a plain
    // open would wait for a writer that this single thread has yet to start. The 19 bytes fit in
    // the pipe's buffer, so the save can finish before anything is read.
    const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);

    WriteFileContent(path, kTable);

    // One byte more than expected, so that surplus output shows up as a longer string.
    std::string received(kTable.size() + 1, '\0');
    const ssize_t length = ::read(reader, received.data(), received.size());
    ::close(reader);
    ASSERT_GE(length, 0);
    received.resize(static_cast<std::size_t>(length));
    EXPECT_EQ(received, kTable);
    EXPECT_TRUE(S_ISFIFO(StatusOf(path).st_mode));
    EXPECT_EQ(Folder.Names(), std::vector<std::string>{"pipe"});
}

// A named pipe nobody reads, and a socket, which no open can write: the
// user is told there is no reader, at once.
struct TNoReaderCase {
    const char* Name;
    // Makes the thing at path.
    bool (*Make)(const std::string& path);
    // The file type bits expected after the failed save: the pipe or socket must not have been
    // replaced by a regular file.
    mode_t Type;
};

void PrintTo(const TNoReaderCase& c, std::ostream* out) {
    *out << c.Name;
}

bool MakePipe(const std::string& path) {
    return ::mkfifo(path.c_str(), 0600) == 0;
}

bool MakeSocket(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Refuses a path that would leave no room for the closing NUL, which comes from the zeroed
    // address. A false return fails the test's ASSERT.
    if (path.size() >= sizeof address.sun_path)
        return false;
    path.copy(address.sun_path, path.size());
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound = socket >= 0 && ::bind(socket, reinterpret_cast<const sockaddr*>(&address),
                                             sizeof address) == 0;
    // Closing the socket does not remove its name, so the path still leads to a socket, now with
    // nobody behind it.
    if (socket >= 0)
        ::close(socket);
    return bound;
}

class NoReader : public FileWriterTest, public testing::WithParamInterface<TNoReaderCase> {};

TEST_P(NoReader, FailsAtOnceSayingSo) {
    const std::string path = Folder / "pipe";
    ASSERT_TRUE(GetParam().Make(path));

    // A blocking open of a pipe for writing would wait here until a reader came, and none does, so
    // a save that waited would hang the test.
    const EInOutError error = CaughtInOutError([&] { WriteFileContent(path, kTable); });

    EXPECT_EQ(error.Kind(), TErrorKind::NoReader);
    EXPECT_EQ(error.NativeCode(), ENXIO);
    EXPECT_EQ(ErrorSummary(error), "NoReader");
    EXPECT_EQ(StatusOf(path).st_mode & S_IFMT, GetParam().Type);
}

INSTANTIATE_TEST_SUITE_P(Cases, NoReader,
                         testing::Values(TNoReaderCase{"NamedPipe", MakePipe, S_IFIFO},
                                         TNoReaderCase{"Socket", MakeSocket, S_IFSOCK}),
                         [](const auto& info) { return info.param.Name; });

} // namespace
} // namespace zelbo::test
