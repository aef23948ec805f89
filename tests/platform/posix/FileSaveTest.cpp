/*
 * Saves real files through TFileSave and compares what the system then shows of them: bytes,
 * names, mode, ACL, attributes, owner and inode. Most tests go through SaveWith; those about a
 * refusal or a kill build the TFileSave themselves to see which step is reached. TSaveOptions
 * picks the named or unnamed temporary file and can swap single system calls for failing ones.
 * Some tests need root and others skip under root, so a single run as one user does not cover them
 * all. Umask, folder modes and mounts are put back before the results are checked.
 */
#include "tests/delivery/TestFolder.h"
#include "tests/platform/posix/ModeWatcher.h"
#include "tests/support/RunAs.h"

#include "platform/FileSave.h"
#include "platform/posix/SaveCalls.h"

#include <gtest/gtest.h>

#include <acl/libacl.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sstream>
#include <string>
#include <sys/acl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace zelbo::test {
namespace {

const std::string kTable = "ab1 c\r\nde2 f\r\ngh3 i";
// The length is given because of the NUL inside; without it the string would end after the first
// 11 bytes.
const std::string kOld("old table\r\n\0\xff\xfe kept\r\n", 22);

// lstat does not follow a link, so a link put in the file's place would show up as a link. On
// failure the test is marked failed and a zeroed status comes back.
struct stat StatusOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status;
}

// Runs one whole save. The size given to the constructor has to be known before the first Write,
// and an error at any step leaves as an exception, so a returned method means that Commit came
// through.
TSaveMethod SaveWith(const std::string& path, const std::string& content,
                     TSaveOptions options = {}) {
    TFileSave save(path, content.size(), options);
    save.Write(content);
    save.Commit();
    return save.Method();
}

// The access or default ACL of path as text; empty when the file system has none.
std::string AclText(const std::string& path, acl_type_t type = ACL_TYPE_ACCESS) {
    acl_t acl = ::acl_get_file(path.c_str(), type);
    if (acl == nullptr)
        return "";
    // Numeric ids keep the text the same on systems that name user 65534 differently.
    char* text = ::acl_to_any_text(acl, nullptr, ',', TEXT_NUMERIC_IDS);
    std::string result = text ? text : "";
    ::acl_free(text);
    ::acl_free(acl);
    return result;
}

// False when the file system takes no ACLs.
bool SetAcl(const std::string& path, const char* text, acl_type_t type = ACL_TYPE_ACCESS) {
    acl_t acl = ::acl_from_text(text);
    // Text that does not parse is a mistake in the test case, so it throws instead of returning
    // false, which callers take as a reason to skip.
    if (acl == nullptr)
        throw std::runtime_error(std::string("bad ACL ") + text);
    const int result = ::acl_set_file(path.c_str(), type, acl);
    // Kept at once, since acl_free may change errno before it is looked at.
    const int error = errno;
    ::acl_free(acl);
    if (result == 0)
        return true;
    // Only this error means that ACLs are not supported here. Others, such as a missing
    // permission, throw, so that they cannot pass as a skipped test.
    if (error == ENOTSUP)
        return false;
    throw std::runtime_error("acl_set_file: " + std::string(std::strerror(error)));
}

// A missing attribute, an empty one and one longer than 256 bytes all read as "". The length comes
// from getxattr because the value has no closing NUL.
std::string Xattr(const std::string& path, const char* name) {
    char value[256];
    const ssize_t length = ::getxattr(path.c_str(), name, value, sizeof value);
    return length < 0 ? "" : std::string(value, static_cast<std::size_t>(length));
}

class FileSaveTest : public testing::Test {
  protected:
    TTestFolder Folder;
};

// --- Nobody else sees the table while it is written ---

struct TPrivacyCase {
    mode_t OldMode;
    mode_t Umask;
    bool Unnamed;
};

void PrintTo(const TPrivacyCase& c, std::ostream* out) {
    *out << std::oct << "old " << c.OldMode << " umask " << c.Umask
         << (c.Unnamed ? " unnamed" : " named");
}

class WhileWriting : public FileSaveTest, public testing::WithParamInterface<TPrivacyCase> {};

