/*
 * Drives saves into conditions that would normally kill or block the writing process and checks
 * that they come back as exceptions with the right error number. PipeReader saves to a named pipe
 * while a second thread reads all, some or none of it. PipeInterrupt raises SIGINT at the moment
 * the pipe is found full. WriteSignal forks, so that a signal which does kill the writer is seen
 * by the parent as a failed test and not as the end of the whole run.
 */
#include "tests/delivery/TestFolder.h"

#include "platform/FileSave.h"
#include "platform/InOutError.h"
#include "platform/Interrupts.h"
#include "platform/PrepareProcess.h"
#include "platform/posix/SaveCalls.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <future>
#include <optional>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace zelbo::test {
namespace {

using namespace std::chrono_literals;

// More than a pipe holds, so the writer has to wait for its reader.
const std::string kPayload = [] {
    // One MiB of the 90 characters from '!' to 'z' over and over. As 90 does not divide a power of
    // two, neighbouring blocks of 4096 bytes differ, and a swapped or repeated block shows in the
    // comparison.
    std::string bytes(1024 * 1024, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>('!' + i % 90);
    return bytes;
}();

// Reads from fd until the end or until limit bytes; then closes it.
std::string ReadThenClose(int fd, std::optional<std::size_t> limit) {
    std::string received;
    char buffer[4096];
    // A limit of 0 skips the loop and closes the descriptor without reading a byte.
    while (!limit || received.size() < *limit) {
        // Never asks for more than is left of the limit: with 10 the first read wants 10 bytes,
        // not 4096, and the rest stays in the pipe.
        const std::size_t wanted =
            limit ? std::min(sizeof buffer, *limit - received.size()) : sizeof buffer;
        const ssize_t length = ::read(fd, buffer, wanted);
        if (length == 0)
            break;
        if (length < 0) {
            // The descriptor is non-blocking, so EAGAIN only means that the pipe is empty while a
            // writer still holds it. The poll then waits without a time limit; it also wakes when
            // the last writer closes, and the next read returns 0.
            if (errno != EAGAIN && errno != EINTR)
                break;
            pollfd ready{fd, POLLIN, 0};
            ::poll(&ready, 1, -1);
            continue;
        }
        received.append(buffer, static_cast<std::size_t>(length));
    }
    ::close(fd);
    return received;
}

struct TReaderCase {
    const char* Name;
    // False keeps the read end open but untouched until the save is over; StopsAfter then has no
    // effect.
    bool Reads;
    std::optional<std::size_t> StopsAfter; // nothing: reads to the end
    int ErrorNumber;                       // 0: the save succeeds
    // The expected ErrorSummary, compared only when ErrorNumber is not 0.
    const char* Text;
};

void PrintTo(const TReaderCase& c, std::ostream* out) {
    *out << c.Name;
}

class PipeReader : public testing::TestWithParam<TReaderCase> {
  protected:
    // By default a write to a pipe without a reader raises SIGPIPE and ends the process, so the
    // cases that expect EPIPE need the process prepared before the first write.
    void SetUp() override { PrepareProcess(); }
    TTestFolder Folder;
};

TEST_P(PipeReader, EndsTheSaveWithAnErrorOrAllTheBytes) {
    const TReaderCase& c = GetParam();
    const std::string path = Folder / "pipe";
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    // O_NONBLOCK lets this open return at once; without it, it would wait for a writer that only
    // this same thread can provide.
    const int readEnd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(readEnd, 0);

    // Made before the reader thread starts, because reading a pipe that no writer holds open
    // returns 0, which ReadThenClose takes as the end. The short stall limit keeps the NeverReads
    // case quick.
    TFileSave save(path, kPayload.size(), {.StallLimit = 200ms});
    EXPECT_EQ(save.Method(), TSaveMethod::Stream);
    std::promise<void> saveOver;
    std::string received;
    std::thread reader([&] {
        if (c.Reads) {
            received = ReadThenClose(readEnd, c.StopsAfter);
            return;
        }
        // Holds the read end open until the save has given up. Closing it earlier would turn the
        // expected ETIMEDOUT into EPIPE.
        saveOver.get_future().wait();
        ::close(readEnd);
    });
    int errorNumber = 0;
    std::string text;
    try {
        save.Write(kPayload);
        save.Commit();
    } catch (const EInOutError& error) {
        errorNumber = error.NativeCode();
        text = ErrorSummary(error);
    }
    // Has to come before the join, or the NeverReads thread would wait for ever. In ReadsAll the
    // join returns only once the reader sees the end of the pipe; save is still in scope here, so
    // Commit must have closed the write end.
    saveOver.set_value();
    reader.join();

    EXPECT_EQ(errorNumber, c.ErrorNumber);
    if (c.ErrorNumber != 0) {
        EXPECT_EQ(text, c.Text);
    } else {
        EXPECT_EQ(received, kPayload);
    }
    // The save left no other file beside the pipe.
    EXPECT_EQ(Folder.Names(), std::vector<std::string>{"pipe"});
}

INSTANTIATE_TEST_SUITE_P(
    Readers, PipeReader,
    testing::Values(TReaderCase{"ReadsAll", true, std::nullopt, 0, ""},
                    TReaderCase{"StopsAtOnce", true, 0, EPIPE, "BrokenPipe"},
                    TReaderCase{"StopsAfter10", true, 10, EPIPE, "BrokenPipe"},
                    TReaderCase{"StopsAfter65536", true, 65536, EPIPE, "BrokenPipe"},
                    TReaderCase{"NeverReads", false, std::nullopt, ETIMEDOUT, "Stalled"}),
    [](const auto& info) { return info.param.Name; });

// Writes as the system does, but a Ctrl+C lands just after a write finds
// the pipe full: before the wait for room starts, so no EINTR wakes it.
ssize_t SignalWhenFull(int fd, const void* buffer, std::size_t count) {
    const ssize_t written = ::write(fd, buffer, count);
    // raise returns only after the handler has run in this thread, so the signal is already over
    // when the caller starts to wait.
    if (written < 0 && errno == EAGAIN) {
        std::raise(SIGINT);
        // raise and the handler may change errno, and the caller must still see a full pipe to go
        // on to the wait.
        errno = EAGAIN;
    }
    return written;
}

TEST(PipeInterrupt, LandingJustBeforeTheWaitIsHeardWhileTheReaderStalls) {
    TTestFolder folder;
    const std::string path = folder / "pipe";
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    const int readEnd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(readEnd, 0);
    // Comes before the first write, since an unhandled SIGINT would end the test process.
    const TInterruptGuard interrupts;
    // The save gets a pointer to this, so it is declared first and outlives the save.
    const TSaveCalls calls{.Write = SignalWhenFull};
    // A stall limit far off: only the stop may end the wait.
    TFileSave save(path, kPayload.size(),
                   {.StallLimit = std::chrono::hours(1), .Interruptible = true, .Calls = &calls});

    // The reader takes nothing while the save should end; if it does not,
    // the reader drains the pipe after a while, so the test ends and fails.
    std::atomic<bool> over{false};
    // A plain bool is enough: only the reader thread writes it, and it is read after the join. The
    // flag over is used by both threads at once and so is atomic.
    bool heardWhileStalled = true;
    std::thread reader([&] {
        // At most 500 waits of 10 ms, about five seconds, before the reader gives up and drains
        // the pipe.
        for (int waited = 0; !over && waited < 500; ++waited)
            std::this_thread::sleep_for(10ms);
        if (over)
            return;
        heardWhileStalled = false;
        char buffer[65536];
        while (!over)
            if (::read(readEnd, buffer, sizeof buffer) <= 0)
                std::this_thread::sleep_for(1ms);
    });
    int signal = 0;
    try {
        save.Write(kPayload);
    } catch (const EInterrupted& interrupted) {
        signal = interrupted.Signal;
    }
    over = true;
    reader.join();
    ::close(readEnd);

    // Both checks are needed: an interrupt noticed only after the draining began would still give
    // SIGINT, but with this flag false.
    EXPECT_TRUE(heardWhileStalled) << "the interrupt waited for the reader";
    EXPECT_EQ(signal, SIGINT);
}

struct TSignalCase {
    const char* Name;
    // Runs in a child process after PrepareProcess; returns the error number seen.
    int (*Fail)(const std::string& folder);
    // Travels as the child's exit status, which keeps only eight bits. 100 stands for a failed
    // set-up and 101 for an exception that Fail let through.
    int ErrorNumber;
};

void PrintTo(const TSignalCase& c, std::ostream* out) {
    *out << c.Name;
}

// Returns 0 when the save succeeds. Exceptions other than EInOutError pass through to the child's
// catch, which exits with 101.
int SaveWithError(const std::string& path, std::string_view content) {
    try {
        WriteFileContent(path, content);
        return 0;
    } catch (const EInOutError& error) {
        return error.NativeCode();
    }
}

class WriteSignal : public testing::TestWithParam<TSignalCase> {
  protected:
    TTestFolder Folder;
};

TEST_P(WriteSignal, BecomesAnErrorTheProgramSurvives) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit on both paths: it must not return into the test runner, and
    // no destructor runs, so the folder remains the parent's to remove.
    if (child == 0) {
        PrepareProcess();
        try {
            ::_exit(GetParam().Fail(Folder / ""));
        } catch (...) {
            ::_exit(101);
        }
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // False when a signal ended the child, as SIGPIPE or SIGXFSZ does by default.
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), GetParam().ErrorNumber);
}

