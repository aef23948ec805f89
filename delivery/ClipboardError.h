#pragma once

#include <stdexcept>

namespace zelbo {

// The clipboard did not take the table text.
class EClipboardError : public std::runtime_error {
  public:
    EClipboardError() : std::runtime_error("クリップボードを開けません") {}
};

} // namespace zelbo