// The window in which a wider temporary file could be opened is short, so
// every case saves many times while the watcher looks.
TEST_P(WhileWriting, NoEntryIsMoreOpenThanTheOldFile) {
    constexpr int kSaves = 40;
    const TPrivacyCase& c = GetParam();
    const std::string path = Folder / "table.txt";
    WriteBytes(path, kOld);
    ASSERT_EQ(::chmod(path.c_str(), c.OldMode), 0);
    // The umask belongs to the whole process, so it is put back before any check. The old file got
    // its mode by chmod, which the umask does not touch.
    const mode_t savedUmask = ::umask(c.Umask);
    TModeWatcher watcher(Folder / "");
    // The save's number ends the content, so the check after the loop can tell that the last save,
    // number 39, is the one that stayed.
    for (int save = 0; save < kSaves; ++save)
        SaveWith(path, kTable + std::to_string(save), {.UnnamedTemporary = c.Unnamed});
    watcher.Stop();
    ::umask(savedUmask);

    // With an old mode of 0640, a file seen at 0644 fails: 0644 & 077 is 044, and taking away what
    // 0640 allows leaves 04, reading by others. A file seen at 0600 leaves 0. The minimum count
    // matters because the loop would pass on an empty list.
    const std::vector<mode_t> seen = watcher.Modes();
    EXPECT_GE(seen.size(), static_cast<std::size_t>(kSaves)) << "the watcher saw too little";
    // The owner's own bits do not matter; group and others must get nothing the old file denied.
    for (const mode_t mode : seen)
        EXPECT_EQ(mode & 077 & ~c.OldMode, 0u) << std::oct << "seen " << mode;
    EXPECT_EQ(StatusOf(path).st_mode & 07777, c.OldMode);
    EXPECT_EQ(ReadBytes(path), kTable + std::to_string(kSaves - 1));
    EXPECT_EQ(Folder.Names(), std::vector<std::string>{"table.txt"});
}

// Two modes, two umasks and two kinds of temporary file give eight cases. Umask 0 is the hard one:
// it takes nothing away from a file created too open.
std::vector<TPrivacyCase> PrivacyCases() {
    std::vector<TPrivacyCase> cases;
    for (const mode_t old : {0600, 0640})
        for (const mode_t mask : {022, 0})
            for (const bool unnamed : {true, false})
                cases.push_back({old, mask, unnamed});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Modes, WhileWriting, testing::ValuesIn(PrivacyCases()),
                         [](const auto& info) {
                             // Test names have to be unique and may hold no spaces, so the numbers
                             // are joined with words: 0640, 022 and true give
                             // Old640Umask22Unnamed.
                             std::ostringstream name;
                             name << std::oct << "Old" << info.param.OldMode << "Umask"
                                  << info.param.Umask << (info.param.Unnamed ? "Unnamed" : "Named");
                             return name.str();
                         });

// --- A new file is made like any other new file in its folder ---

class NewFile : public FileSaveTest, public testing::WithParamInterface<bool> {};

// A file made by a plain open in the same folder is the measure. The default ACL overrides the
// umask: 0666 cut by its entries gives 0664, while umask 027 alone would give 0640. A save that
// worked out the mode from the umask would therefore differ from the reference.
TEST_P(NewFile, GetsTheUmaskAndTheFoldersDefaultAcl) {
    if (!SetAcl(Folder / "", "u::rwx,u:65534:rw-,g::r-x,m::rwx,o::r-x", ACL_TYPE_DEFAULT))
        GTEST_SKIP() << "the test folder's file system has no ACLs";
    const mode_t savedUmask = ::umask(027);
    const int reference = ::open((Folder / "reference").c_str(), O_WRONLY | O_CREAT, 0666);
    SaveWith(Folder / "table.txt", kTable, {.UnnamedTemporary = GetParam()});
    ::umask(savedUmask);
    // Checked only now, because an ASSERT leaves the function and would have kept the changed
    // umask for later tests.
    ASSERT_GE(reference, 0);
    ::close(reference);

    EXPECT_EQ(StatusOf(Folder / "table.txt").st_mode & 07777,
              StatusOf(Folder / "reference").st_mode & 07777);
    // Shows that the folder's entry did arrive; the comparison below would also hold for two files
    // without any ACL text.
    EXPECT_NE(AclText(Folder / "table.txt").find("user:65534:rw-"), std::string::npos);
    EXPECT_EQ(AclText(Folder / "table.txt"), AclText(Folder / "reference"));
    EXPECT_EQ(ReadBytes(Folder / "table.txt"), kTable);
}

