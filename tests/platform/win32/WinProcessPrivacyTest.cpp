// A private process lets other processes of its user see it, wait for it and
// end it, and nothing else; each case runs in a child of its own, so the test
// process stays as it was.
#include "platform/FileSave.h"
#include "platform/MemoryHeadroom.h"
#include "platform/ProcessPrivacy.h"
#include "platform/PrepareProcess.h"
#include "tests/platform/win32/WinTestFolder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace zelbo::test {
namespace {

// Makes a child process private through each entry point, then has it try to open itself with one
// right after another, compare its access list with the exact entries expected, and still save a
// file. Problems gather as lines of text: ProblemsAfter collects them, ExitWithProblems turns them
// into stderr output and an exit code, and the parent's EXPECT_EXIT judges that code. Each
// expected entry holds exactly this mask, so it has to agree with the allowed rows of kAccesses.
constexpr DWORD kKept = PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE | SYNCHRONIZE;

// Opening by process id makes Windows check the access list. The pseudo handle from
// GetCurrentProcess has full access without a check and would show nothing.
bool CanOpenSelf(DWORD access) {
    const HANDLE process = OpenProcess(access, FALSE, GetCurrentProcessId());
    if (!process)
        return false;
    CloseHandle(process);
    return true;
}

// Name completes a problem line after "may " or "may not ", as in "may read its memory".
struct TAccessCase {
    const char* Name;
    DWORD Access;
    bool Allowed;
};

// An open succeeds only if every right asked for is granted, so PROCESS_ALL_ACCESS is refused
// although it includes the three kept rights.
const TAccessCase kAccesses[] = {
    {"read its memory", PROCESS_VM_READ, false},
    {"write its memory", PROCESS_VM_WRITE | PROCESS_VM_OPERATION, false},
    {"start a thread in it", PROCESS_CREATE_THREAD, false},
    {"copy its handles", PROCESS_DUP_HANDLE, false},
    {"query all about it", PROCESS_QUERY_INFORMATION, false},
    {"all at once", PROCESS_ALL_ACCESS, false},
    {"see it", PROCESS_QUERY_LIMITED_INFORMATION, true},
    {"wait for it", SYNCHRONIZE, true},
    {"end it", PROCESS_TERMINATE, true},
};

std::string SidText(PSID sid) {
    wchar_t* text = nullptr;
    if (!ConvertSidToStringSidW(sid, &text))
        return "?";
    std::string narrow;
    // The text of a SID is plain ASCII, so cutting each wchar_t down to a char loses nothing.
    for (const wchar_t* c = text; *c; ++c)
        narrow += static_cast<char>(*c);
    LocalFree(text);
    return narrow;
}

std::string UserSid() {
    HANDLE token = nullptr;
    OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token);
    unsigned char buffer[256];
    DWORD size = 0;
    const bool known = GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size);
    CloseHandle(token);
    // The SID lies inside buffer, so it is turned into text before the function returns.
    return known ? SidText(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid) : "";
}

// The process's access list as read back: "SID=mask" for each entry, or why
// it could not be read.
std::vector<std::string> AccessEntries() {
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // Reading the list needs READ_CONTROL, which the private process grants nobody; the pseudo
    // handle has it regardless.
    if (GetSecurityInfo(GetCurrentProcess(), SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                        nullptr, &dacl, nullptr, &descriptor) != ERROR_SUCCESS)
        return {"unreadable"};
    std::vector<std::string> entries;
    // A process without any list gives a null dacl and so no entries, which cannot match the
    // expected two.
    for (DWORD i = 0; dacl && i < dacl->AceCount; ++i) {
        void* ace = nullptr;
        GetAce(dacl, i, &ace);
        const auto* header = static_cast<ACE_HEADER*>(ace);
        // Other entry types may be laid out differently, so only allowing entries are read as a
        // mask and a SID.
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE) {
            entries.push_back("entry of type " + std::to_string(header->AceType));
            continue;
        }
        const auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
        char mask[16];
        std::snprintf(mask, sizeof mask, "%#lx", static_cast<unsigned long>(allowed->Mask));
        // SidStart is not a pointer: it is the first DWORD of the SID, stored within the entry
        // itself.
        entries.push_back(SidText(const_cast<DWORD*>(&allowed->SidStart)) + "=" + mask);
    }
    // dacl points into descriptor, so this one call frees both, once the entries are copied out.
    LocalFree(descriptor);
    std::sort(entries.begin(), entries.end());
    return entries;
}

