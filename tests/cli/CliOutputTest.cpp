#include "tests/cli/CliHarness.h"
#include "tests/delivery/TestFolder.h"
#include "tests/engine/ScriptedSource.h"

#include "engine/MakeTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>

namespace zelbo::cli::test {
namespace {

using zelbo::test::ReadBytes;
using zelbo::test::TTestFolder;
using zelbo::test::WriteBytes;

const std::string kOld = "the old file\n";

class CliFileTest : public testing::Test {
  protected:
    TTestFolder Folder;
    TScriptedSource Source;
    const std::string Path = Folder / "table.txt";
};

TEST_F(CliFileTest, NewFileGetsTheTable) {
    const TCliRun run = RunWith({"-c", "3", "-r", "2", "-o", Path}, Source);
    EXPECT_EQ(run.Status, kExitDone);
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(ReadBytes(Path), "012\r\n345\r\n");
    EXPECT_EQ(Folder.Names(), std::vector<std::string>{"table.txt"});
}

TEST_F(CliFileTest, ExistingFileIsReplacedOnlyWithForce) {
    WriteBytes(Path, kOld);
    ASSERT_EQ(::symlink("table.txt", (Folder / "link").c_str()), 0);
    for (const std::string& target : {Path, Folder / "link"}) {
        const TCliRun refused = RunWith({"-c", "3", "--output", target}, Source);
        EXPECT_EQ(refused.Status, kExitOutputFailed);
        EXPECT_EQ(refused.Err,
                  "zelbo-cli: file exists, not replaced without -f/--force: " + target + "\n");
        EXPECT_EQ(ReadBytes(Path), kOld);
    }
    EXPECT_EQ(Source.Draws, 0u) << "refused before making the table";

    const TCliRun forced = RunWith({"-c", "3", "-f", "--lf", "-o", Folder / "link"}, Source);
    EXPECT_EQ(forced.Status, kExitDone);
    EXPECT_EQ(forced.Err, "");
    EXPECT_EQ(ReadBytes(Path), "012\n");
    EXPECT_EQ(Folder.Names(), (std::vector<std::string>{"link", "table.txt"}));
}

TEST_F(CliFileTest, MissingFolderIsABadName) {
    const std::string path = Folder / "missing/table.txt";
    const TCliRun run = RunWith({"-o", path}, Source);
    EXPECT_EQ(run.Status, kExitOutputFailed);
    EXPECT_EQ(run.Err, "zelbo-cli: 不正なﾌｧｲﾙ名です: " + path + "\n");
}

TEST_F(CliFileTest, DiskFullMidwayKeepsTheOldFileAndLeavesNoTemporary) {
    WriteBytes(Path, kOld);
    WriteBudget = 3'000'000;
    const TCliRun run =
        RunWith({"-c", "1000", "-r", "10000", "-f", "-o", Path}, Source, WriteUntilFull);
    EXPECT_EQ(run.Status, kExitOutputFailed);
    EXPECT_EQ(run.Err, "zelbo-cli: I/O ｴﾗｰ (112): " + Path + "\n");
    EXPECT_EQ(ReadBytes(Path), kOld);
    EXPECT_EQ(Folder.Names(), std::vector<std::string>{"table.txt"});
}

TEST_F(CliFileTest, FileSizeLimitIsAnErrorNotAKill) {
    WriteBytes(Path, kOld);
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    small.rlim_cur = 1'000'000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const TCliRun run = RunWith({"-c", "1000", "-r", "10000", "-f", "-o", Path}, Source);
    ::setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(run.Status, kExitOutputFailed);
    EXPECT_EQ(run.Err, "zelbo-cli: I/O ｴﾗｰ (1027): " + Path + "\n");
    EXPECT_EQ(ReadBytes(Path), kOld);
    EXPECT_EQ(Folder.Names(), std::vector<std::string>{"table.txt"});
}

TEST_F(CliFileTest, FullDeviceReportsDiskFullAndStaysADevice) {
    const std::string path = Folder / "full";
    if (::mknod(path.c_str(), S_IFCHR | 0666, ::makedev(1, 7)) != 0) {
        if (errno == EPERM)
            GTEST_SKIP() << "mknod needs root";
        FAIL() << "mknod: " << std::strerror(errno);
    }
    const TCliRun run = RunWith({"-c", "100", "-r", "100", "-o", path}, Source);
    EXPECT_EQ(run.Status, kExitOutputFailed);
    EXPECT_EQ(run.Err, "zelbo-cli: I/O ｴﾗｰ (112): " + path + "\n");
    struct stat status {};
    ASSERT_EQ(::lstat(path.c_str(), &status), 0);
    EXPECT_TRUE(S_ISCHR(status.st_mode));
    EXPECT_EQ(Folder.Names(), std::vector<std::string>{"full"});
}

// Raises a signal at one draw, as Ctrl+C does while the table is being made.
class TInterruptingSource final : public IIndexSource {
  public:
    TInterruptingSource(int signal, std::uint64_t atDraw) : Signal_(signal), AtDraw_(atDraw) {}
    void Reseed() override {}
    std::uint32_t Next(std::uint32_t n) override {
        if (++Draws_ == AtDraw_)
            std::raise(Signal_);
        return static_cast<std::uint32_t>(Draws_ % n);
    }

