/*
 * Plants a link in a shared folder, saves a table through it under another user, and checks that
 * the save goes through or is refused as the link's case says.
 */
#include "tests/delivery/PlantedLink.h"
#include "tests/support/PortFakes.h"

#include "delivery/Delivery.h"
#include "delivery/InOutError.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace zelbo::test {
namespace {

const std::string kTable = "ab1\r\ncd2";

class LinkInSharedFolder : public testing::TestWithParam<TLinkCase> {
  protected:
    TTestFolder Folder;
};

// The window's save follows a link the way the kernel's protection against
// planted links does, whatever the machine's own setting.
TEST_P(LinkInSharedFolder, DISABLED_IsFollowedOnlyAsTheKernelWouldProtectIt) {
    // The DISABLED_ prefix already keeps this out of ordinary runs, so it needs both GoogleTest's
    // option for disabled tests and root.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as two other users";
    const TLinkCase& c = GetParam();
    const std::string link = PlantLink(Folder, c);

    // The outcome comes back as one number: 0 for a save with one message, EACCES for a refusal,
    // 100 for another EInOutError and 101 for a wrong count of messages.
    const int result = RunAsNobody([&] {
        TScriptedMessageBox messages;
        TScriptedSaveDialog dialog;
        dialog.Path = link;
        TFakeClipboard clipboard;
        TDeliveryPorts ports{messages, dialog, clipboard};
        try {
            SaveTableToFile(kTable, ports);
        } catch (const EInOutError& error) {
            return error.what() == std::string("ﾌｧｲﾙへのｱｸｾｽが拒否されました") ? EACCES : 100;
        }
        return messages.Shown.size() == 1 ? 0 : 101;
    });

    EXPECT_EQ(result, c.Followed ? 0 : EACCES);
    EXPECT_EQ(std::filesystem::exists(Folder / "victim/new.txt"), c.Followed);
    if (c.Followed) {
        EXPECT_EQ(ReadBytes(Folder / "victim/new.txt"), kTable);
    }
    // Followed or refused, the link itself must remain.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
}

INSTANTIATE_TEST_SUITE_P(Cases, LinkInSharedFolder, testing::ValuesIn(kLinkCases),
                         [](const auto& info) { return info.param.Name; });

} // namespace
} // namespace zelbo::test
