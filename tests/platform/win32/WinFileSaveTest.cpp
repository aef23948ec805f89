/*
 * Saves small tables through TFileSave or WriteFileContent into a test folder, then checks the
 * bytes on disk and the complete list of names beside them, so a leftover temporary file fails a
 * test as surely as wrong content. The targets lead the save to its three methods: replacing a
 * plain file, rewriting a hard-linked one in place, and streaming to a device or pipe. Failures
 * come from real file attributes, open handles and pipes, or from a TSaveCalls with one call
 * swapped for a failing or interfering one. The swap test passes its paths to its hook through
 * file-level variables, which have to be set before the save starts.
 */
#include "platform/FileSave.h"
#include "platform/win32/SaveCalls.h"
#include "tests/platform/win32/WinTestFolder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace zelbo::test {
namespace {

// At 34 bytes this is longer than the 16 of kTable, so an in-place save that forgot to shorten the
// file would leave a visible tail.
constexpr char kOld[] = "old table\r\nstays when a save fails";
// An array, so sizeof counts the closing zero: sizeof kTable - 1 is 17 - 1 = 16, the size the
// saves announce.
constexpr char kTable[] = "12 34\r\n56 78\r\n90";

const std::vector<std::wstring> kOnlyTable{L"表.txt"};

class WinFileSaveTest : public testing::Test {
  protected:
    std::filesystem::path Table() const { return folder_ / L"表.txt"; }
    TWinTestFolder folder_;
};

TEST_F(WinFileSaveTest, NewFileHoldsExactlyTheTable) {
    WriteFileContent(Table(), kTable);
    EXPECT_EQ(ReadBytes(Table()), kTable);
    EXPECT_EQ(folder_.Names(), kOnlyTable);
}

TEST_F(WinFileSaveTest, ReplacesAnExistingFileAndKeepsItsAttributes) {
    WriteBytes(Table(), kOld);
    // The new content arrives in another file, so the hidden bit survives only if the save carries
    // it over.
    SetFileAttributesW(Table().c_str(), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN);
    {
        TFileSave save(Table(), sizeof kTable - 1);
        EXPECT_EQ(save.Method(), TSaveMethod::Replace);
        save.Write(kTable);
        // Until Commit, readers see the old file whole.
        EXPECT_EQ(ReadBytes(Table()), kOld);
        save.Commit();
    }
    EXPECT_EQ(ReadBytes(Table()), kTable);
    EXPECT_TRUE(GetFileAttributesW(Table().c_str()) & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(folder_.Names(), kOnlyTable);
}

TEST_F(WinFileSaveTest, OthersMayReadButNotWriteWhileTheTableIsWritten) {
    WriteBytes(Table(), kOld);
    TFileSave save(Table(), sizeof kTable - 1);
    // Both opens share everything, so a refusal can only come from the sharing the save itself
    // allows.
    const HANDLE reader = CreateFileW(Table().c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(reader, INVALID_HANDLE_VALUE);
    CloseHandle(reader);
    const HANDLE writer = CreateFileW(Table().c_str(), GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    if (writer != INVALID_HANDLE_VALUE)
        CloseHandle(writer);
}

// A refused save leaves the old file as it was and nothing beside it.
struct TRefusal {
    const char* Name;
    // Sets up the obstacle and returns what keeps it there: the hold lasts as long as the pointer
    // lives. An empty pointer means there is nothing to release.
    std::function<std::shared_ptr<void>(const std::filesystem::path&)> Prepare;
    const char* Text;
};

// Share mode 0 shuts out any later open for reading or writing. FILE_SHARE_READ | FILE_SHARE_WRITE
// lets others do both but not delete or rename, and since this handle has write access it still
// conflicts with an open that does not share writing.
std::shared_ptr<void> HoldOpen(const std::filesystem::path& path, DWORD share) {
    const HANDLE held = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(held, INVALID_HANDLE_VALUE);
    return std::shared_ptr<void>(held, CloseHandle);
}

const TRefusal kRefusals[] = {
    {"read_only",
     [](const std::filesystem::path& path) {
         SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY);
         return std::shared_ptr<void>();
     },
     "AccessDenied"},
    {"held_exclusively", [](const std::filesystem::path& path) { return HoldOpen(path, 0); },
     "Locked"},
    {"held_by_a_writer",
     [](const std::filesystem::path& path) {
         return HoldOpen(path, FILE_SHARE_READ | FILE_SHARE_WRITE);
     },
     "Locked"},
};

class WinFileSaveRefusal : public WinFileSaveTest, public testing::WithParamInterface<TRefusal> {};

TEST_P(WinFileSaveRefusal, LeavesTheOldFileAndNothingBeside) {
    WriteBytes(Table(), kOld);
    // Has to stay in a variable: a discarded result would close the handle before either attempt
    // below.
    auto held = GetParam().Prepare(Table());
    const EInOutError error = CaughtInOutError([&] { WriteFileContent(Table(), kTable); });
    EXPECT_EQ(ErrorSummary(error), GetParam().Text);
    // The check before a save refuses alike.
    const EInOutError early = CaughtInOutError([&] { FindSaveTargetKind(Table()); });
    EXPECT_EQ(ErrorSummary(early), GetParam().Text);
    // The exclusive hold would also keep ReadBytes out, so it ends before the content is compared.
    held.reset();
    EXPECT_EQ(ReadBytes(Table()), kOld);
    EXPECT_EQ(folder_.Names(), kOnlyTable);
}

// googletest finds this by argument lookup; without it a failing case would be printed as raw
// bytes of the struct.
void PrintTo(const TRefusal& refusal, std::ostream* out) {
    *out << refusal.Name;
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Refusals, WinFileSaveRefusal, testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(WinFileSaveTest, PathsThatNameNoFile) {
    // In order: a folder that does not exist, a folder in place of a file, and a name of 256
    // characters, one more than the 255 a Windows file system commonly takes.
    const struct {
        std::filesystem::path Path;
        const char* Text;
    } cases[] = {
        {folder_ / L"無い" / L"表.txt", "BadName"},
        {folder_.Path(), "AccessDenied"},
        {folder_ / std::wstring(256, L'n'), "BadName"},
    };
    for (const auto& c : cases) {
        const EInOutError error = CaughtInOutError([&] { WriteFileContent(c.Path, kTable); });
        EXPECT_EQ(ErrorSummary(error), c.Text) << c.Path.string();
    }
    EXPECT_TRUE(folder_.Names().empty());
}

// Write and flush failures as a full disk shows them.
BOOL WINAPI FailWrite(HANDLE, LPCVOID, DWORD, LPDWORD written, LPOVERLAPPED) {
    *written = 0;
    SetLastError(ERROR_DISK_FULL);
    return FALSE;
}

// Only the flush fails here, so the error comes after the table's bytes were accepted, when the
// save might seem done.
BOOL WINAPI FailFlush(HANDLE) {
    // Windows has two codes for a full disk; this one and the ERROR_DISK_FULL of FailWrite must
    // both be reported as DiskFull.
    SetLastError(ERROR_HANDLE_DISK_FULL);
    return FALSE;
}

TEST_F(WinFileSaveTest, FullDiskLeavesTheOldFileAndNothingBeside) {
    TSaveCalls failingWrite;
    failingWrite.Write = FailWrite;
    TSaveCalls failingFlush;
    failingFlush.Flush = FailFlush;
    for (const TSaveCalls* calls : {&failingWrite, &failingFlush}) {
        WriteBytes(Table(), kOld);
        TSaveOptions options;
        options.Calls = calls;
        const EInOutError error =
            CaughtInOutError([&] { WriteFileContent(Table(), kTable, options); });
        EXPECT_EQ(ErrorSummary(error), "DiskFull");
        EXPECT_EQ(ReadBytes(Table()), kOld);
        EXPECT_EQ(folder_.Names(), kOnlyTable);
    }
    // More than the volume holds: the contract's (FileSaveContractTest.cpp).
}

TEST_F(WinFileSaveTest, FailureBeforeCommitRemovesTheTemporaryFile) {
    WriteBytes(Table(), kOld);
    {
        // Leaving the block without Commit is what gives the save up: two names while it lives,
        // one after its destructor.
        TFileSave save(Table(), sizeof kTable - 1);
        save.Write(kTable);
        EXPECT_EQ(folder_.Names().size(), 2u) << "the temporary file beside the old one";
    }
    EXPECT_EQ(ReadBytes(Table()), kOld);
    EXPECT_EQ(folder_.Names(), kOnlyTable);
}

TEST_F(WinFileSaveTest, HardLinkedFileIsWrittenInPlace) {
    WriteBytes(Table(), kOld);
    // A replacement would give only one name the new table and leave the other on the old bytes,
    // hence the in-place method and the check through both names.
    const std::filesystem::path other = folder_ / L"別名.txt";
    ASSERT_TRUE(CreateHardLinkW(other.c_str(), Table().c_str(), nullptr));
    {
        TFileSave save(Table(), sizeof kTable - 1);
        EXPECT_EQ(save.Method(), TSaveMethod::InPlace);
        save.Write(kTable);
        save.Commit();
    }
    EXPECT_EQ(ReadBytes(Table()), kTable);
    EXPECT_EQ(ReadBytes(other), kTable);
    // Names are expected in code unit order: 別 (U+5225) comes before 表 (U+8868).
    EXPECT_EQ(folder_.Names(), (std::vector<std::wstring>{L"別名.txt", L"表.txt"}));
}

// Another program swaps a file of its own in under the name between the
// save's check and its open: the save must not write what it never checked.
std::filesystem::path gSwapTable;
std::filesystem::path gSwapDecoy;
std::filesystem::path gSwapKept;

// Acts once: clearing gSwapDecoy turns further calls into no-ops, so a save that opens again still
// meets the decoy.
void SwapInTheDecoy() {
    if (gSwapDecoy.empty())
        return;
    // Flags of 0 never overwrite, so the table has to move away before the decoy can take its
    // name.
    MoveFileExW(gSwapTable.c_str(), gSwapKept.c_str(), 0);
    MoveFileExW(gSwapDecoy.c_str(), gSwapTable.c_str(), 0);
    gSwapDecoy.clear();
}

TEST_F(WinFileSaveTest, FileSwappedInAfterTheCheckIsRefusedAndLeftAsItWas) {
    const std::string decoy = "another program's file";
    // The extra hard link is what turns the second round into an in-place save; the first one
    // replaces.
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "in place" : "replaced");
        TWinTestFolder folder;
        gSwapTable = folder / L"表.txt";
        gSwapDecoy = folder / L"囮.txt";
        gSwapKept = folder / L"元.txt";
        WriteBytes(gSwapTable, kOld);
        WriteBytes(gSwapDecoy, decoy);
        if (linked) {
            ASSERT_TRUE(
                CreateHardLinkW((folder / L"別名.txt").c_str(), gSwapTable.c_str(), nullptr));
        }
        TSaveCalls calls;
        calls.BeforeOpen = SwapInTheDecoy;
        TSaveOptions options;
        options.Calls = &calls;
        const EInOutError error =
            CaughtInOutError([&] { WriteFileContent(gSwapTable, kTable, options); });
        EXPECT_EQ(error.Kind(), TErrorKind::AccessDenied);
        EXPECT_EQ(ReadBytes(gSwapTable), decoy);
        EXPECT_EQ(ReadBytes(gSwapKept), kOld);
        // The decoy's first name is gone, as it now sits under the table's: 元 and 表 remain, plus
        // 別名 in the linked round.
        std::vector<std::wstring> names{L"元.txt", L"表.txt"};
        if (linked)
            names.insert(names.begin(), L"別名.txt");
        std::sort(names.begin(), names.end());
        EXPECT_EQ(folder.Names(), names) << "no temporary file stays";
    }
    gSwapDecoy.clear();
}

// A link to a folder of the user's own on the way is followed, as before,
// and stays.
TEST_F(WinFileSaveTest, OwnFolderLinkOnTheWayIsFollowed) {
    const std::filesystem::path real = folder_ / L"本物";
    const std::filesystem::path link = folder_ / L"近道";
    std::filesystem::create_directory(real);
    if (!CreateSymbolicLinkW(link.c_str(), real.c_str(),
                             SYMBOLIC_LINK_FLAG_DIRECTORY |
                                 SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE))
        GTEST_SKIP() << "no links to folders here: " << GetLastError();
    // A probe without the save: if the link itself does not work here, the test is skipped rather
    // than blamed on the save.
    WriteBytes(real / L"試し.txt", kOld);
    if (ReadBytes(link / L"試し.txt") != kOld)
        GTEST_SKIP() << "the system does not follow its own link to a folder";
    WriteFileContent(link / L"表.txt", kTable);
    EXPECT_EQ(ReadBytes(real / L"表.txt"), kTable);
    // Still a reparse point, so the save wrote through the link and did not put a real folder in
    // its place.
    EXPECT_NE(GetFileAttributesW(link.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT, 0u);
}

// The access list of a file, as an SDDL string.
std::wstring AccessList(const std::filesystem::path& path) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                              nullptr, nullptr, nullptr, &descriptor) != ERROR_SUCCESS)
        return L"<unreadable>";
    wchar_t* text = nullptr;
    ConvertSecurityDescriptorToStringSecurityDescriptorW(descriptor, SDDL_REVISION_1,
                                                         DACL_SECURITY_INFORMATION, &text, nullptr);
    // text stays null when the conversion fails, and LocalFree accepts null.
    std::wstring result = text ? text : L"";
    LocalFree(text);
    LocalFree(descriptor);
    return result;
}

