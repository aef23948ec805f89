// Reads the built executables' resources back through Windows' own API, as
// Explorer's properties page and the shell do.
#include "version/Version.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Paths as CMake gives them; wine takes a path from the root as one on the
// current drive, the build tree's.
const char* const kExecutables[] = {ZELBO_GUI_PATH, ZELBO_CLI_PATH};

// Widens each char by itself without any code page, so the text has to be ASCII.
std::wstring Widen(std::string_view text) {
    return std::wstring(text.begin(), text.end());
}

// Returns an empty vector on any failure, which the tests assert on first. VerQueryValueW hands
// out pointers into this block, so it has to outlive them.
std::vector<unsigned char> VersionBlock(const char* path) {
    const std::wstring wide = Widen(path);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(wide.c_str(), &ignored);
    std::vector<unsigned char> block(size);
    if (size == 0 || !GetFileVersionInfoW(wide.c_str(), 0, size, block.data())) {
        block.clear();
    }
    return block;
}

// The string entry, or nullptr when the block has none of that name.
const wchar_t* StringEntry(std::vector<unsigned char>& block, const wchar_t* name) {
    // The key is the language and code page in hex: 0411 is Japanese and 03A4 is 932, the same
    // pair the Translation check expects.
    const std::wstring query = std::wstring(L"\\StringFileInfo\\041103A4\\") + name;
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), query.c_str(), &value, &length)) {
        return nullptr;
    }
    // An entry that is present but empty gives "", which keeps it apart from a missing one.
    return length == 0 ? L"" : static_cast<const wchar_t*>(value);
}

// "a.b.c.d" as the two DWORDs of VS_FIXEDFILEINFO.
std::pair<DWORD, DWORD> NumericVersion(std::string_view text) {
    unsigned parts[4] = {};
    std::size_t part = 0;
    for (char c : text) {
        if (c == '.') {
            ++part;
        } else if (part < 4) {
            parts[part] = parts[part] * 10 + static_cast<unsigned>(c - '0');
        }
    }
    return {(parts[0] << 16) | parts[1], (parts[2] << 16) | parts[3]};
}

class ExeResources : public testing::TestWithParam<const char*> {};

TEST_P(ExeResources, NumericVersionsAreTheFileVersion) {
    auto block = VersionBlock(GetParam());
    ASSERT_FALSE(block.empty()) << "no version record in " << GetParam();
    void* value = nullptr;
    UINT length = 0;
    // The query "\" asks for the fixed binary record, not for the strings.
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", &value, &length));
    ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    const auto [ms, ls] = NumericVersion(zelbo::version::kFileVersion);
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed->dwFileVersionMS, ms);
    EXPECT_EQ(fixed->dwFileVersionLS, ls);
    // The numeric product version is held to the file version too; kProductVersion is compared
    // only as text, in the next test.
    EXPECT_EQ(fixed->dwProductVersionMS, ms);
    EXPECT_EQ(fixed->dwProductVersionLS, ls);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
}

TEST_P(ExeResources, StringBlockIsJapaneseShiftJisWithOnlyTheVersions) {
    auto block = VersionBlock(GetParam());
    ASSERT_FALSE(block.empty());
    void* value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &value, &length));
    // A translation is two WORDs, language then code page, so four bytes mean a single pair.
    ASSERT_EQ(length, 4u) << "exactly one translation";
    const auto* translation = static_cast<const WORD*>(value);
    EXPECT_EQ(translation[0], 0x0411);
    EXPECT_EQ(translation[1], 932);

    // The entries with empty text must still be there: a missing one gives nullptr and fails the
    // assertion below.
    const struct {
        const wchar_t* name;
        std::wstring text;
    } entries[] = {
        {L"FileVersion", Widen(zelbo::version::kFileVersion)},
        {L"ProductVersion", Widen(zelbo::version::kProductVersion)},
        {L"CompanyName", L""},
        {L"FileDescription", L""},
        {L"InternalName", L""},
        {L"LegalCopyright", L""},
        {L"LegalTrademarks", L""},
        {L"OriginalFilename", L""},
        {L"ProductName", L""},
        {L"Comments", L""},
    };
    for (const auto& entry : entries) {
        const wchar_t* text = StringEntry(block, entry.name);
        const std::string name(entry.name, entry.name + std::wcslen(entry.name));
        ASSERT_NE(text, nullptr) << name << " missing";
        EXPECT_EQ(std::wstring(text), entry.text) << name;
    }
}

// The icon group holds each size once; every image is a DIB of that size,
// or a PNG for 256 px.
// A resource's name: a number, or a string the enumeration lends only
// during its callback.
struct TResourceName {
    // Number counts only while Text is empty. Get may return a pointer into Text, so the object
    // has to outlive its use.
    ULONG_PTR Number = 0;
    std::wstring Text;
    LPCWSTR Get() const { return Text.empty() ? MAKEINTRESOURCEW(Number) : Text.c_str(); }
};

