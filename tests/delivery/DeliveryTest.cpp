/*
 * Checks how a finished table is delivered to a text file or to the clipboard, using a real
 * temporary folder and scripted fakes for the message box, save dialog and clipboard. A test first
 * sets the dialog's path and the answers, then calls delivery with the ports, and last compares
 * the messages shown, the bytes on disk and the names left in the folder. The success message is
 * expected only after a completed delivery. Failures must arrive as exceptions, with no success
 * message and no stray file.
 */
#include "tests/delivery/TestFolder.h"
#include "tests/support/PortFakes.h"
#include "tests/support/ReservedNames.h"

#include "delivery/ClipboardError.h"
#include "delivery/Delivery.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#ifndef _WIN32
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

namespace zelbo::test {
namespace {

// The last row has no line end, so a save that added one would be noticed.
const std::string kTable = "ab1 c\r\nde2 f\r\ngh3 i";
// The length is given because the text holds a zero byte, where a plain C string would end. The 22
// covers the 21 characters and the literal's closing zero. The bytes 0xFF and 0xFE are not valid
// UTF-8, so the old content survives a comparison only if it was kept byte for byte.
const std::string kOld("old table\r\n\0\xff\xfe kept\r\n", 22);

const TShownMessage kQuestion{TMessageKind::Confirmation,
                              "このファイルはすでに存在しています。\r\n上書きしていいですか？",
                              TMessageButtons::YesNo};
const TShownMessage kSaved{TMessageKind::Information, "乱数表をテキストファイルに保存しました。",
                           TMessageButtons::Ok};
const TShownMessage kCopied{TMessageKind::Information, "乱数表をクリップボードに書きこみました。",
                            TMessageButtons::Ok};
// Delivery is given the same texts the expected messages hold, so the tests check which message
// appears, with its kind and buttons, and not its wording. This must stay below the three
// messages, as it reads them during static initialisation.
const TDeliveryTexts kTexts{kQuestion.Text, kSaved.Text, kCopied.Text};

class DeliveryTest : public testing::Test {
  protected:
    // Runs after each test of the fixture, so an unexpected question fails even a test that never
    // looks at the messages.
    void TearDown() override {
        EXPECT_EQ(Messages.UnexpectedQuestions, std::vector<std::string>{});
    }