INSTANTIATE_TEST_SUITE_P(Temporaries, NewFile, testing::Bool(),
                         [](const auto& info) { return info.param ? "Unnamed" : "Named"; });

// --- A replaced file keeps its ACL and extended attributes ---

struct TAclCase {
    const char* Name;
    mode_t OldMode;
    const char* OldAcl;    // nullptr: none beyond the mode
    const char* FolderAcl; // default ACL of the folder; nullptr: none
    const char* Xattr;     // a user.* attribute's value; nullptr: none
};

void PrintTo(const TAclCase& c, std::ostream* out) {
    *out << c.Name;
}

class ReplacedFileAccess : public FileSaveTest, public testing::WithParamInterface<TAclCase> {};

TEST_P(ReplacedFileAccess, StaysExactlyAsTheOldFileHadIt) {
    const TAclCase& c = GetParam();
    const std::string path = Folder / "table.txt";
    WriteBytes(path, kOld);
    // The mode has to come before the ACL: on a file that has an ACL, chmod changes the mask
    // entry.
    ASSERT_EQ(::chmod(path.c_str(), c.OldMode), 0);
    // The folder's default ACL is set after the old file was made, so that file does not inherit
    // it. Only files created later, such as the save's temporary one, are subject to it.
    if ((c.FolderAcl && !SetAcl(Folder / "", c.FolderAcl, ACL_TYPE_DEFAULT)) ||
        (c.OldAcl && !SetAcl(path, c.OldAcl)))
        GTEST_SKIP() << "the test folder's file system has no ACLs";
    if (c.Xattr && ::setxattr(path.c_str(), "user.zelbo", c.Xattr, std::strlen(c.Xattr), 0) != 0)
        GTEST_SKIP() << "no user extended attributes: " << std::strerror(errno);
    // Read back from the file instead of taken from the case, since the system gives the entries
    // in its own long form and also has text for a file with only a mode.
    const std::string acl = AclText(path);
    const mode_t mode = StatusOf(path).st_mode & 07777;

    // The second round replaces the file that the first one made, so the access has to survive two
    // saves in a row.
    for (const bool unnamed : {true, false}) {
        SaveWith(path, kTable, {.UnnamedTemporary = unnamed});
        EXPECT_EQ(AclText(path), acl) << (unnamed ? "unnamed" : "named");
        EXPECT_EQ(StatusOf(path).st_mode & 07777, mode);
        EXPECT_EQ(Xattr(path, "user.zelbo"), c.Xattr ? c.Xattr : "");
    }
    EXPECT_EQ(ReadBytes(path), kTable);
}

// The FolderDefault cases are those where simply creating a file gives too much: the old file is
// 0600, or denies user 65534, while a new file in the folder would inherit rw- for that user.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplacedFileAccess,
    testing::Values(
        TAclCase{"NamedUserEntry", 0640, "u::rw-,u:65534:r--,g::---,m::r--,o::---", nullptr,
                 nullptr},
        // The group bits are the mask; the owning group itself may only read.
        TAclCase{"GroupBelowTheMask", 0660, "u::rw-,g::r--,m::rw-,o::---", nullptr, nullptr},
        TAclCase{"ExplicitDeny", 0644, "u::rw-,u:65534:---,g::r--,m::r--,o::r--", nullptr, nullptr},
        TAclCase{"FolderDefaultGrants", 0600, nullptr, "u::rwx,u:65534:rw-,g::---,m::rw-,o::---",
                 nullptr},
        TAclCase{"FolderDefaultGrantsOldDenies", 0644, "u::rw-,u:65534:---,g::r--,m::r--,o::r--",
                 "u::rwx,u:65534:rw-,g::r--,m::rw-,o::r--", nullptr},
        TAclCase{"UserXattr", 0600, nullptr, nullptr, "kept value"}),
    [](const auto& info) { return info.param.Name; });

// --- Files a new file could not stand in for are rewritten in place ---

TEST_F(FileSaveTest, EveryNameOfAHardLinkedFileShowsTheNewTable) {
    WriteBytes(Folder / "table.txt", kOld);
    ASSERT_EQ(::link((Folder / "table.txt").c_str(), (Folder / "other.txt").c_str()), 0);
    // Replacing table.txt would give that name a new inode and leave other.txt with the old table.
    // The new bytes under both names, on the inode from before, show that the file itself was
    // rewritten.
    const ino_t inode = StatusOf(Folder / "table.txt").st_ino;

    EXPECT_EQ(SaveWith(Folder / "table.txt", kTable), TSaveMethod::InPlace);

    EXPECT_EQ(ReadBytes(Folder / "table.txt"), kTable);
    EXPECT_EQ(ReadBytes(Folder / "other.txt"), kTable);
    EXPECT_EQ(StatusOf(Folder / "other.txt").st_ino, inode);
    EXPECT_EQ(Folder.Names(), (std::vector<std::string>{"other.txt", "table.txt"}));
}

