#include "tests/delivery/TestFolder.h"

#include "platform/posix/PosixError.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <set>

namespace zelbo::test {
namespace {

struct TTextCase {
    int ErrorNumber;
    std::string Text;
};

void PrintTo(const TTextCase& c, std::ostream* out) {
    *out << "errno " << c.ErrorNumber;
}

class ErrorText : public testing::TestWithParam<TTextCase> {};

TEST_P(ErrorText, FollowsTheMeaningOfTheError) {
    const EInOutError error = InOutErrorOf(GetParam().ErrorNumber);
    EXPECT_EQ(error.what(), GetParam().Text);
    EXPECT_EQ(error.NativeCode(), GetParam().ErrorNumber);
}

INSTANTIATE_TEST_SUITE_P(
    Mapping, ErrorText,
    testing::Values(TTextCase{ENOENT, "ﾌｧｲﾙが見つかりません"},
                    TTextCase{ENAMETOOLONG, "不正なﾌｧｲﾙ名です"},
                    TTextCase{EINVAL, "不正なﾌｧｲﾙ名です"}, TTextCase{ENOTDIR, "不正なﾌｧｲﾙ名です"},
                    TTextCase{EILSEQ, "不正なﾌｧｲﾙ名です"}, TTextCase{ELOOP, "不正なﾌｧｲﾙ名です"},
                    TTextCase{EMFILE, "ｵｰﾌﾟﾝしたﾌｧｲﾙが多すぎます"},
                    TTextCase{ENFILE, "ｵｰﾌﾟﾝしたﾌｧｲﾙが多すぎます"},
                    TTextCase{EACCES, "ﾌｧｲﾙへのｱｸｾｽが拒否されました"},
                    TTextCase{EPERM, "ﾌｧｲﾙへのｱｸｾｽが拒否されました"},
                    TTextCase{EROFS, "ﾌｧｲﾙへのｱｸｾｽが拒否されました"},
                    TTextCase{EISDIR, "ﾌｧｲﾙへのｱｸｾｽが拒否されました"},
                    TTextCase{ETXTBSY, "I/O ｴﾗｰ (32)"}, TTextCase{EBUSY, "I/O ｴﾗｰ (32)"},
                    TTextCase{EWOULDBLOCK, "I/O ｴﾗｰ (32)"}, TTextCase{ENOSPC, "I/O ｴﾗｰ (112)"},
                    TTextCase{EDQUOT, "I/O ｴﾗｰ (112)"}, TTextCase{EPIPE, "I/O ｴﾗｰ (109)"},
                    TTextCase{ETIMEDOUT, "I/O ｴﾗｰ (110)"},
                    // Numbers of their own: EIO is 5, the number of access denied.
                    TTextCase{EIO, "I/O ｴﾗｰ (1005)"},
                    TTextCase{ESRCH, "I/O ｴﾗｰ (1003)"}, TTextCase{EINTR, "I/O ｴﾗｰ (1004)"},
                    TTextCase{ETOOMANYREFS, "I/O ｴﾗｰ (1109)"},
                    TTextCase{EHOSTDOWN, "I/O ｴﾗｰ (1112)"}, TTextCase{EFBIG, "I/O ｴﾗｰ (1027)"},
                    TTextCase{4242, "I/O ｴﾗｰ (5242)"}),
    [](const auto& info) {
        const char* name = ::strerrorname_np(info.param.ErrorNumber);
        return name ? std::string(name) : "Errno" + std::to_string(info.param.ErrorNumber);
    });

// Every error number's text is either its kind's own or a number no kind
// uses, so no two failures read alike.
TEST(ErrorTextTest, NoOtherCodeReadsAsAKindsText) {
    const std::set<std::string> kindTexts = {
        InOutErrorText(TErrorKind::NotFound, 0),    InOutErrorText(TErrorKind::BadName, 0),
        InOutErrorText(TErrorKind::TooManyOpen, 0), InOutErrorText(TErrorKind::AccessDenied, 0),
        InOutErrorText(TErrorKind::Locked, 0),      InOutErrorText(TErrorKind::DiskFull, 0),
        InOutErrorText(TErrorKind::BrokenPipe, 0),  InOutErrorText(TErrorKind::Stalled, 0),
        InOutErrorText(TErrorKind::NoReader, 0),
    };
    for (int code = 0; code < 4096; ++code) {
        const EInOutError error = InOutErrorOf(code);
        if (error.Kind() == TErrorKind::Other) {
            EXPECT_FALSE(kindTexts.contains(error.what())) << code;
            for (const int taken : {2, 3, 4, 5, 32, 109, 110, 112})
                EXPECT_NE(ShownErrorNumber(code), taken) << code;
        }
    }
}

struct TPathCase {
    const char* Name;
    std::string Path; // below the test folder, which holds a file "plain"
    int ErrorNumber;
    std::string Text;
};

void PrintTo(const TPathCase& c, std::ostream* out) {
    *out << c.Name;
}

class ErrorForPath : public testing::TestWithParam<TPathCase> {};

TEST_P(ErrorForPath, TellsAMissingFileFromAMissingFolder) {
    TTestFolder folder;
    WriteBytes(folder / "plain", "x");

    const EInOutError error = InOutErrorFor(GetParam().ErrorNumber, folder / GetParam().Path);

    EXPECT_EQ(error.NativeCode(), GetParam().ErrorNumber);
    EXPECT_EQ(error.what(), GetParam().Text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ErrorForPath,
    testing::Values(TPathCase{"FileMissing", "absent.txt", ENOENT, "ﾌｧｲﾙが見つかりません"},
                    TPathCase{"FolderMissing", "missing/absent.txt", ENOENT, "不正なﾌｧｲﾙ名です"},
                    TPathCase{"FolderIsAFile", "plain/absent.txt", ENOENT, "不正なﾌｧｲﾙ名です"},
                    TPathCase{"OtherErrorsIgnoreThePath", "missing/absent.txt", EACCES,
                              "ﾌｧｲﾙへのｱｸｾｽが拒否されました"}),
    [](const auto& info) { return info.param.Name; });

} // namespace
} // namespace zelbo::test