TEST_F(WinFileSaveTest, TemporaryFileHasTheOldFilesAccessListFromItsCreation) {
    WriteBytes(Table(), kOld);
    // Only the owner, nothing inherited from the folder.
    PSECURITY_DESCRIPTOR owner_only = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(
        L"D:P(A;;FA;;;OW)", SDDL_REVISION_1, &owner_only, nullptr));
    BOOL present = FALSE, defaulted = FALSE;
    PACL dacl = nullptr;
    // dacl points into owner_only, so the descriptor may be freed only after the list has been
    // applied.
    GetSecurityDescriptorDacl(owner_only, &present, &dacl, &defaulted);
    // Without the PROTECTED flag the folder's inheritable entries would be merged into the list.
    const DWORD set = SetNamedSecurityInfoW(
        const_cast<wchar_t*>(Table().c_str()), SE_FILE_OBJECT,
        DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr, nullptr, dacl,
        nullptr);
    LocalFree(owner_only);
    // The list as the system reports it is the reference, since it need not match the string it
    // was made from.
    const std::wstring kept = AccessList(Table());
    if (set != ERROR_SUCCESS || kept.find(L"D:P") != 0)
        GTEST_SKIP() << "this file system keeps no access lists";

    TFileSave save(Table(), sizeof kTable - 1);
    std::filesystem::path temporary;
    // The temporary file's name is the save's own choice, so it is found as the one that is not
    // the table.
    for (const auto& name : folder_.Names())
        if (name != L"表.txt")
            temporary = folder_ / name;
    ASSERT_FALSE(temporary.empty());
    // Compared before the first Write, so at no time does the table's content sit under a wider
    // list.
    EXPECT_EQ(AccessList(temporary), kept);
    save.Write(kTable);
    save.Commit();
    EXPECT_EQ(AccessList(Table()), kept);
    EXPECT_EQ(ReadBytes(Table()), kTable);
}

