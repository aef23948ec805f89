// A save stopped by the window's Cancel or by Ctrl+C: before an existing file
// changes it ends and leaves everything as it was; once an in-place rewrite
// has begun it runs to the end.
#include "platform/FileSave.h"
#include "platform/Interrupts.h"
#include "platform/win32/SaveCalls.h"
#include "tests/platform/win32/WinConsoleInterrupt.h"
#include "tests/platform/win32/WinTestFolder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <string>
#include <thread>

namespace zelbo::test {
namespace {

const std::string kOld("old table\r\n\0\xff stays\r\n", 21);
const std::string kTable = "12 34\r\n56 78\r\n90 12\r\n34 56\r\n";
// Each write takes at most this much, so the save makes many.
constexpr DWORD kShortWrite = 3;

enum class TStop { None, Cancel, Interrupt };
enum class TTarget { NewFile, OldFile, HardLinked };

// What the save's writes meet: at call StopAt the stop comes. A Ctrl+C
// cancels the write it interrupts, as it cancels a blocked one.
struct TWriteScript {
    TStop Stop = TStop::None;
    int StopAt = 0;
    std::atomic<bool>* Cancel = nullptr;
    int Calls = 0;
};

TWriteScript* gScript = nullptr;

// Brings the stop as the user would; false when it could not be brought.
bool BringStop(TStop stop, std::atomic<bool>& cancel) {
    switch (stop) {
    case TStop::None:
        return true;
    case TStop::Cancel:
        cancel.store(true);
        return true;
    case TStop::Interrupt:
        return TConsoleInterrupt::Press();
    }
    return false;
}

BOOL WINAPI ScriptedWrite(HANDLE file, LPCVOID data, DWORD size, LPDWORD written,
                          LPOVERLAPPED overlapped) {
    TWriteScript& script = *gScript;
    if (++script.Calls == script.StopAt) {
        EXPECT_TRUE(BringStop(script.Stop, *script.Cancel));
        if (script.Stop == TStop::Interrupt) {
            *written = 0;
            SetLastError(ERROR_OPERATION_ABORTED);
            return FALSE;
        }
    }
    return WriteFile(file, data, std::min(size, kShortWrite), written, overlapped);
}

struct TStopCase {
    const char* Name;
    TTarget Target;
    TStop Stop;
    // The write call the stop comes at; 0: before the first Write.
    int StopAt;
    // The save runs to its end despite the stop.
    bool Held;
};

void PrintTo(const TStopCase& c, std::ostream* out) {
    *out << c.Name;
}

// The Cancel rows and the stops between writes are the contract's
// (tests/platform/FileSaveContractTest.cpp); here the Ctrl+C that cancels
// the write it comes during.
const TStopCase kStopCases[] = {
    {"InterruptBeforeTheFirstWriteNewFile", TTarget::NewFile, TStop::Interrupt, 0, false},
    {"InterruptAfterShortWritesOldFile", TTarget::OldFile, TStop::Interrupt, 3, false},
    {"InterruptOnceTheRewriteBegan", TTarget::HardLinked, TStop::Interrupt, 2, true},
};

// The folder once the table is saved.
const std::vector<std::wstring> kTableOnly{L"表.txt"};
const std::vector<std::wstring> kBothNames{L"別名.txt", L"表.txt"};

class SaveStop : public testing::TestWithParam<TStopCase> {
  protected:
    std::filesystem::path Table() const { return folder_ / L"表.txt"; }
    std::filesystem::path Other() const { return folder_ / L"別名.txt"; }
    TWinTestFolder folder_;
};

TEST_P(SaveStop, EndsBeforeAnyChangeOrIsHeldToTheEnd) {
    const TStopCase& c = GetParam();
    if (c.Stop == TStop::Interrupt && !TConsoleInterrupt::WhyNot().empty())
        GTEST_SKIP() << TConsoleInterrupt::WhyNot();
    if (c.Target != TTarget::NewFile)
        WriteBytes(Table(), kOld);
    if (c.Target == TTarget::HardLinked) {
        ASSERT_TRUE(CreateHardLinkW(Other().c_str(), Table().c_str(), nullptr));
    }
    const auto before = folder_.Names();

    std::atomic<bool> cancel{false};
    std::atomic<bool> changing{false};
    TWriteScript script{c.Stop, c.StopAt, &cancel};
    gScript = &script;
    TSaveCalls calls;
    calls.Write = ScriptedWrite;
    const TInterruptGuard guard;
    std::string outcome = "saved";
    try {
        TFileSave save(Table(), kTable.size(),
                       {.Cancel = &cancel, .Interruptible = true, .Changing = &changing,
                        .Calls = &calls});
        EXPECT_EQ(save.Method(), c.Target == TTarget::HardLinked ? TSaveMethod::InPlace
                                                                 : TSaveMethod::Replace);
        if (c.StopAt == 0) {
            ASSERT_TRUE(BringStop(c.Stop, cancel));
        }
        save.Write(kTable);
        save.Commit();
    } catch (const ESaveCancelled&) {
        outcome = "cancelled";
    } catch (const EInterrupted& interrupted) {
        outcome = interrupted.Signal == SIGINT ? "interrupted" : "another signal";
    } catch (const EInOutError& error) {
        outcome = error.what();
    }
    gScript = nullptr;

    if (c.Held) {
        EXPECT_EQ(folder_.Names(), c.Target == TTarget::HardLinked ? kBothNames : kTableOnly)
            << "no temporary file stays";
        EXPECT_EQ(outcome, "saved");
        EXPECT_EQ(ReadBytes(Table()), kTable);
        if (c.Target == TTarget::HardLinked) {
            EXPECT_EQ(ReadBytes(Other()), kTable);
            EXPECT_TRUE(changing.load());
        }
        // The caller finds the held interrupt once the save is over.
        if (c.Stop == TStop::Interrupt) {
            EXPECT_THROW(ThrowIfInterrupted(), EInterrupted);
        }
        return;
    }
    EXPECT_EQ(folder_.Names(), before) << "no temporary file stays";
    EXPECT_EQ(outcome, c.Stop == TStop::Cancel ? "cancelled" : "interrupted");
    EXPECT_EQ(script.Calls, c.StopAt) << "a write after the stop";
    EXPECT_FALSE(changing.load());
    if (c.Target != TTarget::NewFile) {
        EXPECT_EQ(ReadBytes(Table()), kOld);
    }
    if (c.Target == TTarget::HardLinked) {
        EXPECT_EQ(ReadBytes(Other()), kOld);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveStop, testing::ValuesIn(kStopCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// A write that reports success and takes nothing: retried, it would take
// nothing for ever.
BOOL WINAPI WriteNothing(HANDLE, LPCVOID, DWORD, LPDWORD written, LPOVERLAPPED) {
    *written = 0;
    return TRUE;
}

TEST(WinSaveWriteTest, WriteThatTakesNothingFailsAndKeepsTheOldFile) {
    TWinTestFolder folder;
    const auto table = folder / L"表.txt";
    TSaveCalls calls;
    calls.Write = WriteNothing;
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "in place" : "replaced");
        WriteBytes(table, kOld);
        if (linked) {
            ASSERT_TRUE(CreateHardLinkW((folder / L"別名.txt").c_str(), table.c_str(), nullptr));
        }
        const auto before = folder.Names();
        const EInOutError error =
            CaughtInOutError([&] { WriteFileContent(table, kTable, {.Calls = &calls}); });
        // In place, the file's length had changed already: the old table is gone.
        EXPECT_EQ(ErrorSummary(error),
                  std::string("Other 29") + (linked ? ", left incomplete" : ""));
        EXPECT_EQ(error.LeftIncomplete(), linked);
        EXPECT_EQ(folder.Names(), before);
        if (!linked) {
            EXPECT_EQ(ReadBytes(table), kOld);
        }
    }
}

// A named pipe with small buffers, served by the test.
class TServedPipe {
  public:
    TServedPipe() {
        name_ = L"\\\\.\\pipe\\zelbo-stop-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                std::to_wstring(++serial_);
        server_ = CreateNamedPipeW(name_.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_WAIT,
                                   1, 4096, 4096, 0, nullptr);
    }
    ~TServedPipe() {
        if (server_ != INVALID_HANDLE_VALUE)
            CloseHandle(server_);
    }
    TServedPipe(const TServedPipe&) = delete;
    TServedPipe& operator=(const TServedPipe&) = delete;

    const std::wstring& Name() const { return name_; }
    HANDLE Server() const { return server_; }

  private:
    static inline int serial_ = 0;
    std::wstring name_;
    HANDLE server_;
};

// More than the pipe holds, so the save has to wait for its reader.
const std::string kPayload = [] {
    std::string bytes(std::size_t{256} << 10, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>('!' + i % 90);
    return bytes;
}();

// Takes the payload a kilobyte at a time with a pause after each: the whole
// payload takes it well over the stall limit below, each pipe buffer's worth
// far less.
std::string ReadSlowly(HANDLE server) {
    std::string received;
    char buffer[1024];
    DWORD got = 0;
    while (received.size() < kPayload.size() &&
           ReadFile(server, buffer, sizeof buffer, &got, nullptr) && got > 0) {
        received.append(buffer, got);
        Sleep(15);
    }
    return received;
}

TEST(WinPipeSaveTest, ReaderThatKeepsReadingSlowlyGetsEveryByte) {
    TServedPipe pipe;
    ASSERT_NE(pipe.Server(), INVALID_HANDLE_VALUE);
    std::string received;
    std::thread reader;
    std::string error;
    {
        TFileSave save(pipe.Name(), kPayload.size(), {.StallLimit = std::chrono::seconds(2)});
        reader = std::thread([&] { received = ReadSlowly(pipe.Server()); });
        try {
            save.Write(kPayload);
            save.Commit();
        } catch (const EInOutError& failure) {
            error = failure.what();
        }
        // A failed save closes the pipe here, which ends the reader.
    }
    reader.join();
    EXPECT_EQ(error, "");
    EXPECT_TRUE(received == kPayload) << "received " << received.size() << " bytes";
}

} // namespace
} // namespace zelbo::test
