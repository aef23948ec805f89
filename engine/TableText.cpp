#include "TableText.h"

#include <cstring>

namespace zelbo {

TTableText::TTableText(std::string_view text) : size_(text.size()) {
    if (text.empty())
        return;
    std::unique_ptr<char[]> bytes(new char[text.size()]);
    std::memcpy(bytes.get(), text.data(), text.size());
    bytes_ = std::move(bytes);
}

} // namespace zelbo
