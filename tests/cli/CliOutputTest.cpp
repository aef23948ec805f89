/*
 * Runs the command line through RunWith or RunOnDiskHolding and compares exit status, messages and
 * exact bytes with what is expected, both for -o files and for standard output. The file tests
 * also list the folder afterwards, so a leftover temporary shows up as an extra name. Failures
 * come from the harness: a disk with a byte budget, an interrupt delivered at a chosen draw, and a
 * source that throws. The stream tests build the expected table separately from a second random
 * source with the same seed, so both sides must use up draws in the same order.
 */
#include "tests/cli/CliHarness.h"
#include "tests/cli/CliFileTest.h"
#include "tests/delivery/TestFolder.h"
#include "tests/engine/ScriptedSource.h"

#include "engine/EachClass.h"
#include "engine/MakeTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <new>
#include <utility>

namespace zelbo::cli::test {
namespace {

using zelbo::test::ReadBytes;
using zelbo::test::TTestFolder;
using zelbo::test::WriteBytes;

// LineBreak holds the extra arguments for the case; empty means no option is given and the
// system's default applies.
struct TNewFileCase {
    std::vector<std::string> LineBreak;
    std::string Bytes;
};

// The bytes exactly: the line break asked for, else the system's own, and
// CR LF never doubled on Windows.
TEST_F(CliFileTest, NewFileGetsTheTableByteForByte) {
    for (const TNewFileCase& c : {TNewFileCase{{}, WithDefaultLineBreaks("012\n345\n")},
                                  TNewFileCase{{"--lf"}, "012\n345\n"},
                                  TNewFileCase{{"--crlf"}, "012\r\n345\r\n"}}) {
        // No -f is given, so a file left by the case before would make this run refuse to write.
        std::filesystem::remove(Path);
        // The expected bytes are those of draws counted from 0: six draws for 3 columns by 2 rows
        // give 012 and 345. Without the reset the second case would carry on from the first one's
        // count.
        Source.Draws = 0;
        std::vector<std::string> args{"-c", "3", "-r", "2", "-o", Path};
        args.insert(args.end(), c.LineBreak.begin(), c.LineBreak.end());
        const TCliRun run = RunWith(args, Source);
        EXPECT_EQ(run.Status, kExitDone);
        EXPECT_EQ(run.Err, "");
        EXPECT_EQ(run.Out, "");
        EXPECT_EQ(ReadBytes(Path), c.Bytes);
        // The full listing also proves that nothing but the finished table stays in the folder.
        EXPECT_EQ(Folder.Names(), std::vector<std::string>{"table.txt"});
    }
}

TEST_F(CliFileTest, ExistingFileIsReplacedOnlyWithForce) {
    WriteBytes(Path, kOld);
    const TCliRun refused = RunWith({"-c", "3", "--output", Path}, Source);
    EXPECT_EQ(refused.Status, kExitOutputFailed);
    EXPECT_EQ(refused.Err, "zelbo-cli: file exists, not replaced without -f/--force: " + Path + "\n");
    EXPECT_EQ(ReadBytes(Path), kOld);
    // Zero draws shows that the existing file is noticed before any table work, not when the
    // finished table is put in place.
    EXPECT_EQ(Source.Draws, 0u) << "refused before making the table";

    // The refused run took no draws, so this table still begins at 012. Leaving out -r gives the
    // single row that the expected bytes show, and --lf makes them the same on every system.
    const TCliRun forced = RunWith({"-c", "3", "-f", "--lf", "-o", Path}, Source);
    EXPECT_EQ(forced.Status, kExitDone);
    EXPECT_EQ(forced.Err, "");
    EXPECT_EQ(ReadBytes(Path), "012\n");
    EXPECT_EQ(Folder.Names(), std::vector<std::string>{"table.txt"});
}

TEST_F(CliFileTest, DashIsStandardOutputNotAFileNamedDash) {
    const std::filesystem::path home = std::filesystem::current_path();
    // The working directory belongs to the whole process. It is moved into the test folder so that
    // a file wrongly named "-" would appear in Folder.Names(), and it is put back before the
    // checks.
    std::filesystem::current_path(Folder / ".");
    const TCliRun run = RunWith({"-c", "3", "-r", "2", "-o", "-"}, Source);
    std::filesystem::current_path(home);
    EXPECT_EQ(run.Status, kExitDone);
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(run.Out, WithDefaultLineBreaks("012\n345\n"));
    EXPECT_EQ(Folder.Names(), std::vector<std::string>{});
}

TEST_F(CliFileTest, MissingFolderIsABadName) {
    const std::string path = Folder / "missing/table.txt";
    const TCliRun run = RunWith({"-o", path}, Source);
    EXPECT_EQ(run.Status, kExitOutputFailed);
    EXPECT_EQ(run.Err, "zelbo-cli: invalid file name: " + path + "\n");
    // Same path, other language: the message text changes while the program name and the path stay
    // as they were given.
    const TCliRun japanese = RunWith({"-o", path}, Source, TLanguage::Japanese);
    EXPECT_EQ(japanese.Status, kExitOutputFailed);
    EXPECT_EQ(japanese.Err, "zelbo-cli: 不正なﾌｧｲﾙ名です: " + path + "\n");
}

TEST_F(CliFileTest, DiskFullMidwayKeepsTheOldFileAndLeavesNoTemporary) {
    WriteBytes(Path, kOld);
    // The table needs 10,000,000 characters before line breaks, so a budget of 3,000,000 bytes
    // runs out partway through writing. -f gets the run past the refusal for the existing file.
    const TCliRun run =
        RunOnDiskHolding(3'000'000, {"-c", "1000", "-r", "10000", "-f", "-o", Path}, Source);
    EXPECT_EQ(run.Status, kExitOutputFailed);
    EXPECT_EQ(run.Err, "zelbo-cli: no space left on the device: " + Path + "\n");
    EXPECT_EQ(ReadBytes(Path), kOld);
    EXPECT_EQ(Folder.Names(), std::vector<std::string>{"table.txt"});
}

// Has its own folder and path because TEST_P needs a fixture with a parameter, which CliFileTest
// is not.
class CliInterruptedFileTest : public testing::TestWithParam<TUserInterrupt> {
  protected:
    TTestFolder Folder;
    const std::string Path = Folder / "table.txt";
};

TEST_P(CliInterruptedFileTest, KeepsTheOldFileAndLeavesNoTemporary) {
    WriteBytes(Path, kOld);
    // Must be constructed before RunWith: the constructor calls Prepare, which has to come before
    // the program installs its own handler. Draw 100 falls in the first of the 1000-column rows,
    // long before the table is complete.
    TInterruptingSource source(GetParam(), 100);
    const TCliRun run = RunWith({"-c", "1000", "-r", "10000", "-f", "-o", Path}, source);
    // Delivered is set inside Next, so it can be judged only after the run. If the interrupt could
    // not be sent, nothing stopped the program and the checks below would not apply.
    if (!source.Delivered)
        GTEST_SKIP() << GetParam().Name << " cannot be sent here";
    EXPECT_EQ(run.Status, GetParam().Status);
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(ReadBytes(Path), kOld);
    EXPECT_EQ(Folder.Names(), std::vector<std::string>{"table.txt"});
}

// GoogleTest puts the returned name into the test's name, so each TUserInterrupt::Name has to be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Interrupts, CliInterruptedFileTest, testing::ValuesIn(UserInterrupts()),
                         [](const auto& info) { return std::string(info.param.Name); });

class CliInterruptedStreamTest : public testing::TestWithParam<TUserInterrupt> {};

TEST_P(CliInterruptedStreamTest, StopsTheStream) {
    TInterruptingSource source(GetParam(), 100);
    const TCliRun run = RunWith({"-c", "1000", "-r", "10000"}, source);
    if (!source.Delivered)
        GTEST_SKIP() << GetParam().Name << " cannot be sent here";
    EXPECT_EQ(run.Status, GetParam().Status);
    EXPECT_EQ(run.Err, "");
    // A complete table has 10,000,000 characters plus its line breaks, so any smaller size proves
    // the stream was cut short. The exact size is not checked, as some output may already have
    // been written when the interrupt arrives.
    EXPECT_LT(run.Out.size(), 10'000'000u);
}

INSTANTIATE_TEST_SUITE_P(Interrupts, CliInterruptedStreamTest, testing::ValuesIn(UserInterrupts()),
                         [](const auto& info) { return std::string(info.param.Name); });

// A source that fails as memory running out would.
class TNoMemorySource final : public IIndexSource {
  public:
    // Throwing here rather than in Next makes the run fail before a character is drawn, which is
    // why the test can expect empty output.
    void Reseed() override { throw std::bad_alloc(); }
    std::uint32_t Next(std::uint32_t) override { return 0; }
};

TEST(CliStandardOutputTest, OutOfMemoryIsReportedInEitherLanguage) {
    // Both pairs deduce to the same type, a language and a const char*, which the braced list
    // needs in order to be looped over.
    for (const auto& [language, err] :
         {std::pair{TLanguage::English, "zelbo-cli: out of memory\n"},
          std::pair{TLanguage::Japanese, "zelbo-cli: ﾒﾓﾘが足りません\n"}}) {
        TNoMemorySource source;
        const TCliRun run = RunWith({"-c", "10"}, source, language);
        EXPECT_EQ(run.Status, kExitOutputFailed);
        EXPECT_EQ(run.Err, err);
        EXPECT_EQ(run.Out, "");
    }
}

TEST(CliStandardOutputTest, WriteErrorIsReported) {
    TScriptedSource source;
    const TCliRun run = RunOnDiskHolding(1000, {"-c", "100", "-r", "100"}, source);
    EXPECT_EQ(run.Status, kExitOutputFailed);
    EXPECT_EQ(run.Err, "zelbo-cli: no space left on the device: standard output\n");
    // The table is over 10,000 bytes, so the disk fills during the run. Exactly 1000 bytes must
    // have arrived: what fits is written up to the last byte, and nothing follows it.
    EXPECT_EQ(run.Out.size(), 1000u);
    const TCliRun japanese =
        RunOnDiskHolding(1000, {"-c", "100", "-r", "100"}, source, TLanguage::Japanese);
    EXPECT_EQ(japanese.Status, kExitOutputFailed);
    EXPECT_EQ(japanese.Err, "zelbo-cli: I/O ｴﾗｰ (112): 標準出力\n");
}

// Cols and Rows are text because both the table request and the command line take them in that
// form.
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
    // Each setting here has its counterpart in args below: 7 for --blank-every, 13 for
    // --tab-every, 5 for --blank-line-every. Change one side without the other and the tables
    // differ.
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
    // MakeTable's text has no line break after its last row, while the program ends that row too.
    // The expected text is built with CR LF, and the LF cases then drop every CR.
    expected += "\r\n";
    if (c.Lf)
        std::erase(expected, '\r');