// What went wrong in a process made private by makePrivate, one a line.
std::string ProblemsAfter(void (*makePrivate)()) {
    std::string problems;
    if (!CanOpenSelf(PROCESS_VM_READ))
        problems += "memory unreadable even before, so nothing shows the change\n";
    makePrivate();
    for (const auto& c : kAccesses)
        if (CanOpenSelf(c.Access) != c.Allowed)
            problems += std::string("may ") + (c.Allowed ? "not " : "") + c.Name + "\n";

    char mask[16];
    // kKept is 0x1000 | 0x1 | 0x100000, so the text is "0x101001", in the form AccessEntries
    // gives.
    std::snprintf(mask, sizeof mask, "%#lx", static_cast<unsigned long>(kKept));
    // S-1-3-4 is OWNER RIGHTS. An entry for it replaces the READ_CONTROL and WRITE_DAC an owner
    // otherwise has, with which it could rewrite the list.
    std::vector<std::string> expected = {UserSid() + "=" + mask, std::string("S-1-3-4=") + mask};
    // Both sides are sorted, so the order of entries in the list does not matter.
    std::sort(expected.begin(), expected.end());
    const std::vector<std::string> entries = AccessEntries();
    if (entries != expected) {
        problems += "access list:";
        for (const auto& entry : entries)
            problems += " " + entry;
        problems += "\n";
    }

    // The save and the memory check work on.
    const TWinTestFolder folder;
    const auto table = folder / L"表.txt";
    try {
        // The first save creates the file and the second meets an existing one, so both cases run
        // in the private process.
        WriteFileContent(table, "first\r\n");
        WriteFileContent(table, "second\r\n");
        if (ReadBytes(table) != "second\r\n")
            problems += "the save wrote " + ReadBytes(table) + "\n";
    } catch (const EInOutError& error) {
        problems += std::string("the save failed: ") + error.what() + "\n";
    }
    if (AvailableMemory() == 0)
        problems += "no memory headroom\n";
    return problems;
}

[[noreturn]] void ExitWithProblems(const std::string& problems) {
    std::fputs(problems.c_str(), stderr);
    std::fflush(stderr);
    std::exit(problems.empty() ? 0 : 1);
}

struct TEntryCase {
    const char* Name;
    void (*MakePrivate)();
};

void PrintTo(const TEntryCase& c, std::ostream* out) {
    *out << c.Name;
}

class PrivateProcess : public testing::TestWithParam<TEntryCase> {};

TEST_P(PrivateProcess, LetsTheUserOnlySeeWaitForAndEndIt) {
    // The empty pattern matches any stderr output, so the exit code alone decides.
    EXPECT_EXIT(ExitWithProblems(ProblemsAfter(GetParam().MakePrivate)),
                testing::ExitedWithCode(0), "");
}

// The command line calls KeepProcessPrivate; the window program's start-up
// must do the same.
INSTANTIATE_TEST_SUITE_P(EntryPoints, PrivateProcess,
                         testing::Values(TEntryCase{"KeepProcessPrivate", KeepProcessPrivate},
                                         TEntryCase{"PrepareProcess", PrepareProcess}),
                         [](const auto& info) { return std::string(info.param.Name); });

bool UnderWine() {
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

// Each right is asked for alone, since a joint request would fail on one refusal and hide a right
// that was granted.
TEST(WinProcessPrivacyTest, OwnerCannotGiveItselfTheRightsBack) {
    if (UnderWine())
        GTEST_SKIP() << "wine gives an object's owner READ_CONTROL, WRITE_DAC and WRITE_OWNER "
                        "whatever its access list says (no OWNER RIGHTS entries)";
    EXPECT_EXIT(
        {
            KeepProcessPrivate();
            std::string problems;
            for (const DWORD access : {DWORD{WRITE_DAC}, DWORD{WRITE_OWNER}, DWORD{READ_CONTROL}})
                if (CanOpenSelf(access))
                    problems += "may open with " + std::to_string(access) + "\n";
            ExitWithProblems(problems);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace zelbo::test
