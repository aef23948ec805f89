#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace zelbo {

// The platform's text for an out-of-memory failure, for the window's error
// box and the command line alike.
inline constexpr std::string_view kOutOfMemoryText = "ﾒﾓﾘが足りません";

// A file that could not be created, written or closed. Carries the system's
// error number and the user-facing text (UTF-8) as what().
class EInOutError : public std::runtime_error {
  public:
    EInOutError(int errorNumber, const std::string& text);
    int ErrorNumber() const noexcept { return ErrorNumber_; }

  private:
    int ErrorNumber_;
};

// The user-facing text for a system error number, grouped by meaning: not
// found, bad name, too many open files, access denied, locked (32), disk full
// (112), a pipe whose reader left (109), otherwise "I/O ｴﾗｰ (N)" with the number itself.
std::string InOutErrorText(int errorNumber);

// The error for a failure on path. ENOENT means a missing folder on the path
// (a bad name) unless the folder that should hold path exists.
EInOutError InOutErrorFor(int errorNumber, const std::string& path);

} // namespace zelbo
