#include "tests/platform/posix/PlantedLink.h"
#include "tests/support/ErrorSummary.h"

#include "platform/FileSave.h"
#include "platform/InOutError.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <tuple>

namespace zelbo::test {
namespace {

const std::string kTable = "ab1\r\ncd2";

class LinkInSharedFolder : public testing::TestWithParam<std::tuple<TLinkCase, TLinkPlace>> {
  protected:
    TTestFolder Folder;
};

// The save follows a link the way the kernel's protection against
// planted links does, whatever the machine's own setting, and wherever on the
// path the link sits: the kernel's rule sees only the last name.
TEST_P(LinkInSharedFolder, IsFollowedOnlyAsTheKernelWouldProtectIt) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as two other users";
    const auto& [c, place] = GetParam();
    const TPlantedPath planted = PlantLinkAt(Folder, c, place);

    const int result = RunAsNobody([&] {
        try {
            WriteFileContent(planted.Saved, kTable);
        } catch (const EInOutError& error) {
            return ErrorSummary(error) == "AccessDenied" ? EACCES : 100;
        }
        return 0;
    });

    EXPECT_EQ(result, c.Followed ? 0 : EACCES);
    EXPECT_EQ(std::filesystem::exists(Folder / "victim/new.txt"), c.Followed);
    if (c.Followed) {
        EXPECT_EQ(ReadBytes(Folder / "victim/new.txt"), kTable);
    }
    EXPECT_TRUE(std::filesystem::is_symlink(planted.Link));
}

INSTANTIATE_TEST_SUITE_P(Cases, LinkInSharedFolder,
                         testing::Combine(testing::ValuesIn(kLinkCases),
                                          testing::Values(TLinkPlace::LastName, TLinkPlace::Folder,
                                                          TLinkPlace::FolderInOwnLinksTarget)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).Name) + "_" +
                                    NameOf(std::get<1>(info.param));
                         });

} // namespace
} // namespace zelbo::test
