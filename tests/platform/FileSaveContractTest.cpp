// The rules of platform/FileSave.h as one contract, the same cases on every
// system: what a stop at each point of a save leaves, the limits before the
// first change and where an in-place rewrite begins. What needs one system's
// faults or users stays in tests/platform/posix/ and tests/platform/win32/.
#include "platform/FileSave.h"
#include "platform/InOutError.h"
#include "platform/Interrupts.h"
#include "tests/delivery/TestFolder.h"
#include "tests/platform/SaveFaults.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <filesystem>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace zelbo::test {
namespace {

const std::string kOld("old table\n\0\xff stays\n", 19);
const std::string kTable = "12 34\n56 78\n90 12\n34 56\n";

enum class TTarget { NewFile, OldFile, HardLinked };
enum class TStop { None, Cancel, Interrupt };
// Where the stop comes: before the first Write, at a write call (the first,
// or one after short writes), or after the last Write and before Commit.
enum class TWhen { BeforeTheFirstWrite, AtAWrite, BeforeCommit };

struct TStopCase {
    const char* Name;
    TTarget Target;
    TStop Stop;
    TWhen When;
    // For AtAWrite: the write call the stop comes at.
    int StopAt;
    // The save runs to its end despite the stop (rule 3).
    bool Held;
};

void PrintTo(const TStopCase& c, std::ostream* out) {
    *out << c.Name;
}

const TStopCase kStopCases[] = {
    {"NoStopNewFile", TTarget::NewFile, TStop::None, TWhen::BeforeTheFirstWrite, 0, true},
    {"NoStopOldFile", TTarget::OldFile, TStop::None, TWhen::BeforeTheFirstWrite, 0, true},
    {"NoStopHardLinked", TTarget::HardLinked, TStop::None, TWhen::BeforeTheFirstWrite, 0, true},
    {"CancelBeforeTheFirstWriteNewFile", TTarget::NewFile, TStop::Cancel,
     TWhen::BeforeTheFirstWrite, 0, false},
    {"CancelBeforeTheFirstWriteOldFile", TTarget::OldFile, TStop::Cancel,
     TWhen::BeforeTheFirstWrite, 0, false},
    {"CancelAtTheFirstWriteNewFile", TTarget::NewFile, TStop::Cancel, TWhen::AtAWrite, 1, false},
    {"CancelAfterShortWritesOldFile", TTarget::OldFile, TStop::Cancel, TWhen::AtAWrite, 3, false},
    {"CancelBeforeCommitNewFile", TTarget::NewFile, TStop::Cancel, TWhen::BeforeCommit, 0, false},
    {"CancelBeforeCommitOldFile", TTarget::OldFile, TStop::Cancel, TWhen::BeforeCommit, 0, false},
    {"InterruptBeforeTheFirstWriteOldFile", TTarget::OldFile, TStop::Interrupt,
     TWhen::BeforeTheFirstWrite, 0, false},
    {"InterruptBeforeCommitOldFile", TTarget::OldFile, TStop::Interrupt, TWhen::BeforeCommit, 0,
     false},
    {"CancelBeforeTheRewriteBegins", TTarget::HardLinked, TStop::Cancel,
     TWhen::BeforeTheFirstWrite, 0, false},
    {"InterruptBeforeTheRewriteBegins", TTarget::HardLinked, TStop::Interrupt,
     TWhen::BeforeTheFirstWrite, 0, false},
    {"CancelAtTheRewritesFirstWrite", TTarget::HardLinked, TStop::Cancel, TWhen::AtAWrite, 1,
     true},
    {"CancelLateInTheRewrite", TTarget::HardLinked, TStop::Cancel, TWhen::AtAWrite, 5, true},
    {"CancelBeforeTheRewritesCommit", TTarget::HardLinked, TStop::Cancel, TWhen::BeforeCommit, 0,
     true},
    {"InterruptBeforeTheRewritesCommit", TTarget::HardLinked, TStop::Interrupt,
     TWhen::BeforeCommit, 0, true},
};

class FileSaveContract : public testing::TestWithParam<TStopCase> {
  protected:
    std::string Table() const { return folder_ / "table.txt"; }
    std::string Other() const { return folder_ / "other-name.txt"; }

    // The target as the case wants it.
    void MakeTarget(TTarget target) {
        if (target != TTarget::NewFile)
            WriteBytes(Table(), kOld);
        if (target == TTarget::HardLinked)
            std::filesystem::create_hard_link(Table(), Other());
    }

