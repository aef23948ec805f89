// The rest of the Windows backend: error codes, Shift-JIS, reading a file,
// standard output, memory and entropy.
#include "platform/Cp932.h"
#include "platform/DisplayLanguage.h"
#include "platform/Entropy.h"
#include "platform/InOutError.h"
#include "platform/Interrupts.h"
#include "platform/LargeBuffer.h"
#include "platform/MemoryHeadroom.h"
#include "platform/OutputStream.h"
#include "platform/ReadFile.h"
#include "tests/platform/win32/WinConsoleInterrupt.h"
#include "tests/platform/win32/WinTestFolder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <psapi.h>

#include <array>
#include <cstring>
#include <optional>
#include <thread>

namespace zelbo::test {
namespace {

// Checks the Windows backend against the running system: error kinds, Shift-JIS decoding, file
// reading, standard output, memory headroom, entropy, large blocks and the display language. The
// output tests share a fixture that points the standard handle at a pipe before the test body
// opens the output. The stop cases add a second thread that brings Ctrl+C and watches whether the
// blocked write ends while the pipe is still unread. The memory test leaves the process inside a
// job, so it lifts the job's limit before it can end.
TEST(WinErrorTest, NativeCodesGiveTheKindsOfTheirFailure) {
    const struct {
        DWORD Code;
        const char* Text;
    } cases[] = {
        {ERROR_FILE_NOT_FOUND, "NotFound"},
        {ERROR_PATH_NOT_FOUND, "BadName"},
        {ERROR_INVALID_NAME, "BadName"},
        {ERROR_TOO_MANY_OPEN_FILES, "TooManyOpen"},
        {ERROR_ACCESS_DENIED, "AccessDenied"},
        {ERROR_SHARING_VIOLATION, "Locked"},
        {ERROR_LOCK_VIOLATION, "Locked"},
        {ERROR_DISK_FULL, "DiskFull"},
        {ERROR_HANDLE_DISK_FULL, "DiskFull"},
        {ERROR_BROKEN_PIPE, "BrokenPipe"},
        {ERROR_NO_DATA, "BrokenPipe"},
        // Any other code shows as itself.
        {ERROR_INVALID_PARAMETER, "Other 87"},
        {ERROR_CRC, "Other 23"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorSummary(InOutErrorOf(static_cast<int>(c.Code), TInOutOperation::Open)),
                  c.Text)
            << c.Code;
    // A code of no known kind never shows a number another failure shows.
    const EInOutError openFailed = InOutErrorOf(ERROR_OPEN_FAILED, TInOutOperation::Open);
    EXPECT_NE(ErrorSummary(openFailed), "Stalled");
    // ERROR_OPEN_FAILED is itself 110, so the plain form that 87 and 23 take above is the very
    // text it must not give.
    EXPECT_NE(ErrorSummary(openFailed), "Other 110");
}

TEST(WinCp932Test, DecodesShiftJisByWindowsTable) {
    const struct {
        const char* Name;
        std::string Bytes;
        std::string Utf8;
    } cases[] = {
        {"ascii", "ReadMe\r\n", "ReadMe\r\n"},
        {"kanji and kana", "\x97\x90\x90\x94\x95\x5c\x82\xa0", "乱数表あ"},
        {"half-width katakana", "\xb4\xd7\xb0", "ｴﾗｰ"},
        {"lead byte at the end", "A\x82", "A\xEF\xBF\xBD"},
        {"unmapped pair", "\x85\x40" "B", "\xEF\xBF\xBD@B"},
        {"empty", "", ""},
    };
    // A lead byte with nothing after it becomes one U+FFFD. In the unmapped pair just the lead
    // byte is replaced, and the trail byte 0x40 survives as '@'. That literal is split before B
    // because B would otherwise be read as another hex digit.
    for (const auto& c : cases)
        EXPECT_EQ(Cp932ToUtf8(c.Bytes), c.Utf8) << c.Name;
}

TEST(WinReadFileTest, ReadsWholeFilesAndTellsWhyNot) {
    TWinTestFolder folder;
    // 100,004 bytes in all. The Shift-JIS bytes and the CR LF must come back as they are, with no
    // decoding or line-end translation.
    const std::string bytes = std::string("\x82\xa0\r\n", 4) + std::string(100000, 'x');
    WriteBytes(folder / L"読んで.txt", bytes);
    EXPECT_EQ(ReadWholeFile(folder / L"読んで.txt"), bytes);
    EXPECT_EQ(ErrorSummary(CaughtInOutError([&] { ReadWholeFile(folder / L"無い.txt"); })),
              "NotFound");
    // Here the folder is missing rather than the file, which Windows reports as
    // ERROR_PATH_NOT_FOUND, hence a different kind from the case above.
    EXPECT_EQ(ErrorSummary(CaughtInOutError([&] { ReadWholeFile(folder / L"無い" / L"a.txt"); })),
              "BadName");
}

// Standard output pointed at a pipe for the length of one test.
class StandardOutputTest : public testing::Test {
  protected:
    void SetUp() override {
        saved_ = GetStdHandle(STD_OUTPUT_HANDLE);
        ASSERT_TRUE(CreatePipe(&read_, &write_, nullptr, 1 << 16));
        SetStdHandle(STD_OUTPUT_HANDLE, write_);
    }
    void TearDown() override {
        // Restored before the pipe closes, so the process's standard output never names a closed
        // handle.
        SetStdHandle(STD_OUTPUT_HANDLE, saved_);
        // Null when the test has closed the read end itself, or when CreatePipe failed.
        if (read_)
            CloseHandle(read_);
        CloseHandle(write_);
    }
    // One ReadFile: it returns what is there, up to 256 bytes, and blocks while the pipe is empty
    // and its write end open. Call it after a write.
    std::string ReadSome() {
        std::array<char, 256> buffer{};
        DWORD got = 0;
        ReadFile(read_, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr);
        return std::string(buffer.data(), got);
    }

    HANDLE saved_ = nullptr;
    HANDLE read_ = nullptr;
    HANDLE write_ = nullptr;
};

TEST_F(StandardOutputTest, LineEndsPassUnchanged) {
    const auto output = OpenStandardOutput();
    output->Write("12\r\n34\n5");
    EXPECT_EQ(ReadSome(), "12\r\n34\n5");
}

TEST_F(StandardOutputTest, ReaderThatHasGoneEndsQuietly) {
    CloseHandle(read_);
    // Keeps TearDown from closing the same handle a second time.
    read_ = nullptr;
    const auto output = OpenStandardOutput();
    EXPECT_THROW(output->Write("12\r\n"), EReaderGone);
}

struct TOutputStopCase {
    const char* Name;
    bool CtrlC;
    // Ctrl+C before the write instead of while it waits for the reader.
    bool Before;
    // Handed to OpenStandardOutput as it is; nullopt stands for the cases that set no limit.
    std::optional<std::chrono::milliseconds> StallLimit;
    const char* Outcome;
};

void PrintTo(const TOutputStopCase& c, std::ostream* out) {
    *out << c.Name;
}

class StandardOutputStop : public StandardOutputTest,
                           public testing::WithParamInterface<TOutputStopCase> {
  protected:
    // Peeking leaves the bytes in the pipe, so the stall goes on undisturbed. A failed peek counts
    // as 0.
    DWORD Waiting() const {
        DWORD available = 0;
        PeekNamedPipe(read_, nullptr, 0, nullptr, &available, nullptr);
        return available;
    }
};

// The reader takes nothing: Ctrl+C, or the stall limit, ends the blocked
// write while the reader still takes nothing. Only should the write not end
// for a long while does the reader start reading, so the test itself ends.
TEST_P(StandardOutputStop, EndsTheWriteWhileTheReaderStalls) {
    const TOutputStopCase& c = GetParam();
    if (c.CtrlC && !TConsoleInterrupt::WhyNot().empty())
        GTEST_SKIP() << TConsoleInterrupt::WhyNot();
    // Made on the writing thread, whose blocked write Ctrl+C cancels.
    const TInterruptGuard guard;
    const auto output = OpenStandardOutput(c.StallLimit);
    if (c.Before) {
        ASSERT_TRUE(TConsoleInterrupt::Press());
    }
    // Manual-reset, because the stopper waits on it and then polls it again. An auto-reset event
    // would be used up by the first wait, and the draining loop would never see it.
    const HANDLE over = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(over, nullptr);
    // Starts true where the stopper has nothing to press, so the check after the join fails just
    // for a Ctrl+C that was due and did not come.
    bool pressed = !c.CtrlC || c.Before;
    bool endedWhileStalled = false;
    std::thread stopper([&] {
        if (c.CtrlC && !c.Before) {
            // The pipe holds the first bytes: the write waits for the reader.
            for (int wait = 0; wait < 10000 && Waiting() == 0; ++wait)
                Sleep(1);
            pressed = TConsoleInterrupt::Press();
        }
        // True if the write ended within ten seconds, before this thread has read a single byte.
        endedWhileStalled = WaitForSingleObject(over, 10000) == WAIT_OBJECT_0;
        std::array<char, 4096> buffer{};
        DWORD got = 0;
        // The fallback for a write that did not end: drain the pipe until it does. Peeking first
        // keeps ReadFile from blocking on an empty pipe, where this thread would miss the event.
        while (WaitForSingleObject(over, 0) == WAIT_TIMEOUT) {
            if (Waiting() == 0)
                Sleep(1);
            else
                ReadFile(read_, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr);
        }
    });
    // Stays if Write returns normally, which matches no case's Outcome and so fails the test.
    std::string outcome = "written";
    try {
        // 1 MiB against the 64 KiB asked for the pipe, so the write cannot finish without a
        // reader.
        output->Write(std::string(std::size_t{1} << 20, '5'));
    } catch (const EInterrupted&) {
        outcome = "interrupted";
    } catch (const EInOutError& error) {
        outcome = error.Kind() == TErrorKind::Stalled ? "stalled" : error.what();
    }
    SetEvent(over);
    // The join comes before the checks below, as the stopper writes pressed and endedWhileStalled
    // without a lock and uses the event until it returns.
    stopper.join();
    CloseHandle(over);
    EXPECT_EQ(outcome, c.Outcome);
    EXPECT_TRUE(pressed) << "Ctrl+C never came";
    EXPECT_TRUE(endedWhileStalled) << "the write ended only once the reader read";
    if (c.Before) {
        // An interrupt that was already pending must stop the write before its first byte; the
        // other cases may leave bytes in the pipe.
        EXPECT_EQ(Waiting(), 0u) << "written after Ctrl+C";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Stops, StandardOutputStop,
    testing::Values(
        TOutputStopCase{"CtrlCBeforeTheWrite", true, true, std::nullopt, "interrupted"},
        TOutputStopCase{"CtrlCWhileTheReaderStalls", true, false, std::nullopt, "interrupted"},
        TOutputStopCase{"CtrlCBeforeTheStallLimit", true, false, std::chrono::minutes(2),
                        "interrupted"},
        TOutputStopCase{"StallLimit", false, false, std::chrono::milliseconds(300), "stalled"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(WinMemoryTest, HeadroomIsRealMemoryAndHonoursAJobLimit) {
    MEMORYSTATUSEX status{};
    // GlobalMemoryStatusEx fails unless the size is filled in first.
    status.dwLength = sizeof status;
    ASSERT_TRUE(GlobalMemoryStatusEx(&status));
    const std::uint64_t free = AvailableMemory();
    EXPECT_GT(free, 0u);
    EXPECT_LE(free, status.ullTotalPhys);
    EXPECT_THROW(RequireMemory(status.ullTotalPhys + 1), std::bad_alloc);

    // The process in a job that allows it 64 MiB more than it commits now.
    const HANDLE job = CreateJobObjectW(nullptr, nullptr);
    ASSERT_NE(job, nullptr);
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof counters;
    ASSERT_TRUE(GetProcessMemoryInfo(GetCurrentProcess(),
                                     reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                                     sizeof counters));
    constexpr std::uint64_t kMore = std::uint64_t{64} << 20;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_PROCESS_MEMORY;
    // The limit covers what is already committed: at 100 MiB in use it becomes 164 MiB, which
    // leaves 64 MiB of headroom.
    limits.ProcessMemoryLimit = counters.PrivateUsage + kMore;
    if (!SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits) ||
        !AssignProcessToJobObject(job, GetCurrentProcess())) {
        CloseHandle(job);
        GTEST_SKIP() << "no job objects here";
    }
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION read{};
    const bool reported =
        QueryInformationJobObject(nullptr, JobObjectExtendedLimitInformation, &read, sizeof read,
                                  nullptr) &&
        (read.BasicLimitInformation.LimitFlags & JOB_OBJECT_LIMIT_PROCESS_MEMORY);
    // Measured while the limit holds, and judged after it is gone.
    const std::uint64_t limited = AvailableMemory();
    // The process stays in the job; the limit goes.
    limits.BasicLimitInformation.LimitFlags = 0;
    // Lifted ahead of the skip and the checks, so that no way out of the test leaves later tests
    // short of memory.
    SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    if (!reported) {
        CloseHandle(job);
        GTEST_SKIP() << "this system does not report the job's limit";
    }
    EXPECT_LE(limited, kMore);
    EXPECT_GT(limited, 0u);
    CloseHandle(job);
}

TEST(WinEntropyTest, FillsEveryByteFreshly) {
    std::array<std::uint8_t, 64> first{}, second{};
    FillEntropy(first);
    FillEntropy(second);
    EXPECT_NE(first, second);
    // 64 random bytes are all zero with a chance of 2^-512.
    EXPECT_NE(first, (std::array<std::uint8_t, 64>{}));
}

TEST(WinLargeBufferTest, LargeAndSmallBlocksAreWritable) {
    // One block of 100 bytes and one of 64 MiB; the memset touches each byte, so a mapping shorter
    // than asked for would fault.
    for (const std::size_t size : {std::size_t{100}, std::size_t{64} << 20}) {
        auto* block = static_cast<char*>(AllocateLarge(size));
        std::memset(block, 0x5a, size);
        EXPECT_EQ(block[size - 1], 0x5a);
        FreeLarge(block, size);
    }
}

// The tag names the language Windows shows its texts in, so zelbo-cli's
// messages follow a Japanese Windows.
TEST(WinDisplayLanguageTest, NamesTheDisplayLanguage) {
    const std::string tag = SystemDisplayLanguage();
    ASSERT_FALSE(tag.empty());
    // Widening char by char is enough because a language tag is plain ASCII.
    const std::wstring wide(tag.begin(), tag.end());
    const LCID named = LocaleNameToLCID(wide.c_str(), 0);
    ASSERT_NE(named, 0u) << tag;
    // Just the primary language is compared, so a differing region passes: en-US (0x0409) and
    // en-GB (0x0809) both reduce to 0x09.
    EXPECT_EQ(PRIMARYLANGID(LANGIDFROMLCID(named)), PRIMARYLANGID(GetUserDefaultUILanguage()))
        << tag;
}

} // namespace
} // namespace zelbo::test