INSTANTIATE_TEST_SUITE_P(Signals, WriteSignal,
                         testing::Values(TSignalCase{"PipeWithoutReader",
                                                     [](const std::string& folder) {
                                                         const std::string path = folder + "pipe";
                                                         if (::mkfifo(path.c_str(), 0600) != 0)
                                                             return 100;
                                                         // The pipe has a reader while the save is set up and
                                                         // loses it before the first write, so the write is
                                                         // what fails.
                                                         const int reader = ::open(
                                                             path.c_str(), O_RDONLY | O_NONBLOCK);
                                                         TFileSave save(path, kPayload.size());
                                                         ::close(reader);
                                                         try {
                                                             save.Write(kPayload);
                                                             return 0;
                                                         } catch (const EInOutError& error) {
                                                             return error.NativeCode();
                                                         }
                                                     },
                                                     EPIPE},
                                         TSignalCase{"FileSizeLimit",
                                                     [](const std::string& folder) {
                                                         // Ten bytes against a payload of one MiB. Growing a
                                                         // file past the limit raises SIGXFSZ, and the write
                                                         // fails with EFBIG only if that signal does not end
                                                         // the process. The hard limit is lowered too, which
                                                         // an unprivileged process cannot undo; it ends with
                                                         // the child.
                                                         const rlimit limit{10, 10};
                                                         if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                                                             return 100;
                                                         return SaveWithError(folder + "table.txt",
                                                                              kPayload);
                                                     },
                                                     EFBIG}),
                         [](const auto& info) { return info.param.Name; });

} // namespace
} // namespace zelbo::test
