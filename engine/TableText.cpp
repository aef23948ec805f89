/*
 * Copies text into a shared buffer and cuts slices from it that keep the whole buffer alive.
 */
#include "engine/TableText.h"

#include <cstring>
#include <stdexcept>

namespace zelbo {

TTableText::TTableText(std::string_view text) : size_(text.size()) {
    if (text.empty())
        return;
    std::unique_ptr<char[]> bytes(new char[text.size()]);
    std::memcpy(bytes.get(), text.data(), text.size());
    bytes_ = std::move(bytes);
}

TTableText TTableText::Slice(std::size_t offset, std::size_t size) const {
    // Subtracting, rather than adding offset and size, keeps a huge size from wrapping past the
    // check.
    if (offset > size_ || size > size_ - offset)
        throw std::out_of_range("TTableText::Slice");
    TTableText slice;
    slice.bytes_ = std::shared_ptr<const char[]>(bytes_, Data() + offset);
    slice.size_ = size;
    return slice;
}

} // namespace zelbo