TEST_F(WinFileSaveTest, DeviceIsWrittenAsAStream) {
    EXPECT_EQ(FindSaveTargetKind(L"NUL"), TSaveTargetKind::Stream);
    TFileSave save(L"NUL", sizeof kTable - 1);
    EXPECT_EQ(save.Method(), TSaveMethod::Stream);
    save.Write(kTable);
    save.Commit();
}

// A named pipe with a small buffer whose server reads nothing, or has gone.
class TPipe {
  public:
    TPipe() {
        // Process id and tick count keep test processes running side by side from meeting on one
        // pipe name.
        name_ = L"\\\\.\\pipe\\zelbo-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                std::to_wstring(GetTickCount64());
        server_ = CreateNamedPipeW(name_.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_WAIT,
                                   1, 4096, 4096, 0, nullptr);
    }
    ~TPipe() { Close(); }
    // May be called again, as the destructor does after a test has closed the pipe: the reset
    // handle prevents a second CloseHandle.
    void Close() {
        if (server_ != INVALID_HANDLE_VALUE)
            CloseHandle(server_);
        server_ = INVALID_HANDLE_VALUE;
    }
    const std::wstring& Name() const { return name_; }
    bool IsOpen() const { return server_ != INVALID_HANDLE_VALUE; }

  private:
    std::wstring name_;
    HANDLE server_;
};

