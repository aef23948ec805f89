#pragma once

#include <stdexcept>

namespace zelbo {

// The clipboard did not take the table text. The front end has the words for it.
class EClipboardError : public std::runtime_error {
  public:
    EClipboardError() : std::runtime_error("the clipboard did not take the table") {}
};

} // namespace zelbo
