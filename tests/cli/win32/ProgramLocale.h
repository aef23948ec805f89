#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace zelbo::cli::test {

// While alive, the programs this test starts see the locale given (such as
// "ja_JP.UTF-8", or "C" for English), whatever the test itself was started
// in: under wine the caller's LANG reaches every Windows program. The
// variable's old value comes back afterwards.
class TProgramLocale {
  public:
    explicit TProgramLocale(const wchar_t* locale) {
        wchar_t value[256];
        const DWORD length = GetEnvironmentVariableW(kName, value, 256);
        if (length > 0 && length < 256)
            saved_ = std::wstring(value, length);
        SetEnvironmentVariableW(kName, locale);
    }
    ~TProgramLocale() { SetEnvironmentVariableW(kName, saved_ ? saved_->c_str() : nullptr); }
    TProgramLocale(const TProgramLocale&) = delete;
    TProgramLocale& operator=(const TProgramLocale&) = delete;

  private:
    // The first of the locale variables the program reads.
    static constexpr const wchar_t* kName = L"LC_ALL";
    std::optional<std::wstring> saved_;
};

} // namespace zelbo::cli::test