    TTestFolder Folder;
    TScriptedMessageBox Messages;
    TScriptedSaveDialog Dialog;
    TFakeClipboard Clipboard;
    // Members are built in the order of declaration, so this must stay below the fakes it is made
    // from.
    TDeliveryPorts Ports{Messages, Dialog, Clipboard, kTexts};
};

// The two counts are what the route should cause: TextFile opens the dialog once and leaves the
// clipboard alone, Clipboard does the reverse.
struct TRouteCase {
    const char* Name;
    TDestination Destination;
    int DialogExecutions;
    int ClipboardCalls;
};

// GoogleTest finds this overload by the argument's type and prints the case's name instead of its
// raw bytes. The other case types below have one for the same reason.
void PrintTo(const TRouteCase& c, std::ostream* out) {
    *out << c.Name;
}

class DeliverTableRoute : public DeliveryTest, public testing::WithParamInterface<TRouteCase> {};

TEST_P(DeliverTableRoute, GoesOnlyWhereTheDestinationSays) {
    DeliverTable(GetParam().Destination, TTableText(kTable), Ports);
    EXPECT_EQ(Dialog.Executions, GetParam().DialogExecutions);
    EXPECT_EQ(Clipboard.Calls, GetParam().ClipboardCalls);
    // The dialog is cancelled, so only the clipboard may confirm.
    EXPECT_EQ(Messages.Shown.size(), static_cast<std::size_t>(GetParam().ClipboardCalls));
}

INSTANTIATE_TEST_SUITE_P(Destinations, DeliverTableRoute,
                         testing::Values(TRouteCase{"TextFile", TDestination::TextFile, 1, 0},
                                         TRouteCase{"Clipboard", TDestination::Clipboard, 0, 1}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Old is the file's content before the save. No value means no file, while an empty string means
// an empty file that exists and is still asked about. Expected is the content afterwards, and
// Shown lists the messages in order.
struct TSaveCase {
    const char* Name;
    std::optional<std::string> Old;
    std::deque<TMessageResult> Answers;
    std::string Table;
    std::string Expected;
    std::vector<TShownMessage> Shown;
};

void PrintTo(const TSaveCase& c, std::ostream* out) {
    *out << c.Name;
}

class SaveTable : public DeliveryTest, public testing::WithParamInterface<TSaveCase> {};

TEST_P(SaveTable, WritesOrKeepsTheFileAsAnswered) {
    const TSaveCase& c = GetParam();
    const std::string path = Folder / "table.txt";
    if (c.Old)
        WriteBytes(path, *c.Old);
    Dialog.Path = path;
    Messages.Answers = c.Answers;

    SaveTableToFile(c.Table, Ports);

    EXPECT_EQ(ReadBytes(path), c.Expected);
    EXPECT_EQ(Messages.Shown, c.Shown);
    // An answer left over would mean that an expected question was never asked.
    EXPECT_TRUE(Messages.Answers.empty());
    // The chosen file must be the only name left, so a helper file that stayed behind would fail
    // here.
    EXPECT_EQ(Folder.Names(), std::vector<std::string>{"table.txt"});
}

// In PresentNo the file holds kOld and the answer is No, so kOld is expected back and the question
// is the only message. With Yes, kTable replaces it and kSaved follows the question.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveTable,
    testing::Values(
        TSaveCase{"Absent", std::nullopt, {}, kTable, kTable, {kSaved}},
        TSaveCase{"AbsentOneLine", std::nullopt, {}, "Xy7#", "Xy7#", {kSaved}},
        TSaveCase{"PresentYes", kOld, {TMessageResult::Yes}, kTable, kTable, {kQuestion, kSaved}},
        TSaveCase{"PresentNo", kOld, {TMessageResult::No}, kTable, kOld, {kQuestion}},
        TSaveCase{"PresentEmptyYes", "", {TMessageResult::Yes}, "Q", "Q", {kQuestion, kSaved}}),
    [](const auto& info) { return info.param.Name; });

// No path is set in the dialog, which stands for a user who cancelled it.
TEST_F(DeliveryTest, CancelledDialogWritesAndShowsNothing) {
    SaveTableToFile(kTable, Ports);
    EXPECT_EQ(Dialog.Executions, 1);
    EXPECT_TRUE(Messages.Shown.empty());
    EXPECT_TRUE(Folder.Names().empty());
}

// The window's runner, reduced to what delivery relies on: the save runs
// inside Run, and the user may press Cancel before it starts.
class TRecordingRunner final : public ISaveRunner {
  public:
    bool CancelFirst = false;
    std::uint64_t Total = 0;
    std::uint64_t Written = 0;
    bool InPlace = false;

    // The flag is set before the work starts, so the save meets the cancel at once. The counters
    // are copied out after the work because progress belongs to the caller and may be gone when
    // the test looks.
    void Run(TSaveProgress& progress, const std::function<void()>& work) override {
        progress.CancelRequested = CancelFirst;
        work();
        Total = progress.Total;
        Written = progress.Written;
        InPlace = progress.InPlace;
    }
};

TEST_F(DeliveryTest, CancelledSaveKeepsTheOldFileAndShowsNothingMore) {
    WriteBytes(Folder / "table.txt", kOld);
    Dialog.Path = Folder / "table.txt";
    // The overwrite is agreed to, so only the cancel can be what keeps the old file.
    Messages.Answers = {TMessageResult::Yes};
    TRecordingRunner runner;
    runner.CancelFirst = true;
    TDeliveryPorts ports{Messages, Dialog, Clipboard, kTexts, runner};

    SaveTableToFile(kTable, ports);

    EXPECT_EQ(Messages.Shown, std::vector<TShownMessage>{kQuestion});
    EXPECT_EQ(ReadBytes(Folder / "table.txt"), kOld);
    EXPECT_EQ(Folder.Names(), std::vector<std::string>{"table.txt"});
}

// The names in folder as UTF-8, read through the system's wide or byte names.
std::vector<std::string> Utf8Names(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        // u8string gives char8_t, so the bytes are copied over to compare with ordinary strings.
        const std::u8string name = entry.path().filename().u8string();
        names.emplace_back(name.begin(), name.end());
    }
    return names;
}

// The dialog gives UTF-8 on every system: the file gets exactly the name it
// showed, in a folder named in characters the ANSI code page may lack.
TEST_F(DeliveryTest, JapaneseFolderAndNameHoldExactlyTheTable) {
    // A path made from a u8string is read as UTF-8, whereas Windows would read plain chars in the
    // ANSI code page.
    const std::filesystem::path folder = Folder.Path() / std::u8string(u8"表");
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    Dialog.Path = Folder.Utf8("表/乱数表.txt");

    SaveTableToFile(kTable, Ports);

    EXPECT_EQ(Utf8Names(folder), std::vector<std::string>{"乱数表.txt"});
    std::ifstream file(folder / std::u8string(u8"乱数表.txt"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), kTable);
    EXPECT_EQ(Messages.Shown, std::vector<TShownMessage>{kSaved});
}

#ifdef _WIN32
// A device name takes the table and leaves no file, and bytes of the ANSI code
// page name nothing: both are refused before the overwrite question.
TEST_F(DeliveryTest, NamesWindowsCannotTakeAreABadNameBeforeAnythingIsAsked) {
    std::vector<std::string> names = ReservedNameForms();
    // Not valid UTF-8, since 0x95 cannot begin a character.
    names.push_back("\x95\x5c.txt");
    // Here the reserved name is a folder on the path and not the file itself.
    names.push_back("nul/table.txt");
    for (const std::string& name : names) {
        Dialog.Path = Folder.Utf8(name);
        const EInOutError error = CaughtInOutError([&] { SaveTableToFile(kTable, Ports); });
        EXPECT_EQ(ErrorSummary(error), "BadName") << name;
    }
    EXPECT_TRUE(Messages.Shown.empty());
    EXPECT_TRUE(Folder.Names().empty());
}
#endif

#ifndef _WIN32
// Symbolic links and device nodes of POSIX; the Windows backend's own tests
// cover its links, devices and codes.
// (The hard link below is POSIX too.)
TEST_F(DeliveryTest, ProgressCountsEveryByteAndTellsAnInPlaceRewrite) {
    WriteBytes(Folder / "table.txt", kOld);
    // The second name tells a rewrite from a replacement: had table.txt been replaced by a new
    // file, other.txt would still hold the old bytes.
    ASSERT_EQ(::link((Folder / "table.txt").c_str(), (Folder / "other.txt").c_str()), 0);
    // One answer is enough, as new.txt does not exist and only table.txt leads to a question.
    Messages.Answers = {TMessageResult::Yes};
    TRecordingRunner runner;
    TDeliveryPorts ports{Messages, Dialog, Clipboard, kTexts, runner};
    // 3,145,733 bytes is an odd size, so it never divides into whole blocks of an even size and a
    // short last piece must be counted too.
    const std::string large(3 * 1024 * 1024 + 5, 'x');

    for (const std::string name : {"new.txt", "table.txt"}) {
        Dialog.Path = Folder / name;
        SaveTableToFile(large, ports);
        EXPECT_EQ(runner.Total, large.size()) << name;
        EXPECT_EQ(runner.Written, large.size()) << name;
        EXPECT_EQ(runner.InPlace, name == "table.txt") << name;
        // Compared inside EXPECT_TRUE so that a failure does not print megabytes of text.
        EXPECT_TRUE(ReadBytes(Folder / name) == large) << name;
    }
    EXPECT_TRUE(ReadBytes(Folder / "other.txt") == large);
}

TEST_F(DeliveryTest, DanglingLinkCreatesItsTargetWithoutAsking) {
    // The target is relative to the link's own folder and does not exist yet, so there is nothing
    // to overwrite.
    ASSERT_EQ(::symlink("made.txt", (Folder / "link.txt").c_str()), 0);
    Dialog.Path = Folder / "link.txt";

    SaveTableToFile(kTable, Ports);

    EXPECT_EQ(ReadBytes(Folder / "made.txt"), kTable);
    struct stat status {};
    // lstat looks at the link itself, which shows that the save went through it and did not put a
    // file in its place.
    ASSERT_EQ(::lstat((Folder / "link.txt").c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode));
    EXPECT_EQ(Messages.Shown, std::vector<TShownMessage>{kSaved});
}
#endif

struct TFailureCase {
    const char* Name;
    // Prepares the folder and returns the name chosen in the dialog.
    std::string (*Prepare)(const TTestFolder& folder);
    // The system error expected in the exception, compared only outside Windows; the summary in
    // Text is compared everywhere.
    int ErrorNumber;
    const char* Text;
};

void PrintTo(const TFailureCase& c, std::ostream* out) {
    *out << c.Name;
}

class SaveTableFailure : public DeliveryTest, public testing::WithParamInterface<TFailureCase> {};

TEST_P(SaveTableFailure, ThrowsTheMappedKindAndShowsNoSuccess) {
    const TFailureCase& c = GetParam();
    Dialog.Path = c.Prepare(Folder);
    // Taken after Prepare, so what it created is in both lists and only something left by the
    // failed save makes a difference.
    const std::vector<std::string> before = Folder.Names();

    const EInOutError error = CaughtInOutError([&] { SaveTableToFile(kTable, Ports); });

#ifndef _WIN32
    EXPECT_EQ(error.NativeCode(), c.ErrorNumber);
#endif
    EXPECT_EQ(ErrorSummary(error), c.Text);
    EXPECT_TRUE(Messages.Shown.empty());
    EXPECT_EQ(Folder.Names(), before);
}

// The cases stand in an array because LinkLoop needs an #ifndef, and a directive within a macro's
// arguments is undefined behaviour. The lambdas capture nothing, so they convert to the plain
// function pointer in Prepare.
const TFailureCase kFailureCases[] = {
    TFailureCase{"FolderWithTheChosenName",
                 [](const TTestFolder& folder) {
                     std::filesystem::create_directory(folder / "table.txt");
                     return folder / "table.txt";
                 },
                 EISDIR, "AccessDenied"},
    TFailureCase{"FolderOnThePathMissing",
                 [](const TTestFolder& folder) { return folder / "missing/table.txt"; }, ENOENT,
                 "BadName"},
    TFailureCase{"FileOnThePath",
                 [](const TTestFolder& folder) {
                     WriteBytes(folder / "plain", "x");
                     return folder / "plain/table.txt";
                 },
                 ENOTDIR, "BadName"},
    TFailureCase{"NameTooLong",
                 [](const TTestFolder& folder) { return folder / std::string(300, 'n'); },
                 ENAMETOOLONG, "BadName"},
#ifndef _WIN32
    TFailureCase{"LinkLoop",
                 [](const TTestFolder& folder) {
                     // Each link points to the other, so following them never reaches a file.
                     EXPECT_EQ(::symlink("b", (folder / "a").c_str()), 0);
                     EXPECT_EQ(::symlink("a", (folder / "b").c_str()), 0);
                     return folder / "a";
                 },
                 ELOOP, "BadName"},
#endif
};
INSTANTIATE_TEST_SUITE_P(Cases, SaveTableFailure, testing::ValuesIn(kFailureCases),
                         [](const auto& info) { return info.param.Name; });

#ifndef _WIN32
TEST_F(DeliveryTest, FullDiskFailsAfterTheQuestionAndKeepsTheDevice) {
    const std::string path = Folder / "full";
    if (::mknod(path.c_str(), S_IFCHR | 0666, ::makedev(1, 7)) != 0) {
        // Making a device node needs a privilege; without it the test is skipped, while another
        // error counts as a failure.
        if (errno == EPERM)
            GTEST_SKIP() << "mknod needs root";
        FAIL() << "mknod: " << std::strerror(errno);
    }
    Dialog.Path = path;
    // The device node already exists, so the question comes first and the write fails only after
    // the Yes.
    Messages.Answers = {TMessageResult::Yes};

    const EInOutError error = CaughtInOutError([&] { SaveTableToFile(kTable, Ports); });

    EXPECT_EQ(error.NativeCode(), ENOSPC);
    EXPECT_EQ(ErrorSummary(error), "DiskFull");
    EXPECT_EQ(Messages.Shown, std::vector<TShownMessage>{kQuestion});
    struct stat status {};
    ASSERT_EQ(::lstat(path.c_str(), &status), 0);
    // Still a character device: the failed save neither removed it nor put a regular file in its
    // place.
    EXPECT_TRUE(S_ISCHR(status.st_mode));
    EXPECT_EQ(Folder.Names(), std::vector<std::string>{"full"});
}
#endif

TEST_F(DeliveryTest, ClipboardTakesTheTextUnchangedAndConfirms) {
    CopyTableToClipboard(TTableText(kTable), Ports);
    EXPECT_EQ(Clipboard.Texts, std::vector<std::string>{kTable});
    EXPECT_EQ(Messages.Shown, std::vector<TShownMessage>{kCopied});
}

TEST_F(DeliveryTest, RefusingClipboardThrowsAndShowsNoSuccess) {
    Clipboard.Accepts = false;
    try {
        CopyTableToClipboard(TTableText(kTable), Ports);
        // FAIL returns from the test, so the checks below run only when the exception was caught.
        FAIL() << "no EClipboardError thrown";
    } catch (const EClipboardError&) {
    }
    // Exactly one call: a refusal is not tried again.
    EXPECT_EQ(Clipboard.Calls, 1);
    EXPECT_TRUE(Messages.Shown.empty());
}

} // namespace
} // namespace zelbo::test