    TRandomSource cliSource = TRandomSource::WithFixedSeedForTesting(seed);
    std::vector<std::string> args{"-d",          "-u",   "-l",
                                  "-S",          "-c",   c.Cols,
                                  "-r",          c.Rows, "--blank-every=7",
                                  "--tab-every", "13",   "--blank-line-every=5"};
    args.push_back(c.Lf ? "--lf" : "--crlf");
    const TCliRun run = RunWith(args, cliSource);
    ASSERT_EQ(run.Status, kExitDone) << run.Err;
    // The sizes must match before std::mismatch runs, since it is given no end for expected. The
    // texts are compared with EXPECT_TRUE so that a failure prints an offset instead of many
    // megabytes of table.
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
    // Reseed comes before the first Draw, and each row is then one Draw of full width. The program
    // has to take its draws in this same order for the bytes to agree.
    lines.Reseed();
    const TCharacterClasses classes(pool);
    std::string expected;
    std::string line(c.Cols, '\0');
    for (std::uint32_t row = 0; row < c.Rows; ++row) {
        lines.Draw(pool, line.data(), line.size());
        // Checks the expected line itself, so that two equal but non-compliant tables cannot pass.
        ASSERT_TRUE(classes.AllIn(line));
        expected += line;
        expected += DefaultLineBreak();
    }

    TRandomSource cliSource = TRandomSource::WithFixedSeedForTesting(seed);
    // Columns and rows are given here as plain arguments, without -c and -r. No line break option
    // is given, hence DefaultLineBreak in the expected text.
    const TCliRun run = RunWith(
        {"-d", "-u", "-l", "-S", "-e", std::to_string(c.Cols), std::to_string(c.Rows)}, cliSource);
    ASSERT_EQ(run.Status, kExitDone) << run.Err;
    ASSERT_EQ(run.Out.size(), expected.size());
    EXPECT_TRUE(run.Out == expected)
        << "first difference at byte "
        << std::mismatch(run.Out.begin(), run.Out.end(), expected.begin()).first - run.Out.begin();
}

// Four columns leave room for exactly one character from each of the four selected classes, the
// tightest case. The long lines hold 1,200,007 characters each.
INSTANTIATE_TEST_SUITE_P(Chunks, CliEachClassStreamTest,
                         testing::Values(TEachClassStreamCase{"ShortLines", 4, 300'007},
                                         TEachClassStreamCase{"LongLines", 1'200'007, 3}),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
} // namespace zelbo::cli::test
