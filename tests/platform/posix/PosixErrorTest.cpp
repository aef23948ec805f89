/*
 * Checks how error numbers turn into EInOutError: the summary text, and the number, operation and
 * path the error keeps. InOutErrorOf is tested with the number as the deciding input,
 * InOutErrorFor with a path whose state on disk can change the meaning of ENOENT. A sweep over
 * many numbers makes sure that the shown numbers of unclassified errors stay apart from those of
 * the known kinds.
 */
#include "tests/delivery/TestFolder.h"

#include "platform/posix/PosixError.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace zelbo::test {
namespace {

struct TKindCase {
    int ErrorNumber;
    std::string Summary;
};

void PrintTo(const TKindCase& c, std::ostream* out) {
    *out << "errno " << c.ErrorNumber;
}

class ErrorKind : public testing::TestWithParam<TKindCase> {};

TEST_P(ErrorKind, FollowsTheMeaningOfTheError) {
    const EInOutError error = InOutErrorOf(GetParam().ErrorNumber, TInOutOperation::Write, "/a/b");
    EXPECT_EQ(ErrorSummary(error), GetParam().Summary);
    EXPECT_EQ(error.NativeCode(), GetParam().ErrorNumber);
    EXPECT_EQ(error.Operation(), TInOutOperation::Write);
    EXPECT_EQ(error.Path(), "/a/b");
}

// Errors without a kind show their number plus 1000: ESRCH is 3 and shows 1003, and 4242, which
// has no name, shows 5242. ETOOMANYREFS (109) and EHOSTDOWN (112) are here because their bare
// numbers are on the taken list of the sweep below.
INSTANTIATE_TEST_SUITE_P(
    Mapping, ErrorKind,
    testing::Values(TKindCase{ENOENT, "NotFound"}, TKindCase{ENAMETOOLONG, "BadName"},
                    TKindCase{EINVAL, "BadName"}, TKindCase{ENOTDIR, "BadName"},
                    TKindCase{EILSEQ, "BadName"}, TKindCase{ELOOP, "BadName"},
                    TKindCase{EMFILE, "TooManyOpen"}, TKindCase{ENFILE, "TooManyOpen"},
                    TKindCase{EACCES, "AccessDenied"}, TKindCase{EPERM, "AccessDenied"},
                    TKindCase{EROFS, "AccessDenied"}, TKindCase{EISDIR, "AccessDenied"},
                    TKindCase{ETXTBSY, "Locked"}, TKindCase{EBUSY, "Locked"},
                    TKindCase{EWOULDBLOCK, "Locked"}, TKindCase{ENOSPC, "DiskFull"},
                    TKindCase{EDQUOT, "DiskFull"}, TKindCase{EPIPE, "BrokenPipe"},
                    TKindCase{ETIMEDOUT, "Stalled"},
                    // Numbers of their own: EIO is 5, the number of access denied.
                    TKindCase{EIO, "Other 1005"}, TKindCase{ESRCH, "Other 1003"},
                    TKindCase{EINTR, "Other 1004"}, TKindCase{ETOOMANYREFS, "Other 1109"},
                    TKindCase{EHOSTDOWN, "Other 1112"}, TKindCase{EFBIG, "Other 1027"},
                    TKindCase{4242, "Other 5242"}),
    [](const auto& info) {
        // Returns null for a number without a name, so 4242 becomes "Errno4242". Test names must
        // be unique, so each number may appear only once above; EWOULDBLOCK is the same number as
        // EAGAIN on Linux.
        const char* name = ::strerrorname_np(info.param.ErrorNumber);
        return name ? std::string(name) : "Errno" + std::to_string(info.param.ErrorNumber);
    });

// Every error number of kind Other shows a number no kind's text uses, so no
// two failures read alike.
TEST(ErrorKindTest, NoOtherCodeShowsAKindsNumber) {
    // Runs past the named errors, so that numbers unknown to the system are covered too.
    for (int code = 0; code < 4096; ++code) {
        if (ErrorKindOf(code) == TErrorKind::Other) {
            for (const int taken : {2, 3, 4, 5, 32, 109, 110, 112})
                EXPECT_NE(ShownErrorNumber(code), taken) << code;
        }
    }
}

struct TPathCase {
    const char* Name;
    std::string Path; // below the test folder, which holds a file "plain"
    // Handed to InOutErrorFor as it is; no file is opened, so it need not be what the system would
    // report for Path.
    int ErrorNumber;
    std::string Summary;
};

void PrintTo(const TPathCase& c, std::ostream* out) {
    *out << c.Name;
}

class ErrorForPath : public testing::TestWithParam<TPathCase> {};

TEST_P(ErrorForPath, TellsAMissingFileFromAMissingFolder) {
    TTestFolder folder;
    // A regular file where "plain/absent.txt" needs a folder.
    WriteBytes(folder / "plain", "x");

    const EInOutError error =
        InOutErrorFor(GetParam().ErrorNumber, TInOutOperation::Open, folder / GetParam().Path);

    EXPECT_EQ(error.NativeCode(), GetParam().ErrorNumber);
    EXPECT_EQ(ErrorSummary(error), GetParam().Summary);
}

// With ENOENT the parent folder decides: if it exists, the file is what is missing (NotFound); if
// it is absent or is a file, the path itself is at fault (BadName). EACCES with the same missing
// folder stays AccessDenied.
INSTANTIATE_TEST_SUITE_P(
    Cases, ErrorForPath,
    testing::Values(TPathCase{"FileMissing", "absent.txt", ENOENT, "NotFound"},
                    TPathCase{"FolderMissing", "missing/absent.txt", ENOENT, "BadName"},
                    TPathCase{"FolderIsAFile", "plain/absent.txt", ENOENT, "BadName"},
                    TPathCase{"OtherErrorsIgnoreThePath", "missing/absent.txt", EACCES,
                              "AccessDenied"}),
    [](const auto& info) { return info.param.Name; });

} // namespace
} // namespace zelbo::test
