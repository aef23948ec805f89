#pragma once

#include <string>
#include <string_view>

namespace zelbo {

// UTF-8 text that arrives in pieces, as UTF-16: a character split between
// two pieces comes out whole with the second. Each byte that cannot begin or
// continue a character, and each sequence cut short by one that cannot
// continue it, becomes one U+FFFD (the longest valid beginning counts as one
// fault), so nothing is lost silently and nothing valid is swallowed.
class TUtf16FromUtf8 {
  public:
    // Appends to out what bytes complete; an unfinished character waits.
    void Append(std::string_view bytes, std::u16string& out);
    // The end of the text: an unfinished character becomes U+FFFD.
    void Finish(std::u16string& out);
    // True while a character waits for its remaining bytes.
    bool Pending() const { return needed_ != 0; }

  private:
    char32_t code_ = 0;
    // Continuation bytes still to come, and the range the next one must lie in.
    unsigned needed_ = 0;
    unsigned char lower_ = 0x80;
    unsigned char upper_ = 0xBF;
};

} // namespace zelbo