// Returning FALSE ends the enumeration at the first name. EnumResourceNamesW then reports failure
// as well, so the caller looks at what was kept instead of the result.
BOOL CALLBACK FirstName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR found) {
    auto& kept = *reinterpret_cast<TResourceName*>(found);
    // A numbered resource carries its number in the pointer value itself, which must not be read
    // as a string.
    if (IS_INTRESOURCE(name))
        kept.Number = reinterpret_cast<ULONG_PTR>(name);
    else
        kept.Text = name;
    return FALSE;
}

#pragma pack(push, 2)
// The packing keeps an entry at its stored 14 bytes; with natural alignment the DWORD would pad it
// to 16 and the offsets below would be wrong.
struct GroupIconEntry {
    BYTE width;
    BYTE height;
    BYTE colours;
    BYTE reserved;
    WORD planes;
    WORD bitCount;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

// Frees the library on every way out of a test, a failed ASSERT included. It has to outlive the
// views ResourceBytes returns.
struct Module {
    HMODULE handle;
    ~Module() {
        if (handle) FreeLibrary(handle);
    }
};

// The view points into the loaded module and is not a copy; it is empty when the resource is not
// found.
std::string_view ResourceBytes(HMODULE module, LPCWSTR name, LPCWSTR type) {
    HRSRC found = FindResourceW(module, name, type);
    if (!found) return {};
    HGLOBAL loaded = LoadResource(module, found);
    return {static_cast<const char*>(LockResource(loaded)), SizeofResource(module, found)};
}

TEST_P(ExeResources, IconHoldsEverySize) {
    // Loaded as data, the executable is only mapped for reading and none of its code runs.
    Module module{LoadLibraryExW(Widen(GetParam()).c_str(), nullptr,
                                 LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)};
    ASSERT_NE(module.handle, nullptr);
    TResourceName group;
    EnumResourceNamesW(module.handle, RT_GROUP_ICON, FirstName,
                       reinterpret_cast<LONG_PTR>(&group));
    ASSERT_TRUE(group.Number != 0 || !group.Text.empty()) << "no icon";
    const std::string_view directory = ResourceBytes(module.handle, group.Get(), RT_GROUP_ICON);
    ASSERT_GE(directory.size(), 6u);
    WORD count = 0;
    // The directory starts with three WORDs, the last being the count at offset 4; entries follow
    // from byte 6. Six images make 6 + 6 * 14 = 90 bytes.
    std::memcpy(&count, directory.data() + 4, sizeof count);
    ASSERT_EQ(directory.size(), 6u + count * sizeof(GroupIconEntry));

    std::set<int> sizes;
    for (WORD i = 0; i < count; ++i) {
        GroupIconEntry entry;
        // Copied out because entries are not DWORD-aligned: the first starts at byte 6, the second
        // at 20.
        std::memcpy(&entry, directory.data() + 6 + i * sizeof entry, sizeof entry);
        // A byte cannot hold 256, so the format stores that width as 0.
        const int size = entry.width == 0 ? 256 : entry.width;
        EXPECT_TRUE(sizes.insert(size).second) << size << " px twice";
        const std::string_view image =
            ResourceBytes(module.handle, MAKEINTRESOURCEW(entry.id), RT_ICON);
        ASSERT_EQ(image.size(), entry.bytes) << size << " px";
        if (image.substr(0, 8) == "\x89PNG\r\n\x1a\n") {
            EXPECT_EQ(size, 256) << "PNG only for the largest size";
        } else {
            ASSERT_GE(image.size(), sizeof(BITMAPINFOHEADER));
            BITMAPINFOHEADER header;
            std::memcpy(&header, image.data(), sizeof header);
            EXPECT_EQ(header.biWidth, size);
            // An icon's DIB counts the colour rows and the mask rows together, so a 48 px image
            // has a height of 96.
            EXPECT_EQ(header.biHeight, 2 * size) << "colour rows and mask";
            EXPECT_EQ(header.biBitCount, 32);
        }
    }
    // Compares the whole set, so an extra size fails just as a missing one does.
    EXPECT_EQ(sizes, (std::set<int>{16, 24, 32, 48, 64, 256}));
}

TEST_P(ExeResources, ManifestAsksForPerMonitorDpiAndCommonControls6) {
    Module module{LoadLibraryExW(Widen(GetParam()).c_str(), nullptr,
                                 LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)};
    ASSERT_NE(module.handle, nullptr);
    const std::string manifest(ResourceBytes(
        module.handle, MAKEINTRESOURCEW(1) /* CREATEPROCESS_MANIFEST_RESOURCE_ID */, RT_MANIFEST));
    ASSERT_FALSE(manifest.empty()) << "no manifest";
    // The searches are for exact text, so a change of spacing or attribute order in the manifest
    // fails them even if its meaning stays.
    EXPECT_NE(manifest.find(">PerMonitorV2<"), std::string::npos);
    EXPECT_NE(manifest.find("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""),
              std::string::npos);
    EXPECT_NE(manifest.find("level=\"asInvoker\""), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Executables, ExeResources, testing::ValuesIn(kExecutables),
                         [](const testing::TestParamInfo<const char*>& info) {
                             // The names follow the order of kExecutables, the window program
                             // first. They have to be unique, so a third path would need a name of
                             // its own.
                             return info.index == 0 ? std::string("gui") : std::string("cli");
                         });

} // namespace
