#include "tests/cli/CliHarness.h"
#include "tests/delivery/TestFolder.h"
#include "tests/engine/ScriptedSource.h"

#include "engine/EachClass.h"
#include "engine/MakeTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <utility>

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
    EXPECT_EQ(ReadBytes(Path), "012\n345\n");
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
    const std::string Path = Folder / "table.txt";
};

// A file of passwords is nobody else's unless asked for; one that exists
// keeps the access its owner gave it.
TEST_P(CliFileModeTest, NewFilesArePrivateUnlessAskedAndOldOnesKeepTheirMode) {
    const TModeCase& c = GetParam();
    if (c.OldMode) {
        WriteBytes(Path, kOld);
        ASSERT_EQ(::chmod(Path.c_str(), *c.OldMode), 0);
    }
    std::vector<std::string> args = c.Args;
    args.insert(args.end(), {"-c", "3", "-o", Path});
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

TEST_F(CliFileTest, DashIsStandardOutputNotAFileNamedDash) {
    const int home = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(home, 0);
    ASSERT_EQ(::chdir((Folder / ".").c_str()), 0);
    const TCliRun run = RunWith({"-c", "3", "-r", "2", "-o", "-"}, Source);
    EXPECT_EQ(::fchdir(home), 0);
    ::close(home);
    EXPECT_EQ(run.Status, kExitDone);
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(run.Out, "012\n345\n");
    EXPECT_EQ(Folder.Names(), std::vector<std::string>{});
}

TEST_F(CliFileTest, MissingFolderIsABadName) {
    const std::string path = Folder / "missing/table.txt";
    const TCliRun run = RunWith({"-o", path}, Source);
    EXPECT_EQ(run.Status, kExitOutputFailed);
    EXPECT_EQ(run.Err, "zelbo-cli: invalid file name: " + path + "\n");
    const TCliRun japanese = RunWith({"-o", path}, Source, ::write, TLanguage::Japanese);
    EXPECT_EQ(japanese.Status, kExitOutputFailed);
    EXPECT_EQ(japanese.Err, "zelbo-cli: 不正なﾌｧｲﾙ名です: " + path + "\n");
}

TEST_F(CliFileTest, DiskFullMidwayKeepsTheOldFileAndLeavesNoTemporary) {
    WriteBytes(Path, kOld);
    WriteBudget = 3'000'000;
    const TCliRun run =
        RunWith({"-c", "1000", "-r", "10000", "-f", "-o", Path}, Source, WriteUntilFull);
    EXPECT_EQ(run.Status, kExitOutputFailed);
    EXPECT_EQ(run.Err, "zelbo-cli: no space left on the device: " + Path + "\n");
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
    EXPECT_EQ(run.Err, "zelbo-cli: I/O error (1027): " + Path + "\n");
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
    EXPECT_EQ(run.Err, "zelbo-cli: no space left on the device: " + path + "\n");
    struct stat status {};
    ASSERT_EQ(::lstat(path.c_str(), &status), 0);
    EXPECT_TRUE(S_ISCHR(status.st_mode));
    EXPECT_EQ(Folder.Names(), std::vector<std::string>{"full"});
}

// Raises a signal at one draw, as Ctrl+C does while the table is being made.
class TInterruptingSource final : public IIndexSource {
  public:
    TInterruptingSource(int signal, std::uint64_t atDraw) : signal_(signal), atDraw_(atDraw) {}
    void Reseed() override {}
    std::uint32_t Next(std::uint32_t n) override {
        if (++draws_ == atDraw_)
            std::raise(signal_);
        return static_cast<std::uint32_t>(draws_ % n);
    }

  private:
    int signal_;
    std::uint64_t atDraw_;
    std::uint64_t draws_ = 0;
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

// A source that fails as memory running out would.
class TNoMemorySource final : public IIndexSource {
  public:
    void Reseed() override { throw std::bad_alloc(); }
    std::uint32_t Next(std::uint32_t) override { return 0; }
};

TEST(CliStandardOutputTest, OutOfMemoryIsReportedInEitherLanguage) {
    for (const auto& [language, err] :
         {std::pair{TLanguage::English, "zelbo-cli: out of memory\n"},
          std::pair{TLanguage::Japanese, "zelbo-cli: ﾒﾓﾘが足りません\n"}}) {
        TNoMemorySource source;
        const TCliRun run = RunWith({"-c", "10"}, source, ::write, language);
        EXPECT_EQ(run.Status, kExitOutputFailed);
        EXPECT_EQ(run.Err, err);
        EXPECT_EQ(run.Out, "");
    }
}

TEST(CliStandardOutputTest, WriteErrorIsReported) {
    TScriptedSource source;
    WriteBudget = 1000;
    const TCliRun run = RunWith({"-c", "100", "-r", "100"}, source, WriteUntilFull);
    EXPECT_EQ(run.Status, kExitOutputFailed);
    EXPECT_EQ(run.Err, "zelbo-cli: no space left on the device: standard output\n");
    EXPECT_EQ(run.Out.size(), 1000u);
    WriteBudget = 1000;
    const TCliRun japanese =
        RunWith({"-c", "100", "-r", "100"}, source, WriteUntilFull, TLanguage::Japanese);
    EXPECT_EQ(japanese.Status, kExitOutputFailed);
    EXPECT_EQ(japanese.Err, "zelbo-cli: I/O ｴﾗｰ (112): 標準出力\n");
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
    EXPECT_EQ(received, 1000u * 1001u);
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
    if (!c.Lf)
        args.push_back("--crlf");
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

struct TEachClassStreamCase {
    const char* Name;
    std::uint32_t Cols;
    std::uint32_t Rows;
};

void PrintTo(const TEachClassStreamCase& c, std::ostream* os) {
    *os << c.Name;
}

class CliEachClassStreamTest : public testing::TestWithParam<TEachClassStreamCase> {};

// The table's chunks cut short lines into runs and long lines into pieces;
// every line must still be one whole compliant draw, in order.
TEST_P(CliEachClassStreamTest, LinesAreTheSourcesWholeLinesAcrossChunks) {
    const TEachClassStreamCase& c = GetParam();
    const TRandomSource::TSeed seed{9, 8, 7};
    const std::string pool = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                             "!\"#$%'()*+,-./:;<>?@[]^_{}|\\";
    TRandomSource lineRandom = TRandomSource::WithFixedSeedForTesting(seed);
    TEachClassSource lines(lineRandom, pool, c.Cols);
    lines.Reseed();
    const TCharacterClasses classes(pool);
    std::string expected;
    std::string line(c.Cols, '\0');
    for (std::uint32_t row = 0; row < c.Rows; ++row) {
        lines.Draw(pool, line.data(), line.size());
        ASSERT_TRUE(classes.AllIn(line));
        expected += line;
        expected += '\n';
    }

    TRandomSource cliSource = TRandomSource::WithFixedSeedForTesting(seed);
    const TCliRun run = RunWith(
        {"-d", "-u", "-l", "-S", "-e", std::to_string(c.Cols), std::to_string(c.Rows)}, cliSource);
    ASSERT_EQ(run.Status, kExitDone) << run.Err;
    ASSERT_EQ(run.Out.size(), expected.size());
    EXPECT_TRUE(run.Out == expected)
        << "first difference at byte "
        << std::mismatch(run.Out.begin(), run.Out.end(), expected.begin()).first - run.Out.begin();
}

INSTANTIATE_TEST_SUITE_P(Chunks, CliEachClassStreamTest,
                         testing::Values(TEachClassStreamCase{"ShortLines", 4, 300'007},
                                         TEachClassStreamCase{"LongLines", 1'200'007, 3}),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
} // namespace zelbo::cli::test