TEST_F(FileSaveTest, WritableFileInAFolderTheUserMayNotWrite) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write any folder";
    const std::string path = Folder / "sub/table.txt";
    std::filesystem::create_directory(Folder / "sub");
    WriteBytes(path, kOld);
    // Without write permission on the folder no temporary file can be created there and no name
    // replaced, but the file itself can still be opened for writing.
    ASSERT_EQ(::chmod((Folder / "sub").c_str(), 0555), 0);

    const TSaveMethod method = SaveWith(path, kTable);
    // Write permission is needed again to delete what the folder holds, so it returns before the
    // checks.
    ASSERT_EQ(::chmod((Folder / "sub").c_str(), 0755), 0);

    EXPECT_EQ(method, TSaveMethod::InPlace);
    EXPECT_EQ(ReadBytes(path), kTable);
    EXPECT_EQ(Folder.Names("sub"), std::vector<std::string>{"table.txt"});
}

TEST_F(FileSaveTest, FolderTheUserMayWriteButNotReadTakesTheFile) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may read any folder";
    std::filesystem::create_directory(Folder / "box");
    WriteBytes(Folder / "box/old.txt", kOld);
    // The owner's bits of a drop box as others see it: write and search only.
    ASSERT_EQ(::chmod((Folder / "box").c_str(), 0333), 0);

    const TSaveMethod replaced = SaveWith(Folder / "box/old.txt", kTable);
    const TSaveMethod created = SaveWith(Folder / "box/new.txt", kTable);
    // Listing a folder needs its read bit, so the mode is restored before Names looks into it.
    ASSERT_EQ(::chmod((Folder / "box").c_str(), 0755), 0);

    EXPECT_EQ(replaced, TSaveMethod::Replace);
    EXPECT_EQ(created, TSaveMethod::Replace);
    EXPECT_EQ(ReadBytes(Folder / "box/old.txt"), kTable);
    EXPECT_EQ(ReadBytes(Folder / "box/new.txt"), kTable);
    EXPECT_EQ(Folder.Names("box"), (std::vector<std::string>{"new.txt", "old.txt"}));
}

// Mounts in a namespace of this process's own, so nothing outlives the test.
// Returns why the test cannot mount here, or nothing when it can.
std::string WhyNoOwnMountNamespace() {
    if (::geteuid() != 0)
        return "mounting needs root";
    // The process stays in the new namespace afterwards; a second test that calls this gets a
    // further one.
    if (::unshare(CLONE_NEWNS) != 0)
        return std::string("no mount namespace of its own: ") + std::strerror(errno);
    // Shared, the mounts would show in the namespace the test came from too.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("\"/\" cannot be made private (in a chroot it is no mount point): ") +
               std::strerror(errno);
    return {};
}

TEST_F(FileSaveTest, FileBindMountedOverThePathIsWrittenInPlace) {
    if (const std::string why = WhyNoOwnMountNamespace(); !why.empty())
        GTEST_SKIP() << "a bind mount: " << why;
    WriteBytes(Folder / "source.txt", kOld);
    WriteBytes(Folder / "table.txt", "covered");
    // A rename onto a mount point fails with EBUSY, so the save has to write through the mount
    // into source.txt.
    ASSERT_EQ(::mount((Folder / "source.txt").c_str(), (Folder / "table.txt").c_str(), nullptr,
                      MS_BIND, nullptr),
              0)
        << std::strerror(errno);

    const TSaveMethod method = SaveWith(Folder / "table.txt", kTable);
    // Read while the mount is in place, because after the umount the path shows the covered file
    // again. That file must still say "covered".
    const std::string seen = ReadBytes(Folder / "table.txt");
    ASSERT_EQ(::umount((Folder / "table.txt").c_str()), 0);

    EXPECT_EQ(method, TSaveMethod::InPlace);
    EXPECT_EQ(seen, kTable);
    EXPECT_EQ(ReadBytes(Folder / "source.txt"), kTable);
    EXPECT_EQ(ReadBytes(Folder / "table.txt"), "covered");
}

