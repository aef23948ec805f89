// What zelbo-cli's output means only on POSIX: a link, the file's mode
// under the umask, the file size limit, a device and a non-blocking pipe.
#include "tests/cli/posix/PosixCliHarness.h"
#include "tests/cli/CliFileTest.h"
#include "tests/delivery/TestFolder.h"
#include "tests/engine/ScriptedSource.h"

#include "platform/posix/DescriptorOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <sstream>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>

namespace zelbo::cli::test {
namespace {

using zelbo::test::ReadBytes;
using zelbo::test::TTestFolder;
using zelbo::test::WriteBytes;

TEST_F(CliFileTest, ExistingFileBehindALinkIsReplacedOnlyWithForce) {
    WriteBytes(Path, kOld);
    // The target is relative, so it resolves against the folder the link lies in, not the working
    // directory.
    ASSERT_EQ(::symlink("table.txt", (Folder / "link").c_str()), 0);
    const std::string link = Folder / "link";
    const TCliRun refused = RunWith({"-c", "3", "--output", link}, Source);
    EXPECT_EQ(refused.Status, kExitOutputFailed);
    EXPECT_EQ(refused.Err,
              "zelbo-cli: file exists, not replaced without -f/--force: " + link + "\n");
    EXPECT_EQ(ReadBytes(Path), kOld);
    EXPECT_EQ(Source.Draws, 0u) << "refused before making the table";

    // The writing goes through the link: table.txt gets the new table, and the folder still lists
    // just these two names, so no helper file stays behind.
    const TCliRun forced = RunWith({"-c", "3", "-f", "--lf", "-o", link}, Source);
    EXPECT_EQ(forced.Status, kExitDone);
    EXPECT_EQ(forced.Err, "");
    EXPECT_EQ(ReadBytes(Path), "012\n");
    EXPECT_EQ(Folder.Names(), (std::vector<std::string>{"link", "table.txt"}));
}

struct TModeCase {
    const char* Name;
    std::vector<std::string> Args;
    mode_t Umask;
    std::optional<mode_t> OldMode; // nothing: no file before
    mode_t Mode;
};

void PrintTo(const TModeCase& c, std::ostream* os) {
    *os << c.Name;
}

class CliFileModeTest : public testing::TestWithParam<TModeCase> {
  protected:
    TTestFolder Folder;
    TScriptedSource Source;
    // Built from Folder, so it has to be declared after it: members are initialised in the order
    // of declaration.
    const std::string Path = Folder / "table.txt";
};

// A file of passwords is nobody else's unless asked for; one that exists
// keeps the access its owner gave it.
TEST_P(CliFileModeTest, NewFilesArePrivateUnlessAskedAndOldOnesKeepTheirMode) {
    const TModeCase& c = GetParam();
    if (c.OldMode) {
        WriteBytes(Path, kOld);
        // chmod ignores the umask, so the old file has exactly this mode, whatever umask the tests
        // were started under.
        ASSERT_EQ(::chmod(Path.c_str(), *c.OldMode), 0);
    }
    std::vector<std::string> args = c.Args;
    args.insert(args.end(), {"-c", "3", "-o", Path});
    // The umask belongs to the whole process. It is put back right after the run and before the
    // first check, so a failing ASSERT cannot leave it changed for later tests.
    const mode_t oldUmask = ::umask(c.Umask);
    const TCliRun run = RunWith(args, Source);
    ::umask(oldUmask);
    EXPECT_EQ(run.Status, kExitDone);
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(ReadBytes(Path), "012\n");
    struct stat status {};
    ASSERT_EQ(::stat(Path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, c.Mode);
    EXPECT_EQ(Folder.Names(), std::vector<std::string>{"table.txt"});
}

// A mode asked for still passes through the umask: 0666 under 077 gives 0600. Under umask 0
// nothing is masked, so the 0600 there is the program's own default. The old file with 0664 would
// end as 0644 if the umask touched it and as 0600 if --mode did.
INSTANTIATE_TEST_SUITE_P(
    Modes, CliFileModeTest,
    testing::Values(TModeCase{"NewFileUnderTheUsualUmask", {}, 022, std::nullopt, 0600},
                    TModeCase{"NewFileUnderNoUmask", {}, 0, std::nullopt, 0600},
                    TModeCase{"ModeAsked", {"--mode=640"}, 022, std::nullopt, 0640},
                    TModeCase{"ModeWithLeadingZero", {"--mode", "0644"}, 0, std::nullopt, 0644},
                    TModeCase{"UmaskStillApplies", {"--mode=666"}, 077, std::nullopt, 0600},
                    TModeCase{"ReadOnlyForTheOwner", {"--mode=400"}, 0, std::nullopt, 0400},
                    TModeCase{"OldFileKeepsItsMode", {"-f"}, 022, 0644, 0644},
                    TModeCase{
                        "OldFileKeepsItsModeDespiteMode", {"-f", "--mode=600"}, 022, 0664, 0664}),
    [](const auto& info) { return std::string(info.param.Name); });

// Writing past RLIMIT_FSIZE raises SIGXFSZ, which by default kills the process, here the whole
// test program. The table has 10 000 rows of 1000 digits, about 10 MB against a limit of 1 MB, so
// the limit is met midway.
TEST_F(CliFileTest, FileSizeLimitIsAnErrorNotAKill) {
    WriteBytes(Path, kOld);
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    // Just the soft limit goes down. The hard limit stays, so the old value can be restored
    // without privileges.
    small.rlim_cur = 1'000'000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const TCliRun run = RunWith({"-c", "1000", "-r", "10000", "-f", "-o", Path}, Source);
    ::setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(run.Status, kExitOutputFailed);
    EXPECT_EQ(run.Err, "zelbo-cli: I/O error (1027): " + Path + "\n");
    EXPECT_EQ(ReadBytes(Path), kOld);
    EXPECT_EQ(Folder.Names(), std::vector<std::string>{"table.txt"});
}

TEST_F(CliFileTest, FullDeviceReportsDiskFullAndStaysADevice) {
    const std::string path = Folder / "full";
    // Device 1:7 is Linux's /dev/full: it opens, but writes to it fail with ENOSPC. This node lies
    // in the test folder, so its replacement by a plain file would show below.
    if (::mknod(path.c_str(), S_IFCHR | 0666, ::makedev(1, 7)) != 0) {
        if (errno == EPERM)
            GTEST_SKIP() << "mknod needs root";
        FAIL() << "mknod: " << std::strerror(errno);
    }
    // No -f is given although the path exists: the run must get as far as writing and report the
    // full device, not an existing file.
    const TCliRun run = RunWith({"-c", "100", "-r", "100", "-o", path}, Source);
    EXPECT_EQ(run.Status, kExitOutputFailed);
    EXPECT_EQ(run.Err, "zelbo-cli: no space left on the device: " + path + "\n");
    struct stat status {};
    ASSERT_EQ(::lstat(path.c_str(), &status), 0);
    EXPECT_TRUE(S_ISCHR(status.st_mode));
    EXPECT_EQ(Folder.Names(), std::vector<std::string>{"full"});
}

// Takes the first 100 000 bytes, then reports a full disk.
inline std::uint64_t gRoomLeft = 0;
// The last write that succeeds may be cut short, and the call after it fails. With room for 100
// 000 bytes, a write of 65 536 leaves 34 464; the next such write takes just those, and the one
// after returns -1 with ENOSPC.
ssize_t WriteUntilFull(int fd, const void* buffer, std::size_t count) {
    if (gRoomLeft == 0) {
        errno = ENOSPC;
        return -1;
    }
    const ssize_t written = ::write(fd, buffer, std::min<std::uint64_t>(count, gRoomLeft));
    if (written > 0)
        gRoomLeft -= static_cast<std::uint64_t>(written);
    return written;
}

struct TFailureTextCase {
    const char* Name;
    TLanguage Language;
    // The error's line, then the one that says the old table is gone.
    std::string Error;
    std::string Incomplete;
};

void PrintTo(const TFailureTextCase& c, std::ostream* out) {
    *out << c.Name;
}

class CliFailureText : public CliFileTest, public testing::WithParamInterface<TFailureTextCase> {};

// A hard-linked file is rewritten in place: a failure after the rewrite began
// says on a second line that the file now holds an incomplete table.
TEST_P(CliFailureText, InPlaceFailureSaysTheOldTableIsGone) {
    const TFailureTextCase& c = GetParam();
    WriteBytes(Path, kOld);
    ASSERT_EQ(::link(Path.c_str(), (Folder / "other.txt").c_str()), 0);
    // A global that each case uses up, so it is filled again here. The table is over 1 MB, so the
    // failure comes after the old contents were overwritten.
    gRoomLeft = 100'000;
    const TCliRun run =
        RunWith({"-c", "1000", "-r", "1000", "-f", "-o", Path}, Source, WriteUntilFull, c.Language);
    EXPECT_EQ(run.Status, kExitOutputFailed);
    EXPECT_EQ(run.Err,
              "zelbo-cli: " + c.Error + ": " + Path + "\nzelbo-cli: " + c.Incomplete + "\n");
    EXPECT_NE(ReadBytes(Path), kOld);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, CliFailureText,
    testing::Values(TFailureTextCase{"English", TLanguage::English, "no space left on the device",
                                     "the file now holds an incomplete table"},
                    TFailureTextCase{"Japanese", TLanguage::Japanese, "I/O ｴﾗｰ (112)",
                                     "ﾌｧｲﾙには不完全な乱数表が残っています"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(CliFileTest, NamedPipeWithoutReaderSaysSo) {
    const std::string path = Folder / "pipe";
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    // A plain blocking open for writing would wait here until a reader came; the run must return
    // with an error instead.
    const TCliRun run = RunWith({"-c", "10", "-o", path}, Source);
    EXPECT_EQ(run.Status, kExitOutputFailed);
    EXPECT_EQ(run.Err, "zelbo-cli: no program is reading the named pipe: " + path + "\n");
}

TEST(CliStandardOutputTest, ReaderThatClosesEarlyEndsQuietly) {
    // With 0 the read end is closed before the run, so the first write already finds no reader;
    // with 100 000 the reader leaves in the middle of a 10 MB table.
    for (const std::size_t readFirst : {std::size_t{0}, std::size_t{100'000}}) {
        int pipeEnds[2];
        ASSERT_EQ(::pipe2(pipeEnds, O_CLOEXEC), 0);
        std::thread reader([&] {
            std::string got(readFirst, '\0');
            for (std::size_t at = 0; at < readFirst;) {
                const ssize_t n = ::read(pipeEnds[0], got.data() + at, readFirst - at);
                if (n <= 0)
                    break;
                at += static_cast<std::size_t>(n);
            }
            ::close(pipeEnds[0]);
        });
        // Joining first makes sure the read end is closed before RunCli starts. The other reader
        // has to run alongside, as its bytes come from RunCli.
        if (readFirst == 0)
            reader.join();
        TScriptedSource source;
        std::ostringstream errors;
        const std::unique_ptr<IOutputStream> output = OpenDescriptorOutput(pipeEnds[1]);
        const int status = RunCli({"zelbo-cli", "-c", "1000", "-r", "10000"}, source,
                                  TCliStreams{*output, errors});
        if (reader.joinable())
            reader.join();
        ::close(pipeEnds[1]);
        EXPECT_EQ(status, kExitDone) << readFirst;
        EXPECT_EQ(errors.str(), "") << readFirst;
    }
}

TEST(CliStandardOutputTest, NonBlockingOutputWaitsForTheReader) {
    int pipeEnds[2];
    ASSERT_EQ(::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK), 0);
    // The table of 1 001 000 bytes has to be larger than this; one that fitted would leave the
    // reader's first loop waiting for ever.
    const int capacity = ::fcntl(pipeEnds[0], F_GETPIPE_SZ);
    ASSERT_GT(capacity, 0);
    std::size_t received = 0;
    std::thread reader([&] {
        // Only once the pipe is full, so the writer meets EAGAIN for certain.
        for (int queued = 0; queued < capacity; std::this_thread::yield())
            ::ioctl(pipeEnds[0], FIONREAD, &queued);
        char buffer[4096];
        for (;;) {
            // O_NONBLOCK was set on both ends, so without poll the reader would spin on EAGAIN.
            pollfd ready{pipeEnds[0], POLLIN, 0};
            ::poll(&ready, 1, -1);
            const ssize_t n = ::read(pipeEnds[0], buffer, sizeof buffer);
            if (n == 0)
                break;
            if (n > 0)
                received += static_cast<std::size_t>(n);
        }
        ::close(pipeEnds[0]);
    });
    TScriptedSource source;
    std::ostringstream errors;
    const std::unique_ptr<IOutputStream> output = OpenDescriptorOutput(pipeEnds[1]);
    const int status =
        RunCli({"zelbo-cli", "-c", "1000", "-r", "1000"}, source, TCliStreams{*output, errors});
    ::close(pipeEnds[1]);
    // The write end has to be closed before this, since the reader stops only at end of file.
    // After the join, received can be read without a lock.
    reader.join();
    EXPECT_EQ(status, kExitDone);
    EXPECT_EQ(errors.str(), "");
    // 1000 rows of 1000 characters and a one-byte line end: nothing lost or written twice while
    // the pipe was full.
    EXPECT_EQ(received, 1000u * 1001u);
}

} // namespace
} // namespace zelbo::cli::test
