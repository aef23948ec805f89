#include "tests/delivery/TestFolder.h"
#include "tests/support/ReservedNames.h"

#include "platform/InOutError.h"
#include "platform/SavePath.h"

#include <gtest/gtest.h>

#include <string>

namespace zelbo::test {
namespace {

TEST(SavePathTest, DeviceNamesInEveryFormAreReserved) {
    for (const std::string& name : ReservedNameForms())
        EXPECT_TRUE(IsReservedDeviceName(name)) << name;
}

TEST(SavePathTest, NamesThatOnlyLookLikeDevicesAreNot) {
    for (const std::string& name : kNamesLikeDevices)
        EXPECT_FALSE(IsReservedDeviceName(name)) << name;
    EXPECT_FALSE(IsReservedDeviceName(""));
}

// The path comes out as the UTF-8 named it, whatever the system's code page.
TEST(SavePathTest, JapaneseNamesKeepTheirCharacters) {
    const std::string utf8 = "表/乱数表.txt";
    const std::filesystem::path path = SavePathFromUtf8(utf8);
    EXPECT_TRUE(path.generic_u8string() == std::u8string(u8"表/乱数表.txt"));
    EXPECT_TRUE(path.filename() == std::filesystem::path(std::u8string(u8"乱数表.txt")));
}

#ifdef _WIN32
// Writing to a device name reaches the device, so no file would exist.
TEST(SavePathTest, DeviceNameAnywhereInThePathIsABadName) {
    for (const std::string& name :
         {std::string("NUL"), std::string("C:\\data\\aux.txt"),
          std::string("C:/data/Con/table.txt"), std::string("..\\lpt1 .log")}) {
        const EInOutError error = CaughtInOutError([&] { SavePathFromUtf8(name); });
        EXPECT_EQ(error.Kind(), TErrorKind::BadName) << name;
        EXPECT_EQ(ErrorSummary(error), "BadName") << name;
    }
}

// Bytes of the ANSI code page, as an older dialog gave them, have no UTF-16
// form: the user gets the bad-name text, not the library's.
TEST(SavePathTest, BytesThatAreNoUtf8AreABadName) {
    for (const std::string& name : {std::string("\x95\x5c.txt"), std::string("C:\\\xff\\a.txt"),
                                    std::string("\xe4\xb9\x1b.txt")}) {
        const EInOutError error = CaughtInOutError([&] { SavePathFromUtf8(name); });
        EXPECT_EQ(error.Kind(), TErrorKind::BadName);
        EXPECT_EQ(ErrorSummary(error), "BadName");
    }
}
#else
// Elsewhere those are ordinary names, and any bytes name a file.
TEST(SavePathTest, DeviceNamesAndAnyBytesAreOrdinaryNamesHere) {
    for (const std::string& name :
         {std::string("NUL"), std::string("data/aux.txt"), std::string("\x95\x5c.txt")})
        EXPECT_EQ(SavePathFromUtf8(name).native(), name);
}
#endif

} // namespace
} // namespace zelbo::test
