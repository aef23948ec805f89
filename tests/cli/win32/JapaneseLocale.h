#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace zelbo::cli::test {

// While alive, the programs this test starts see a Japanese locale,
// whatever LC_ALL the test was given; the variable's old value comes back
// afterwards.
class TJapaneseLocale {
  public:
    TJapaneseLocale() {
        wchar_t value[256];
        const DWORD length = GetEnvironmentVariableW(kName, value, 256);
        if (length > 0 && length < 256)
            saved_ = std::wstring(value, length);
        SetEnvironmentVariableW(kName, L"ja_JP.UTF-8");
    }
    ~TJapaneseLocale() { SetEnvironmentVariableW(kName, saved_ ? saved_->c_str() : nullptr); }
    TJapaneseLocale(const TJapaneseLocale&) = delete;
    TJapaneseLocale& operator=(const TJapaneseLocale&) = delete;

  private:
    // The first of the locale variables the program reads.
    static constexpr const wchar_t* kName = L"LC_ALL";
    std::optional<std::wstring> saved_;
};

} // namespace zelbo::cli::test
