/*
 * Checks what a signal, or a link planted by another user, does to a run that writes its output.
 * The first tests save a 20 MB table through WriteAndRaiseMidway, which raises the signal from
 * inside the write call; gSignalToRaise and gRaiseAfter have to be set before each such run. The
 * stalled-reader test calls RunCli itself and lets a second thread send the signal while the
 * writer is stuck on a full pipe. In both, the status must be 128 plus the signal's number.
 */
#include "tests/cli/posix/PosixCliHarness.h"
#include "tests/delivery/TestFolder.h"
#include "tests/engine/ScriptedSource.h"
#include "tests/platform/posix/PlantedLink.h"

#include "platform/posix/DescriptorOutput.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <sstream>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace zelbo::cli::test {
namespace {

using namespace std::chrono_literals;
using zelbo::test::ReadBytes;
using zelbo::test::TTestFolder;
using zelbo::test::WriteBytes;

const std::string kOld = "the old file\n";
// 20 MB: many pieces, so a signal falls in the middle of the writing.
const std::vector<std::string> kLargeTable = {"-c", "1000", "-r", "20000"};

std::vector<std::string> With(std::vector<std::string> args,
                              std::initializer_list<std::string> more) {
    args.insert(args.end(), more);
    return args;
}

// Raises a signal once this many bytes have been written, then writes on.
inline int gSignalToRaise = 0;
inline std::uint64_t gRaiseAfter = 0;
// Counts gRaiseAfter down by what was really written and raises the signal once, on reaching 0; a
// count of 0 also means switched off. From 3 000 000, with writes of 65 536 bytes, 45 writes leave
// 50 880 and the 46th brings it to 0, as min keeps the unsigned count from wrapping.
ssize_t WriteAndRaiseMidway(int fd, const void* buffer, std::size_t count) {
    const ssize_t written = ::write(fd, buffer, count);
    if (written > 0 && gRaiseAfter > 0) {
        gRaiseAfter -= std::min<std::uint64_t>(gRaiseAfter, static_cast<std::uint64_t>(written));
        if (gRaiseAfter == 0)
            std::raise(gSignalToRaise);
    }
    return written;
}

class CliInterruptTest : public testing::TestWithParam<int> {
  protected:
    TTestFolder Folder;
};

// A hard-linked file is rewritten in place: stopping half-way would leave a
// piece of a table in both names. The interrupt waits until the table is
// whole, and the program then ends by it.
TEST_P(CliInterruptTest, InPlaceSaveHoldsTheSignalUntilTheTableIsWhole) {
    const int signal = GetParam();
    const std::string path = Folder / "table.txt";
    WriteBytes(path, kOld);
    ASSERT_EQ(::link(path.c_str(), (Folder / "other.txt").c_str()), 0);
    // Both sources start fresh and the table's arguments are the same, so this undisturbed run
    // gives the bytes that the interrupted one must match.
    TScriptedSource reference;
    ASSERT_EQ(RunWith(With(kLargeTable, {"-o", Folder / "reference.txt"}), reference).Status,
              kExitDone);

    gSignalToRaise = signal;
    gRaiseAfter = 3'000'000;
    TScriptedSource source;
    const TCliRun run = RunWith(With(kLargeTable, {"-f", "-o", path}), source, WriteAndRaiseMidway);

    // 130 for SIGINT (2), 143 for SIGTERM (15).
    EXPECT_EQ(run.Status, 128 + signal);
    EXPECT_EQ(run.Err, "");
    const std::string expected = ReadBytes(Folder / "reference.txt");
    // Compared with == inside EXPECT_TRUE, as EXPECT_EQ would print both 20 MB strings on a
    // failure.
    EXPECT_TRUE(ReadBytes(path) == expected) << "holds " << ReadBytes(path).size() << " bytes";
    // The other name must show the new table too: a replacement by rename would have left the old
    // one there.
    EXPECT_TRUE(ReadBytes(Folder / "other.txt") == expected);
}

// A replaced file keeps its old table, as before.
TEST_P(CliInterruptTest, ReplaceStopsAndKeepsTheOldFile) {
    const int signal = GetParam();
    const std::string path = Folder / "table.txt";
    WriteBytes(path, kOld);
    gSignalToRaise = signal;
    gRaiseAfter = 3'000'000;
    TScriptedSource source;
    // The file has a single name here, so it is not rewritten in place: the part already written
    // must vanish, with no piece left beside the old file.
    const TCliRun run = RunWith(With(kLargeTable, {"-f", "-o", path}), source, WriteAndRaiseMidway);

    EXPECT_EQ(run.Status, 128 + signal);
    EXPECT_EQ(ReadBytes(path), kOld);
    EXPECT_EQ(Folder.Names(), std::vector<std::string>{"table.txt"});
}

INSTANTIATE_TEST_SUITE_P(Signals, CliInterruptTest, testing::Values(SIGINT, SIGTERM),
                         [](const auto& info) { return info.param == SIGINT ? "Int" : "Term"; });

// --- A reader that stalls ---

struct TStallCase {
    const char* Name;
    bool ToFifo; // -o a named pipe, else standard output
    int Signal;
};

void PrintTo(const TStallCase& c, std::ostream* out) {
    *out << c.Name;
}

class CliStalledReader : public testing::TestWithParam<TStallCase> {
  protected:
    TTestFolder Folder;
};

// The pipe is full and its reader takes nothing: Ctrl+C or SIGTERM still
// ends the program at once, by that signal.
TEST_P(CliStalledReader, SignalEndsTheProgramPromptly) {
    const TStallCase& c = GetParam();
    int readEnd = -1;
    int output = -1;
    std::vector<std::string> args = kLargeTable;
    if (c.ToFifo) {
        const std::string fifo = Folder / "pipe";
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        // A reader must be there before the program opens the pipe for writing. O_NONBLOCK lets
        // this open return although there is no writer yet.
        readEnd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        args = With(args, {"-o", fifo});
        output = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    } else {
        int ends[2];
        ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
        readEnd = ends[0];
        output = ends[1];
    }
    ASSERT_GE(readEnd, 0);
    const int capacity = ::fcntl(readEnd, F_GETPIPE_SZ);

    std::atomic<bool> done{false};
    bool stalledWriterHeard = true;
    // The signal goes to this very thread, the one inside RunCli, so that it interrupts the
    // blocked call there; one sent to the process could be taken by the watcher.
    const pthread_t runner = ::pthread_self();
    std::thread watcher([&] {
        // A full pipe means the writer is stuck; done ends the wait if the run finishes early.
        for (int queued = 0; queued < capacity && !done; std::this_thread::yield())
            ::ioctl(readEnd, FIONREAD, &queued);
        ::pthread_kill(runner, c.Signal);
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (!done && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(10ms);
        if (done)
            return;
        // Not heard: read everything, so the program ends and the test can report.
        stalledWriterHeard = false;
        ::fcntl(readEnd, F_SETFL, ::fcntl(readEnd, F_GETFL) | O_NONBLOCK);
        char buffer[65536];
        // The read end must not block here: for standard output the test itself still holds the
        // write end open, so a blocking read of the emptied pipe would never return to look at
        // done.
        while (!done)
            if (::read(readEnd, buffer, sizeof buffer) <= 0)
                std::this_thread::sleep_for(1ms);
    });
    TScriptedSource source;
    std::ostringstream errors;
    std::vector<std::string> line{"zelbo-cli"};
    line.insert(line.end(), args.begin(), args.end());
    const std::unique_ptr<IOutputStream> stream = OpenDescriptorOutput(output, ::write);
    const int status = RunCli(line, source, TCliStreams{*stream, errors});
    // Has to come before the join: without it the watcher would count the signal as unheard after
    // 5 s and then read on for ever.
    done = true;
    watcher.join();
    ::close(readEnd);
    ::close(output);

    EXPECT_TRUE(stalledWriterHeard) << "the signal waited for the reader";
    EXPECT_EQ(status, 128 + c.Signal);
    EXPECT_EQ(errors.str(), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, CliStalledReader,
                         testing::Values(TStallCase{"StandardOutputInt", false, SIGINT},
                                         TStallCase{"StandardOutputTerm", false, SIGTERM},
                                         TStallCase{"NamedPipeInt", true, SIGINT},
                                         TStallCase{"NamedPipeTerm", true, SIGTERM}),
                         [](const auto& info) { return info.param.Name; });

// --- A link planted in a shared folder ---

class CliLinkInSharedFolder : public testing::TestWithParam<zelbo::test::TLinkCase> {
  protected:
    TTestFolder Folder;
};

TEST_P(CliLinkInSharedFolder, IsFollowedOnlyAsTheKernelWouldProtectIt) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as two other users";
    const zelbo::test::TLinkCase& c = GetParam();
    const std::string link = zelbo::test::PlantLink(Folder, c);

    // The outcome comes back as a number: 0 for written without a message, 1 for refused with
    // exactly this text, 100 for anything else, which neither expected value below accepts.
    const int result = zelbo::test::RunAsNobody([&] {
        TScriptedSource source;
        const TCliRun run = RunWith({"-c", "3", "-o", link}, source);
        if (run.Status == kExitDone && run.Err.empty())
            return 0;
        return run.Status == kExitOutputFailed &&
                       run.Err == "zelbo-cli: permission denied: " + link + "\n"
                   ? 1
                   : 100;
    });

    EXPECT_EQ(result, c.Followed ? 0 : 1);
    EXPECT_EQ(std::filesystem::exists(Folder / "victim/new.txt"), c.Followed);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
}

INSTANTIATE_TEST_SUITE_P(Cases, CliLinkInSharedFolder, testing::ValuesIn(zelbo::test::kLinkCases),
                         [](const auto& info) { return info.param.Name; });

} // namespace
} // namespace zelbo::cli::test