TEST_F(FileSaveTest, TableLargerThanTheRoomLeftIsRefusedBeforeAnyChange) {
    if (const std::string why = WhyNoOwnMountNamespace(); !why.empty())
        GTEST_SKIP() << "a small tmpfs: " << why;
    // The tmpfs lies over the test folder and holds 256 KiB, a quarter of the 1 MiB table below.
    // The files are written after the mount so that they lie on it.
    ASSERT_EQ(::mount("tmpfs", (Folder / "").c_str(), "tmpfs", 0, "size=256k"), 0)
        << std::strerror(errno);
    WriteBytes(Folder / "plain.txt", kOld);
    WriteBytes(Folder / "linked.txt", kOld);
    ASSERT_EQ(::link((Folder / "linked.txt").c_str(), (Folder / "other.txt").c_str()), 0);
    const auto names = Folder.Names();

    const std::string big(1024 * 1024, 'x');
    int writeCalls = 0;
    // One name for each way of saving: plain.txt would be replaced, while linked.txt has a second
    // name and would be rewritten in place.
    for (const char* name : {"plain.txt", "linked.txt"}) {
        SCOPED_TRACE(name);
        const EInOutError error = CaughtInOutError([&] {
            TFileSave save(Folder / name, big.size());
            // Reached only if the constructor accepts the size, so a count of 0 shows that the
            // refusal came from there, before any Write.
            ++writeCalls;
            save.Write(big);
        });
        EXPECT_EQ(error.NativeCode(), ENOSPC);
        EXPECT_EQ(ErrorSummary(error), "DiskFull");
    }
    // Collected before the umount, which drops the tmpfs with all its files.
    const std::vector<std::string> kept = {ReadBytes(Folder / "plain.txt"),
                                           ReadBytes(Folder / "other.txt")};
    const auto namesAfter = Folder.Names();
    ASSERT_EQ(::umount((Folder / "").c_str()), 0);

    EXPECT_EQ(writeCalls, 0);
    EXPECT_EQ(kept, (std::vector<std::string>{kOld, kOld}));
    EXPECT_EQ(namesAfter, names);
}

// --- A save killed half-way ---

class KilledSave : public FileSaveTest, public testing::WithParamInterface<bool> {};

// Writes a little, then the process dies as under SIGKILL.
ssize_t WriteSomeThenDie(int fd, const void* buffer, std::size_t count) {
    ::write(fd, buffer, count < 5 ? count : 5);
    ::kill(::getpid(), SIGKILL);
    // SIGKILL cannot be caught, so neither a destructor nor a handler gets to tidy up after the
    // five bytes written.
    return -1;
}

