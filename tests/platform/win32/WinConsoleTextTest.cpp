// Text for a Windows console: characters through WriteConsoleW, recorded here
// by a stand-in for it, whatever pieces the UTF-8 arrives in.
#include "platform/InOutError.h"
#include "platform/win32/ConsoleText.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace zelbo::test {
namespace {

// What the stand-in console was given, one entry per call.
std::vector<std::u16string> Calls;
// At most this many characters per call; 0 refuses with kRefusal.
DWORD Room = 1u << 20;
constexpr DWORD kRefusal = ERROR_INVALID_HANDLE;

BOOL WINAPI RecordConsole(HANDLE, const VOID* text, DWORD count, LPDWORD written, LPVOID) {
    if (Room == 0) {
        SetLastError(kRefusal);
        return FALSE;
    }
    const DWORD taken = std::min(count, Room);
    Calls.emplace_back(static_cast<const char16_t*>(text), taken);
    *written = taken;
    return TRUE;
}

std::u16string Shown() {
    std::u16string all;
    for (const std::u16string& call : Calls)
        all += call;
    return all;
}

class WinConsoleTextTest : public testing::Test {
  protected:
    WinConsoleTextTest() {
        Calls.clear();
        Room = 1u << 20;
    }
};

// A character cut between two writes shows whole with the second, never as
// two broken halves, wherever the cut falls.
TEST_F(WinConsoleTextTest, CharacterSplitBetweenWritesShowsWhole) {
    const std::string message = "zelbo-cli: ﾌｧｲﾙ表😀\r\n";
    for (std::size_t cut = 0; cut <= message.size(); ++cut) {
        Calls.clear();
        TConsoleText console(nullptr, RecordConsole);
        console.Write(std::string_view(message).substr(0, cut));
        console.Write(std::string_view(message).substr(cut));
        EXPECT_EQ(Shown(), u"zelbo-cli: ﾌｧｲﾙ表😀\r\n") << "cut after byte " << cut;
        for (const std::u16string& call : Calls)
            EXPECT_FALSE(call.empty() || call.find(u'\uFFFD') != std::u16string::npos)
                << "cut after byte " << cut;
    }
}

TEST_F(WinConsoleTextTest, InvalidBytesShowAsReplacementCharacters) {
    TConsoleText console(nullptr, RecordConsole);
    console.Write("a\xFF" "b\xE8\xA1");
    EXPECT_EQ(Shown(), u"a\uFFFDb");
    console.Finish();
    EXPECT_EQ(Shown(), u"a\uFFFDb\uFFFD") << "the unfinished character at the end";
}

// A console that takes fewer characters than offered gets the rest next,
// and a surrogate pair is never cut between two calls.
TEST_F(WinConsoleTextTest, ShortWritesAreContinuedAndKeepPairsTogether) {
    std::string text;
    std::u16string expected;
    for (int i = 0; i < 5000; ++i) {
        text += "表😀";
        expected += u"表😀";
    }
    for (const DWORD room : {DWORD{3}, DWORD{8191}, DWORD{1u << 20}}) {
        Calls.clear();
        Room = room;
        TConsoleText(nullptr, RecordConsole).Write(text);
        EXPECT_TRUE(Shown() == expected) << room;
        for (const std::u16string& call : Calls) {
            EXPECT_FALSE(call.back() >= 0xD800 && call.back() <= 0xDBFF) << room;
            EXPECT_FALSE(call.front() >= 0xDC00 && call.front() <= 0xDFFF) << room;
        }
    }
}

TEST_F(WinConsoleTextTest, RefusalIsAnInOutErrorWithItsCode) {
    Room = 0;
    TConsoleText console(nullptr, RecordConsole);
    try {
        console.Write("表");
        ADD_FAILURE() << "no EInOutError thrown";
    } catch (const EInOutError& error) {
        EXPECT_EQ(error.NativeCode(), static_cast<int>(kRefusal));
    }
    Room = 1u << 20;
    console.Write("x");
    EXPECT_EQ(Shown(), u"x") << "a refused text is not written again later";
}

TEST_F(WinConsoleTextTest, OutputStreamShowsTheTextAndThrowsOnRefusal) {
    const auto output = OpenConsoleOutput(nullptr, RecordConsole);
    output->Write("使い方: \xE8");
    output->Write("\xA1\xA8\n");
    EXPECT_EQ(Shown(), u"使い方: 表\n");
    Room = 0;
    EXPECT_THROW(output->Write("x"), EInOutError);
}

// The message stream: every << and every single byte arrive, a flush in the
// middle of a character splits nothing, and a refusal only fails the stream.
TEST_F(WinConsoleTextTest, MessageStreamCarriesCharactersAcrossWrites) {
    {
        TConsoleBuffer buffer(nullptr, RecordConsole);
        std::ostream errors(&buffer);
        const std::string message = "zelbo-cli: 列数に１以上";
        errors << message.substr(0, 13) << std::flush;
        for (const char byte : message.substr(13))
            errors.put(byte);
        errors << "\n" << std::flush;
        EXPECT_TRUE(errors.good());
        EXPECT_EQ(Shown(), u"zelbo-cli: 列数に１以上\n");
        errors << "\xE6\x97";
    }
    EXPECT_EQ(Shown(), u"zelbo-cli: 列数に１以上\n\uFFFD") << "the unfinished character at the end";

    Calls.clear();
    Room = 0;
    TConsoleBuffer refusing(nullptr, RecordConsole);
    std::ostream errors(&refusing);
    errors << "表" << std::flush;
    EXPECT_TRUE(errors.bad());
}

TEST(WinConsoleTest, FilesPipesAndNoHandleAreNoConsole) {
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    ASSERT_TRUE(CreatePipe(&read, &write, nullptr, 0));
    EXPECT_FALSE(IsConsole(read));
    EXPECT_FALSE(IsConsole(write));
    CloseHandle(read);
    CloseHandle(write);
    wchar_t folder[MAX_PATH];
    wchar_t name[MAX_PATH];
    ASSERT_GT(GetTempPathW(MAX_PATH, folder), 0u);
    ASSERT_NE(GetTempFileNameW(folder, L"zel", 0, name), 0u);
    const HANDLE file = CreateFileW(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(IsConsole(file));
    CloseHandle(file);
    EXPECT_FALSE(IsConsole(nullptr));
    EXPECT_FALSE(IsConsole(INVALID_HANDLE_VALUE));
}

} // namespace
} // namespace zelbo::test