TEST_F(WinFileSaveTest, PipeWhoseReaderTakesNothingStalls) {
    TPipe pipe;
    ASSERT_TRUE(pipe.IsOpen());
    TSaveOptions options;
    options.StallLimit = std::chrono::milliseconds(300);
    TFileSave save(pipe.Name(), std::uint64_t{1} << 20, options);
    EXPECT_EQ(save.Method(), TSaveMethod::Stream);
    // 1 MiB against a pipe buffer of 4096 bytes, 256 times as much, so the write cannot finish
    // while nobody reads.
    const std::string big(std::size_t{1} << 20, '7');
    const EInOutError error = CaughtInOutError([&] { save.Write(big); });
    EXPECT_EQ(error.Kind(), TErrorKind::Stalled);
    EXPECT_EQ(ErrorSummary(error), "Stalled");
}

TEST_F(WinFileSaveTest, PipeWhoseReaderHasGoneIsABrokenPipe) {
    TPipe pipe;
    ASSERT_TRUE(pipe.IsOpen());
    TFileSave save(pipe.Name(), sizeof kTable - 1);
    // Closed only after the save has opened the pipe; earlier, the open would fail and the write
    // would never be tried.
    pipe.Close();
    const EInOutError error = CaughtInOutError([&] { save.Write(kTable); });
    EXPECT_EQ(error.Kind(), TErrorKind::BrokenPipe);
    EXPECT_EQ(ErrorSummary(error), "BrokenPipe");
}

} // namespace
} // namespace zelbo::test