  private:
    int Signal_;
    std::uint64_t AtDraw_;
    std::uint64_t Draws_ = 0;
};

TEST_F(CliFileTest, InterruptKeepsTheOldFileAndLeavesNoTemporary) {
    for (const int signal : {SIGINT, SIGTERM}) {
        WriteBytes(Path, kOld);
        TInterruptingSource source(signal, 100);
        const TCliRun run = RunWith({"-c", "1000", "-r", "10000", "-f", "-o", Path}, source);
        EXPECT_EQ(run.Status, 128 + signal);
        EXPECT_EQ(run.Err, "");
        EXPECT_EQ(ReadBytes(Path), kOld);
        EXPECT_EQ(Folder.Names(), std::vector<std::string>{"table.txt"});
    }
}

TEST(CliStandardOutputTest, InterruptStopsTheStream) {
    TInterruptingSource source(SIGINT, 100);
    const TCliRun run = RunWith({"-c", "1000", "-r", "10000"}, source);
    EXPECT_EQ(run.Status, 128 + SIGINT);
    EXPECT_LT(run.Out.size(), 10'000'000u);
}

TEST(CliStandardOutputTest, WriteErrorIsReported) {
    TScriptedSource source;
    WriteBudget = 1000;
    const TCliRun run = RunWith({"-c", "100", "-r", "100"}, source, WriteUntilFull);
    EXPECT_EQ(run.Status, kExitOutputFailed);
    EXPECT_EQ(run.Err, "zelbo-cli: I/O ｴﾗｰ (112): standard output\n");
    EXPECT_EQ(run.Out.size(), 1000u);
}

TEST(CliStandardOutputTest, ReaderThatClosesEarlyEndsQuietly) {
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
        if (readFirst == 0)
            reader.join();
        TScriptedSource source;
        std::ostringstream errors;
        const std::unique_ptr<IOutputStream> output = OpenDescriptorOutput(pipeEnds[1]);
        const int status =
            RunCli({"zelbo-cli", "-c", "1000", "-r", "10000"}, source, TCliStreams{*output, errors});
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
    const int capacity = ::fcntl(pipeEnds[0], F_GETPIPE_SZ);
    ASSERT_GT(capacity, 0);
    std::size_t received = 0;
    std::thread reader([&] {
        // Only once the pipe is full, so the writer meets EAGAIN for certain.
        for (int queued = 0; queued < capacity; std::this_thread::yield())
            ::ioctl(pipeEnds[0], FIONREAD, &queued);
        char buffer[4096];
        for (;;) {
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
    reader.join();
    EXPECT_EQ(status, kExitDone);
    EXPECT_EQ(errors.str(), "");
    EXPECT_EQ(received, 1000u * 1002u);
}

struct TStreamCase {
    const char* Name;
    const char* Cols;
    const char* Rows;
    bool Lf;
};

void PrintTo(const TStreamCase& c, std::ostream* os) {
    *os << c.Name;
}

class CliStreamTest : public testing::TestWithParam<TStreamCase> {};

// Many chunks, with groups and blocks cut at varying places by the chunk
// boundaries: short lines in whole-line chunks, and lines longer than a chunk.
TEST_P(CliStreamTest, BytesEqualMakeTablesForTheSameSeed) {
    const TStreamCase& c = GetParam();
    const TRandomSource::TSeed seed{7, 1, 2, 3};
    TTableRequest request;
    request.UseDigits = request.UseUpper = request.UseLower = true;
    request.Symbols.fill(true);
    request.ColsText = c.Cols;
    request.RowsText = c.Rows;
    request.ColSpaceOn = true;
    request.ColSpaceText = "7";
    request.ColTabOn = true;
    request.ColTabText = "13";
    request.RowBlankOn = true;
    request.RowBlankText = "5";
    TRandomSource windowSource = TRandomSource::WithFixedSeedForTesting(seed);
    std::string expected(MakeTable(request,
                                   "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                   "!\"#$%'()*+,-./:;<>?@[]^_{}|\\",
                                   windowSource)
                             .View());
    expected += "\r\n";
    if (c.Lf)
        std::erase(expected, '\r');

    TRandomSource cliSource = TRandomSource::WithFixedSeedForTesting(seed);
    std::vector<std::string> args{"-d",          "-u",   "-l",
                                  "-S",          "-c",   c.Cols,
                                  "-r",          c.Rows, "--blank-every=7",
                                  "--tab-every", "13",   "--blank-line-every=5"};
    if (c.Lf)
        args.push_back("--lf");
    const TCliRun run = RunWith(args, cliSource);
    ASSERT_EQ(run.Status, kExitDone) << run.Err;
    ASSERT_EQ(run.Out.size(), expected.size());
    EXPECT_TRUE(run.Out == expected)
        << "first difference at byte "
        << std::mismatch(run.Out.begin(), run.Out.end(), expected.begin()).first - run.Out.begin();
}

INSTANTIATE_TEST_SUITE_P(Chunks, CliStreamTest,
                         testing::Values(TStreamCase{"ShortLinesCrLf", "997", "20011", false},
                                         TStreamCase{"ShortLinesLf", "997", "20011", true},
                                         TStreamCase{"LongLinesCrLf", "1500007", "7", false},
                                         TStreamCase{"LongLinesLf", "1500007", "7", true}),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
} // namespace zelbo::cli::test
