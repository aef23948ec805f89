#pragma once

#include "tests/support/ErrorSummary.h"

#include "platform/InOutError.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace zelbo::test {

// A folder of its own for one test, with a Japanese name so every path the
// tests pass is one no code page but UTF-16 can hold; removed afterwards.
class TWinTestFolder {
  public:
    TWinTestFolder() {
        std::random_device device;
        path_ = std::filesystem::temp_directory_path() /
                (L"乱数表-" + std::to_wstring(device()) + L"-" + std::to_wstring(device()));
        std::filesystem::create_directory(path_);
    }
    ~TWinTestFolder() {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored))
            SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
        std::filesystem::remove_all(path_, ignored);
    }
    TWinTestFolder(const TWinTestFolder&) = delete;
    TWinTestFolder& operator=(const TWinTestFolder&) = delete;

    std::filesystem::path operator/(const std::wstring& name) const { return path_ / name; }
    const std::filesystem::path& Path() const { return path_; }

    // The names in the folder, sorted; a leftover temporary file shows here.
    std::vector<std::wstring> Names() const {
        std::vector<std::wstring> names;
        for (const auto& entry : std::filesystem::directory_iterator(path_))
            names.push_back(entry.path().filename().wstring());
        std::sort(names.begin(), names.end());
        return names;
    }

  private:
    std::filesystem::path path_;
};

inline std::string ReadBytes(const std::filesystem::path& path) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return "<cannot open>";
    std::string bytes;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
        bytes.append(buffer, got);
    CloseHandle(file);
    return bytes;
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    const HANDLE file =
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    ASSERT_EQ(written, bytes.size());
}

// Runs action and returns the EInOutError it throws; a test failure if none.
template <class TAction> EInOutError CaughtInOutError(TAction&& action) {
    try {
        action();
    } catch (const EInOutError& error) {
        return error;
    }
    ADD_FAILURE() << "no EInOutError";
    return EInOutError(TErrorKind::Other, 0, TInOutOperation::Open, {});
}

} // namespace zelbo::test
