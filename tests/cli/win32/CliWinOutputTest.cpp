// zelbo-cli's output where only Windows has it: an anonymous pipe whose
// reader goes away, and the names Windows keeps for its devices.
#include "tests/cli/CliFileTest.h"
#include "tests/cli/win32/WinCliHarness.h"
#include "tests/engine/ScriptedSource.h"
#include "tests/support/ReservedNames.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <sstream>
#include <string>
#include <thread>

namespace zelbo::cli::test {
namespace {

// A reader that reads nothing or part of the table and closes its end, as a
// pager that quits does: the write fails with ERROR_NO_DATA or
// ERROR_BROKEN_PIPE, and the program ends quietly with status 0.
TEST(CliStandardOutputTest, ReaderThatClosesEarlyEndsQuietlyOnAWindowsPipe) {
    for (const std::size_t readFirst : {std::size_t{0}, std::size_t{100'000}}) {
        HANDLE readEnd = nullptr;
        HANDLE writeEnd = nullptr;
        ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 0));
        std::thread reader([&] {
            std::string got(readFirst, '\0');
            for (std::size_t at = 0; at < readFirst;) {
                DWORD n = 0;
                if (!ReadFile(readEnd, got.data() + at, static_cast<DWORD>(readFirst - at), &n,
                              nullptr) ||
                    n == 0)
                    break;
                at += n;
            }
            CloseHandle(readEnd);
        });
        if (readFirst == 0)
            reader.join();
        TScriptedSource source;
        std::ostringstream errors;
        const std::unique_ptr<IOutputStream> output = OpenHandleOutput(writeEnd);
        const int status = RunCli({"zelbo-cli", "-c", "1000", "-r", "10000"}, source,
                                  TCliStreams{*output, errors});
        if (reader.joinable())
            reader.join();
        CloseHandle(writeEnd);
        EXPECT_EQ(status, kExitDone) << readFirst;
        EXPECT_EQ(errors.str(), "") << readFirst;
        EXPECT_LT(source.Draws, 10'000'000u) << "stopped drawing once the reader went";
    }
}

// -o with a device's name would write the table to the device and leave no
// file: it is a bad name, refused before the table is made, -f or not.
TEST_F(CliFileTest, DeviceNamesAreRefusedAsBadNamesBeforeAnythingIsWritten) {
    for (const std::string& name : zelbo::test::ReservedNameForms()) {
        const std::string path = Folder.Utf8(name);
        for (const TLanguage language : {TLanguage::English, TLanguage::Japanese}) {
            const TCliRun run = RunWith({"-c", "3", "-f", "-o", path}, Source, language);
            EXPECT_EQ(run.Status, kExitOutputFailed) << name;
            EXPECT_EQ(run.Err, std::string("zelbo-cli: ") +
                                   (language == TLanguage::Japanese ? "不正なﾌｧｲﾙ名です"
                                                                    : "invalid file name") +
                                   ": " + path + "\n")
                << name;
        }
    }
    EXPECT_EQ(Source.Draws, 0u);
    EXPECT_EQ(Folder.Names(), std::vector<std::string>{});
}

} // namespace
} // namespace zelbo::cli::test
