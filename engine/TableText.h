#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

namespace zelbo {

// A finished table: an immutable byte buffer that the view, the file and the
// clipboard share without copying.
class TTableText {
  public:
    TTableText() = default;
    TTableText(std::shared_ptr<const char[]> bytes, std::size_t size)
        : bytes_(std::move(bytes)), size_(size) {}
    explicit TTableText(std::string_view text);

    const char* Data() const { return bytes_ ? bytes_.get() : ""; }
    std::size_t Size() const { return size_; }
    bool Empty() const { return size_ == 0; }
    std::string_view View() const { return {Data(), size_}; }
    // Bytes [offset, offset + size) of this text, sharing its buffer.
    TTableText Slice(std::size_t offset, std::size_t size) const;

  private:
    std::shared_ptr<const char[]> bytes_;
    std::size_t size_ = 0;
};

} // namespace zelbo
