#include "tests/delivery/TestFolder.h"

#include "platform/FileSave.h"
#include "platform/posix/SaveCalls.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ostream>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace zelbo::test {
namespace {

const std::string kOld = "old table\r\n";
constexpr std::size_t kPieceSize = 64 * 1024;
constexpr int kPieces = 64;

// How the process is told to end while its in-place rewrite is under way.
struct TEndingCase {
    const char* Name;
    // Sent by another process; 0: the process calls exit(kExitStatus).
    int Signal;
    // The save runs on a thread of its own, as the window's does.
    bool OnWorker;
};

constexpr int kExitStatus = 3;

void PrintTo(const TEndingCase& c, std::ostream* out) {
    *out << c.Name;
}

const TEndingCase kEndingCases[] = {
    {"HangUp", SIGHUP, false},
    {"Quit", SIGQUIT, false},
    {"Terminate", SIGTERM, false},
    {"Interrupt", SIGINT, false},
    {"HangUpOnWorker", SIGHUP, true},
    {"QuitOnWorker", SIGQUIT, true},
    {"TerminateOnWorker", SIGTERM, true},
    {"InterruptOnWorker", SIGINT, true},
    {"ExitOnAnotherThread", 0, true},
};

// The child's side of the handshake: the first write of the rewrite tells
// the test (Began) and waits for its answer (Ack), by which time the signal
// has been sent; for an exit, the second write waits until exit has begun.
int Began = -1;
int Ack = -1;
std::atomic<int> Writes{0};
std::atomic<bool> Exiting{false};
std::atomic<bool> RewriteBegan{false};

ssize_t WriteAfterHandshake(int fd, const void* data, std::size_t size) {
    const int write = Writes.fetch_add(1);
    if (write == 0) {
        std::atexit([] { Exiting.store(true); });
        RewriteBegan.store(true);
        char byte = 1;
        if (Began >= 0 && (::write(Began, &byte, 1) != 1 || ::read(Ack, &byte, 1) != 1))
            std::_Exit(120);
    } else if (write == 1 && Began < 0) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!Exiting.load())
            if (std::chrono::steady_clock::now() > deadline)
                std::_Exit(121);
    }
    return ::write(fd, data, size);
}

// What reaches the disk does not matter here, only what the file holds.
int SkipSync(int) {
    return 0;
}

const TSaveCalls kHandshakeCalls{WriteAfterHandshake, SkipSync};

class RewriteEnding : public testing::TestWithParam<TEndingCase> {
  protected:
    TTestFolder Folder;
};

// Only a kill the process cannot see may leave a piece of a table: any other
// ending waits for the rewrite, then ends the process as it asked.
TEST_P(RewriteEnding, WaitsForTheWholeTable) {
    const TEndingCase& c = GetParam();
    const std::string table = Folder / "table.txt";
    WriteBytes(table, kOld);
    // A second name makes the save rewrite the file in place.
    ASSERT_EQ(::link(table.c_str(), (Folder / "other.txt").c_str()), 0);
    std::string content;
    for (int piece = 0; piece < kPieces; ++piece)
        content += std::string(kPieceSize, static_cast<char>('a' + piece % 26));
    int began[2];
    int ack[2];
    ASSERT_EQ(::pipe(began), 0);
    ASSERT_EQ(::pipe(ack), 0);

    const pid_t child = ::fork();
    if (child == 0) {
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        if (c.Signal != 0) {
            Began = began[1];
            Ack = ack[0];
        }
        const auto save = [&] {
            TSaveOptions options;
            options.Calls = &kHandshakeCalls;
            TFileSave file(table, content.size(), options);
            if (file.Method() != TSaveMethod::InPlace)
                std::_Exit(122);
            for (int piece = 0; piece < kPieces; ++piece)
                file.Write(std::string_view(content).substr(piece * kPieceSize, kPieceSize));
            file.Commit();
        };
        if (!c.OnWorker) {
            save();
            std::_Exit(0);
        }
        std::thread worker(save);
        if (c.Signal == 0) {
            while (!RewriteBegan.load())
                std::this_thread::yield();
            std::exit(kExitStatus);
        }
        worker.join();
        std::_Exit(0);
    }
    ::close(began[1]);
    ::close(ack[0]);
    if (c.Signal != 0) {
        pollfd wanted{began[0], POLLIN, 0};
        char byte = 0;
        ASSERT_EQ(::poll(&wanted, 1, 30000), 1);
        ASSERT_EQ(::read(began[0], &byte, 1), 1);
        ASSERT_EQ(::kill(child, c.Signal), 0);
        ASSERT_EQ(::write(ack[1], &byte, 1), 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(began[0]);
    ::close(ack[1]);

    if (c.Signal != 0) {
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), c.Signal);
    } else {
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), kExitStatus);
    }
    EXPECT_TRUE(ReadBytes(table) == content) << "the file holds a piece of the table";
}

INSTANTIATE_TEST_SUITE_P(Cases, RewriteEnding, testing::ValuesIn(kEndingCases),
                         [](const auto& info) { return info.param.Name; });

} // namespace
} // namespace zelbo::test