TEST_P(KilledSave, LeavesTheOldFileAndNoTableWhereUnnamed) {
    const bool unnamed = GetParam();
    const std::string path = Folder / "table.txt";
    WriteBytes(path, kOld);
    // The save runs in a child so that the kill hits only that process and the test lives on to
    // look at the folder.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child must not return into the test runner, so exceptions are swallowed and it ends with
    // _exit. A save that fails early or finishes thus exits normally, and the WIFSIGNALED check in
    // the parent reports it.
    if (child == 0) {
        try {
            const TSaveCalls calls{.Write = WriteSomeThenDie};
            TFileSave save(path, kTable.size(), {.UnnamedTemporary = unnamed, .Calls = &calls});
            save.Write(kTable);
        } catch (...) {
        }
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    EXPECT_EQ(ReadBytes(path), kOld);
    const auto names = Folder.Names();
    // A file without a name is freed by the system once the dead process's descriptor closes, so
    // nothing is left to list.
    if (unnamed) {
        EXPECT_EQ(names, std::vector<std::string>{"table.txt"});
        return;
    }
    // The named fallback leaves its file behind, as the README says, private to the owner.
    ASSERT_EQ(names.size(), 2u);
    // A dot sorts before the t of table.txt, so the file left behind is the first name.
    EXPECT_TRUE(names[0].starts_with(".zelbo-")) << names[0];
    EXPECT_EQ(StatusOf(Folder / names[0]).st_mode & 077, 0u);
}

INSTANTIATE_TEST_SUITE_P(Temporaries, KilledSave, testing::Bool(),
                         [](const auto& info) { return info.param ? "Unnamed" : "Named"; });

// --- Another user's file ---

struct TOtherOwnerCase {
    const char* Name;
    mode_t Mode;
    int ErrorNumber; // 0: saved
    std::string Expected;
};

void PrintTo(const TOtherOwnerCase& c, std::ostream* out) {
    *out << c.Name;
}

class RootsFile : public FileSaveTest, public testing::WithParamInterface<TOtherOwnerCase> {};

// The folder lets anyone swap the file for a new one, but the new file would belong to the user
// who saves and would bypass the old mode. So 0644 must end in EACCES with the old bytes kept, and
// 0666 must be saved with root still the owner.
TEST_P(RootsFile, InAFolderAnyoneMayWriteKeepsItsOwner) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to own the file and a second user to save";
    const TOtherOwnerCase& c = GetParam();
    ASSERT_EQ(::chmod((Folder / "").c_str(), 0777), 0);
    const std::string path = Folder / "table.txt";
    WriteBytes(path, kOld);
    ASSERT_EQ(::chmod(path.c_str(), c.Mode), 0);

    const int result = RunAsNobody([&] {
        try {
            WriteFileContent(path, kTable);
            return 0;
        } catch (const EInOutError& error) {
            // The error goes back as a number, with 0 kept for a finished save, so that one result
            // tells both outcomes.
            return error.NativeCode();
        }
    });

    EXPECT_EQ(result, c.ErrorNumber);
    EXPECT_EQ(ReadBytes(path), c.Expected);
    EXPECT_EQ(StatusOf(path).st_uid, 0u);
    EXPECT_EQ(StatusOf(path).st_mode & 07777, c.Mode);
    EXPECT_EQ(Folder.Names(), std::vector<std::string>{"table.txt"});
}

INSTANTIATE_TEST_SUITE_P(Cases, RootsFile,
                         testing::Values(TOtherOwnerCase{"ReadOnlyForOthers", 0644, EACCES, kOld},
                                         TOtherOwnerCase{"WritableByOthers", 0666, 0, kTable}),
                         [](const auto& info) { return info.param.Name; });

// --- Flushing ---

int gFailingSyncs = 0;
// Fails with EIO for one kind of descriptor, folders if FailFolder is true and anything else if it
// is false, and passes the other kind to the real fsync. The count is global because a plain
// function has no state of its own.
template <bool FailFolder> int SyncFailing(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode) == FailFolder) {
        ++gFailingSyncs;
        errno = EIO;
        return -1;
    }
    return ::fsync(fd);
}

struct TSyncCase {
    const char* Name;
    TSyncCall Sync;
    bool Saved;
};

void PrintTo(const TSyncCase& c, std::ostream* out) {
    *out << c.Name;
}

class SyncFailure : public FileSaveTest, public testing::WithParamInterface<TSyncCase> {};

// The file is flushed before it takes the old name, so a failure there still leaves the old table.
// The folder is flushed after the rename, when the new table is already in place, so a failure
// there must not report the save as failed.
TEST_P(SyncFailure, OnlyTheFilesOwnFlushDecidesTheSave) {
    const TSyncCase& c = GetParam();
    const std::string path = Folder / "table.txt";
    WriteBytes(path, kOld);
    // The counter outlives each case, so it starts again from 0 here.
    gFailingSyncs = 0;
    const TSaveCalls calls{.Sync = c.Sync};

    if (c.Saved) {
        SaveWith(path, kTable, {.Calls = &calls});
    } else {
        const EInOutError error =
            CaughtInOutError([&] { SaveWith(path, kTable, {.Calls = &calls}); });
        EXPECT_EQ(ErrorSummary(error), "Other 1005");
    }

    // Exactly one: it proves that the faulty call was reached, and that the save did not try the
    // failed flush again.
    EXPECT_EQ(gFailingSyncs, 1);
    EXPECT_EQ(ReadBytes(path), c.Saved ? kTable : kOld);
    EXPECT_EQ(Folder.Names(), std::vector<std::string>{"table.txt"});
}

INSTANTIATE_TEST_SUITE_P(Cases, SyncFailure,
                         testing::Values(TSyncCase{"File", SyncFailing<false>, false},
                                         TSyncCase{"FolderAfterTheRename", SyncFailing<true>,
                                                   true}),
                         [](const auto& info) { return info.param.Name; });

} // namespace
} // namespace zelbo::test
