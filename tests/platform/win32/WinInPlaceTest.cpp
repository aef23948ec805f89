// Before an existing file changes, the room is checked and reserved; an
// in-place rewrite changes the file only at its first write.
#include "platform/FileSave.h"
#include "platform/win32/SaveCalls.h"
#include "tests/platform/win32/WinTestFolder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <optional>

namespace zelbo::test {
namespace {

const std::string kOld("old table\r\n\0\xff\xfe kept\r\n", 22);
const std::string kTable = [] {
    std::string bytes;
    for (int line = 0; line < 400; ++line)
        bytes += "ab" + std::to_string(line % 10) + " cd\r\n";
    return bytes;
}();

// What the save asks of the volume and the file, in order, and what each
// answers.
struct TVolumeScript {
    // Nothing: the room cannot be known.
    std::optional<std::uint64_t> Free;
    // 0: the room is reserved.
    DWORD ReserveError = 0;
    std::atomic<bool>* Changing = nullptr;
    std::vector<std::string> Events{};
    std::uint64_t Reserved = 0;
    bool ChangingAtFirstWrite = false;
};

TVolumeScript* gVolume = nullptr;

BOOL WINAPI ScriptedFreeSpace(LPCWSTR folder, PULARGE_INTEGER free, PULARGE_INTEGER total,
                              PULARGE_INTEGER totalFree) {
    gVolume->Events.push_back("room");
    if (!gVolume->Free) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    // The folder must be one the system knows.
    if (!GetDiskFreeSpaceExW(folder, free, total, totalFree))
        return FALSE;
    free->QuadPart = *gVolume->Free;
    return TRUE;
}

BOOL WINAPI ScriptedReserve(HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, LPVOID info, DWORD size) {
    EXPECT_EQ(kind, FileAllocationInfo);
    gVolume->Events.push_back("reserve");
    gVolume->Reserved = static_cast<std::uint64_t>(
        static_cast<FILE_ALLOCATION_INFO*>(info)->AllocationSize.QuadPart);
    if (gVolume->ReserveError != 0) {
        SetLastError(gVolume->ReserveError);
        return FALSE;
    }
    // What this system does with it does not matter here.
    SetFileInformationByHandle(file, kind, info, size);
    return TRUE;
}

BOOL WINAPI RecordedWrite(HANDLE file, LPCVOID data, DWORD size, LPDWORD written,
                          LPOVERLAPPED overlapped) {
    if (gVolume->Changing && std::count(gVolume->Events.begin(), gVolume->Events.end(), "write") == 0)
        gVolume->ChangingAtFirstWrite = gVolume->Changing->load();
    gVolume->Events.push_back("write");
    return WriteFile(file, data, size, written, overlapped);
}

TSaveCalls ScriptedCalls() {
    TSaveCalls calls;
    calls.Write = RecordedWrite;
    calls.FreeSpace = ScriptedFreeSpace;
    calls.Reserve = ScriptedReserve;
    return calls;
}

// Asked of the open file, as a name's directory entry may lag behind.
FILE_STANDARD_INFO StandardInfoOf(const std::filesystem::path& path) {
    const HANDLE file = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                    nullptr);
    FILE_STANDARD_INFO info{};
    EXPECT_TRUE(GetFileInformationByHandleEx(file, FileStandardInfo, &info, sizeof info));
    CloseHandle(file);
    return info;
}

class WinRoomTest : public testing::Test {
  protected:
    void TearDown() override { gVolume = nullptr; }
    std::filesystem::path Table() const { return folder_ / L"表.txt"; }
    std::filesystem::path Other() const { return folder_ / L"別名.txt"; }
    void MakeOld(bool linked) {
        WriteBytes(Table(), kOld);
        if (linked) {
            ASSERT_TRUE(CreateHardLinkW(Other().c_str(), Table().c_str(), nullptr));
        }
    }
    // Every name of the old file still holds it byte for byte.
    void ExpectOldKept(bool linked) {
        EXPECT_TRUE(ReadBytes(Table()) == kOld) << "holds " << ReadBytes(Table()).size() << " bytes";
        if (linked) {
            EXPECT_TRUE(ReadBytes(Other()) == kOld);
        }
    }
    TWinTestFolder folder_;
};

struct TRoomCase {
    const char* Name;
    // Written in place through its other name; else replaced.
    bool Linked;
    std::optional<std::uint64_t> Free;
    DWORD ReserveError;
    // Nothing: the save succeeds.
    const char* Refusal;
};

void PrintTo(const TRoomCase& c, std::ostream* out) {
    *out << c.Name;
}

constexpr std::uint64_t kPlenty = std::uint64_t{1} << 40;
// Room for the table only once the old file's bytes are given back.
const std::uint64_t kWithTheOldBytes = kTable.size() - kOld.size();

const TRoomCase kRoomCases[] = {
    {"InPlaceWithRoom", true, kPlenty, 0, nullptr},
    {"InPlaceWithTheOldFilesRoom", true, kWithTheOldBytes, 0, nullptr},
    {"InPlaceWithoutRoom", true, kWithTheOldBytes - 1, 0, "DiskFull"},
    {"InPlaceRoomUnknown", true, std::nullopt, 0, nullptr},
    {"InPlaceReservationFindsTheDiskFull", true, kPlenty, ERROR_DISK_FULL, "DiskFull"},
    {"InPlaceReservationRefused", true, kPlenty, ERROR_ACCESS_DENIED, "AccessDenied"},
    {"InPlaceFileSystemCannotReserve", true, kPlenty, ERROR_INVALID_FUNCTION, nullptr},
    {"InPlaceSystemCannotReserve", true, kPlenty, ERROR_CALL_NOT_IMPLEMENTED, nullptr},
    // The old file stays until its replacement is whole: its bytes are no room.
    {"ReplacedWithTheOldFilesRoom", false, kWithTheOldBytes, 0, "DiskFull"},
    {"ReplacedWithRoom", false, kTable.size(), 0, nullptr},
    {"ReplacedReservationFindsTheDiskFull", false, kPlenty, ERROR_HANDLE_DISK_FULL, "DiskFull"},
};

class RoomBeforeTheFirstChange : public WinRoomTest,
                                 public testing::WithParamInterface<TRoomCase> {};

TEST_P(RoomBeforeTheFirstChange, IsCheckedAndReservedOrTheOldFileStays) {
    const TRoomCase& c = GetParam();
    MakeOld(c.Linked);
    const auto before = folder_.Names();
    std::atomic<bool> changing{false};
    TVolumeScript volume{.Free = c.Free, .ReserveError = c.ReserveError, .Changing = &changing};
    gVolume = &volume;
    const TSaveCalls calls = ScriptedCalls();

    std::string outcome = "saved";
    try {
        TFileSave save(Table(), kTable.size(), {.Changing = &changing, .Calls = &calls});
        EXPECT_EQ(save.Method(), c.Linked ? TSaveMethod::InPlace : TSaveMethod::Replace);
        save.Write(kTable);
        save.Commit();
    } catch (const EInOutError& error) {
        outcome = ErrorSummary(error);
    }

    EXPECT_EQ(folder_.Names(), before);
    if (c.Refusal) {
        EXPECT_EQ(outcome, c.Refusal);
        EXPECT_EQ(std::count(volume.Events.begin(), volume.Events.end(), "write"), 0)
            << "refused only after a write";
        EXPECT_FALSE(changing.load());
        ExpectOldKept(c.Linked);
        return;
    }
    EXPECT_EQ(outcome, "saved");
    // The room is checked, then reserved for the whole table, then written.
    ASSERT_GE(volume.Events.size(), 3u);
    EXPECT_EQ(volume.Events[0], "room");
    EXPECT_EQ(volume.Events[1], "reserve");
    EXPECT_EQ(volume.Events[2], "write");
    EXPECT_GE(volume.Reserved, kTable.size());
    EXPECT_EQ(volume.ChangingAtFirstWrite, c.Linked);
    EXPECT_EQ(ReadBytes(Table()), kTable);
    if (c.Linked) {
        EXPECT_EQ(ReadBytes(Other()), kTable);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RoomBeforeTheFirstChange, testing::ValuesIn(kRoomCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(WinRoomTest, InPlaceFileChangesOnlyAtItsFirstWrite) {
    // Longer and shorter than the old file.
    for (const std::string& table : {kTable, std::string("1\r\n")}) {
        SCOPED_TRACE(table.size());
        MakeOld(true);
        std::atomic<bool> changing{false};
        TVolumeScript volume{.Free = kPlenty, .Changing = &changing};
        gVolume = &volume;
        const TSaveCalls calls = ScriptedCalls();
        // Opened and given up: nothing changed.
        { TFileSave dropped(Table(), table.size(), {.Changing = &changing, .Calls = &calls}); }
        EXPECT_FALSE(changing.load());
        ExpectOldKept(true);

        TFileSave save(Table(), table.size(), {.Changing = &changing, .Calls = &calls});
        EXPECT_FALSE(changing.load());
        ExpectOldKept(true);
        save.Write(std::string_view(table).substr(0, 1));
        EXPECT_TRUE(volume.ChangingAtFirstWrite);
        // From the first write on the file has the new length.
        EXPECT_EQ(static_cast<std::size_t>(StandardInfoOf(Other()).EndOfFile.QuadPart), table.size());
        save.Write(std::string_view(table).substr(1));
        save.Commit();
        EXPECT_EQ(ReadBytes(Table()), table);
        EXPECT_EQ(ReadBytes(Other()), table);
        std::filesystem::remove(Other());
    }
}

// The allocation FileAllocationInfo gives a file, or why this system gives none.
std::string WhyNoReservation(const std::filesystem::path& scratch) {
    WriteBytes(scratch, "x");
    const HANDLE file = CreateFileW(scratch.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                                    nullptr);
    FILE_ALLOCATION_INFO allocation{};
    allocation.AllocationSize.QuadPart = 1 << 20;
    const bool reserved =
        SetFileInformationByHandle(file, FileAllocationInfo, &allocation, sizeof allocation);
    const DWORD error = GetLastError();
    CloseHandle(file);
    std::filesystem::remove(scratch);
    if (reserved)
        return {};
    return "this system reserves no room for a file (FileAllocationInfo fails with " +
           std::to_string(error) + (error == ERROR_CALL_NOT_IMPLEMENTED ? ", as in wine" : "") +
           ")";
}

TEST_F(WinRoomTest, InPlaceRoomIsTheFilesOwnBeforeItChanges) {
    if (const std::string why = WhyNoReservation(folder_ / L"probe"); !why.empty())
        GTEST_SKIP() << why;
    MakeOld(true);
    const std::string big(std::size_t{4} << 20, 'x');
    TFileSave save(Table(), big.size());
    ASSERT_EQ(save.Method(), TSaveMethod::InPlace);
    EXPECT_GE(static_cast<std::uint64_t>(StandardInfoOf(Other()).AllocationSize.QuadPart),
              big.size());
    ExpectOldKept(true);
    save.Write(big);
    save.Commit();
    EXPECT_TRUE(ReadBytes(Other()) == big);
}

} // namespace
} // namespace zelbo::test