    TTestFolder folder_;
};

// Brings the stop as the window or the user would; empty, or why it could not.
std::string BringStop(TStop stop, std::atomic<bool>& cancel) {
    if (stop == TStop::Cancel)
        cancel.store(true);
    if (stop == TStop::Interrupt)
        return BringInterrupt();
    return {};
}

TEST_P(FileSaveContract, StopEndsBeforeAnyChangeOrIsHeldToTheEnd) {
    const TStopCase& c = GetParam();
    if (c.Stop == TStop::Interrupt && !InterruptWhyNot().empty())
        GTEST_SKIP() << InterruptWhyNot();
    MakeTarget(c.Target);
    const std::vector<std::string> before = folder_.Names();

    std::atomic<bool> cancel{false};
    std::atomic<bool> changing{false};
    std::atomic<std::uint64_t> written{0};
    TShortWrites script;
    script.StopAt = c.Stop == TStop::Cancel && c.When == TWhen::AtAWrite ? c.StopAt : 0;
    script.Cancel = &cancel;
    const TInterruptGuard guard;
    std::string outcome = "saved";
    try {
        TFileSave save(Table(), kTable.size(),
                       {.Cancel = &cancel, .Interruptible = true, .Changing = &changing,
                        .Calls = ShortWriteCalls(script), .Written = &written});
        EXPECT_EQ(save.Method(), c.Target == TTarget::HardLinked ? TSaveMethod::InPlace
                                                                 : TSaveMethod::Replace);
        if (c.When == TWhen::BeforeTheFirstWrite) {
            const std::string whyNot = BringStop(c.Stop, cancel);
            if (!whyNot.empty())
                GTEST_SKIP() << whyNot;
        }
        save.Write(kTable);
        if (c.When == TWhen::BeforeCommit) {
            const std::string whyNot = BringStop(c.Stop, cancel);
            if (!whyNot.empty())
                GTEST_SKIP() << whyNot;
        }
        save.Commit();
    } catch (const ESaveCancelled&) {
        outcome = "cancelled";
    } catch (const EInterrupted& interrupted) {
        outcome = interrupted.Signal == SIGINT ? "interrupted" : "another signal";
    } catch (const EInOutError& error) {
        outcome = error.what();
    }

    const std::vector<std::string> names = folder_.Names();
    if (c.Held) {
        EXPECT_EQ(outcome, "saved");
        if (c.Target == TTarget::NewFile) {
            EXPECT_EQ(names, std::vector<std::string>{"table.txt"}) << "no temporary file stays";
        } else {
            EXPECT_EQ(names, before) << "no temporary file stays";
        }
        EXPECT_EQ(ReadBytes(Table()), kTable);
        EXPECT_EQ(written.load(), kTable.size());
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
    EXPECT_EQ(outcome, c.Stop == TStop::Cancel ? "cancelled" : "interrupted");
    EXPECT_EQ(names, before) << "no temporary file stays, and no new file appears";
    EXPECT_FALSE(changing.load());
    if (c.When == TWhen::AtAWrite) {
        EXPECT_EQ(script.Calls, c.StopAt) << "a write after the stop";
    }
    if (c.Target != TTarget::NewFile) {
        EXPECT_EQ(ReadBytes(Table()), kOld);
    }
    if (c.Target == TTarget::HardLinked) {
        EXPECT_EQ(ReadBytes(Other()), kOld);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FileSaveContract, testing::ValuesIn(kStopCases),
                         [](const auto& info) { return std::string(info.param.Name); });

class FileSaveRules : public FileSaveContract {};

// Rule 1: no file system has room for this; the refusal comes before the
// old file changes, in place or replaced. A folder whose file system keeps
// its files in memory and counts no room refuses it as memory instead.
TEST_F(FileSaveRules, TableNoVolumeHoldsIsRefusedBeforeAnyChange) {
    constexpr std::uint64_t kHuge = std::uint64_t{1} << 60;
    for (const TTarget target : {TTarget::NewFile, TTarget::OldFile, TTarget::HardLinked}) {
        SCOPED_TRACE(static_cast<int>(target));
        std::filesystem::remove(Table());
        std::filesystem::remove(Other());
        MakeTarget(target);
        const std::vector<std::string> before = folder_.Names();
        std::atomic<bool> changing{false};
        std::string outcome = "saved";
        try {
            TFileSave save(Table(), kHuge, {.Changing = &changing});
            save.Write(kTable);
        } catch (const EInOutError& error) {
            outcome = error.Kind() == TErrorKind::DiskFull ? "disk full" : error.what();
            EXPECT_FALSE(error.LeftIncomplete());
        } catch (const std::bad_alloc&) {
            outcome = "disk full";
        }
        EXPECT_EQ(outcome, "disk full");
        EXPECT_FALSE(changing.load());
        EXPECT_EQ(folder_.Names(), before);
        if (target != TTarget::NewFile) {
            EXPECT_EQ(ReadBytes(Table()), kOld);
        }
    }
}

// Rule 2: an in-place rewrite touches the file at its first Write only; a
// save dropped before it leaves every byte.
TEST_F(FileSaveRules, InPlaceFileChangesOnlyAtTheFirstWrite) {
    MakeTarget(TTarget::HardLinked);
    std::atomic<bool> changing{false};
    {
        TFileSave save(Table(), kTable.size() * 2, {.Changing = &changing});
        ASSERT_EQ(save.Method(), TSaveMethod::InPlace);
        EXPECT_EQ(ReadBytes(Table()), kOld);
        EXPECT_FALSE(changing.load());
    }
    EXPECT_EQ(ReadBytes(Table()), kOld);
    EXPECT_EQ(ReadBytes(Other()), kOld);

    TFileSave save(Table(), kTable.size(), {.Changing = &changing});
    save.Write(kTable.substr(0, 5));
    EXPECT_TRUE(changing.load());
    // The new length from the first write on, the old bytes overwritten from the start.
    EXPECT_EQ(std::filesystem::file_size(Table()), kTable.size());
    save.Write(kTable.substr(5));
    save.Commit();
    EXPECT_EQ(ReadBytes(Other()), kTable);
}

// Rule 4, the part every system shares: a link of the user's own in a
// folder of the user's own is followed and stays a link.
TEST_F(FileSaveRules, OwnLinkIsFollowedAndStays) {
    WriteBytes(folder_ / "real.txt", kOld);
    const std::string whyNot = MakeSymbolicLink("real.txt", Table());
    if (!whyNot.empty())
        GTEST_SKIP() << "no symbolic links here: " << whyNot;
    WriteFileContent(Table(), kTable);
    EXPECT_TRUE(IsSymbolicLink(Table()));
    EXPECT_EQ(ReadBytes(folder_ / "real.txt"), kTable);
    EXPECT_EQ(folder_.Names(), (std::vector<std::string>{"real.txt", "table.txt"}));
}

// More than a pipe's buffer, so the save has to wait for its reader.
const std::string kPayload(std::size_t{256} << 10, '7');

struct TPipeStopCase {
    const char* Name;
    TStop Stop;
    const char* Outcome;
};

void PrintTo(const TPipeStopCase& c, std::ostream* out) {
    *out << c.Name;
}

class PipeStopContract : public testing::TestWithParam<TPipeStopCase> {};

// The reader takes nothing; the stop comes while the save waits for it and
// ends the save long before the stall limit, while the reader still takes
// nothing. Only should the save not end does the reader start to read, so
// the test itself ends.
TEST_P(PipeStopContract, WhileTheReaderStallsEndsTheSave) {
    const TPipeStopCase& c = GetParam();
    if (c.Stop == TStop::Interrupt && !InterruptWhyNot().empty())
        GTEST_SKIP() << InterruptWhyNot();
    TTestFolder folder;
    TStalledReader reader(folder.Path());
    if (reader.Path().empty())
        GTEST_SKIP() << "no named pipe here";
    std::atomic<bool> cancel{false};
    TShortWrites script;
    script.Cut = false;
    const TInterruptGuard guard;

    std::mutex mutex;
    std::condition_variable changed;
    bool over = false;
    std::string whyNot = "the write never waited";
    bool endedWhileStalled = false;
    std::string outcome = "saved";
    std::thread stopper([&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!script.Blocked.load() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        if (script.Blocked.load())
            whyNot = BringStop(c.Stop, cancel);
        std::unique_lock lock(mutex);
        endedWhileStalled = changed.wait_for(lock, std::chrono::seconds(10), [&] { return over; });
        if (!endedWhileStalled)
            reader.StartReading();
    });
    try {
        TFileSave save(reader.Path(), kPayload.size(),
                       {.StallLimit = std::chrono::minutes(2), .Cancel = &cancel,
                        .Interruptible = true, .Calls = ShortWriteCalls(script)});
        EXPECT_EQ(save.Method(), TSaveMethod::Stream);
        save.Write(kPayload);
        save.Commit();
    } catch (const ESaveCancelled&) {
        outcome = "cancelled";
    } catch (const EInterrupted&) {
        outcome = "interrupted";
    } catch (const EInOutError& error) {
        outcome = error.what();
    }
    {
        const std::lock_guard lock(mutex);
        over = true;
    }
    changed.notify_all();
    stopper.join();
    if (!whyNot.empty() && script.Blocked.load())
        GTEST_SKIP() << whyNot;
    EXPECT_TRUE(script.Blocked.load()) << "the write never waited";
    EXPECT_TRUE(endedWhileStalled) << "the stop was heard only once the reader read";
    EXPECT_EQ(outcome, c.Outcome);
}

INSTANTIATE_TEST_SUITE_P(Stops, PipeStopContract,
                         testing::Values(TPipeStopCase{"Cancel", TStop::Cancel, "cancelled"},
                                         TPipeStopCase{"Interrupt", TStop::Interrupt,
                                                       "interrupted"}),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
} // namespace zelbo::test
