#include "tests/platform/posix/PlantedLink.h"

#include "platform/FileSave.h"
#include "platform/InOutError.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace zelbo::test {
namespace {

const std::string kTable = "ab1\r\ncd2";

class LinkInSharedFolder : public testing::TestWithParam<TLinkCase> {
  protected:
    TTestFolder Folder;
};

// The save follows a link the way the kernel's protection against
// planted links does, whatever the machine's own setting.
TEST_P(LinkInSharedFolder, IsFollowedOnlyAsTheKernelWouldProtectIt) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as two other users";
    const TLinkCase& c = GetParam();
    const std::string link = PlantLink(Folder, c);

    const int result = RunAsNobody([&] {
        try {
            WriteFileContent(link, kTable);
        } catch (const EInOutError& error) {
            return error.what() == std::string("ﾌｧｲﾙへのｱｸｾｽが拒否されました") ? EACCES : 100;
        }
        return 0;
    });

    EXPECT_EQ(result, c.Followed ? 0 : EACCES);
    EXPECT_EQ(std::filesystem::exists(Folder / "victim/new.txt"), c.Followed);
    if (c.Followed) {
        EXPECT_EQ(ReadBytes(Folder / "victim/new.txt"), kTable);
    }
    EXPECT_TRUE(std::filesystem::is_symlink(link));
}

INSTANTIATE_TEST_SUITE_P(Cases, LinkInSharedFolder, testing::ValuesIn(kLinkCases),
                         [](const auto& info) { return info.param.Name; });

} // namespace
} // namespace zelbo::test
