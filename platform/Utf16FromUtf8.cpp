/*
 * Decodes UTF-8 byte by byte into UTF-16. A lead byte sets how many continuation bytes are due,
 * the code's top bits and the next byte's range; each continuation adds six bits, and the last
 * passes the code to Put. This state outlives the call, so Append resumes where the previous piece
 * stopped, and Finish belongs after the last piece.
 */
#include "platform/Utf16FromUtf8.h"

namespace zelbo {

namespace {

constexpr char16_t kReplacement = u'\uFFFD';

// Above U+FFFF a code takes two units: U+1F600 less 0x10000 is 0xF600, giving 0xD83D and 0xDE00.
void Put(char32_t code, std::u16string& out) {
    if (code < 0x10000) {
        out.push_back(static_cast<char16_t>(code));
        return;
    }
    code -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
}

} // namespace

// The second byte's range excludes overlong forms, surrogates and code
// points past U+10FFFF, so every character that comes out is a valid one.
void TUtf16FromUtf8::Append(std::string_view bytes, std::u16string& out) {
    out.reserve(out.size() + bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (needed_ != 0) {
            if (byte < lower_ || byte > upper_) {
                // The cut-short sequence is one fault; this byte starts afresh.
                needed_ = 0;
                lower_ = 0x80;
                upper_ = 0xBF;
                out.push_back(kReplacement);
                // The index has not moved, so the same byte is read again as a lead: E2 82 41
                // gives U+FFFD, then "A".
                continue;
            }
            code_ = (code_ << 6) | (byte & 0x3F);
            // Only the second byte's range is ever narrowed.
            lower_ = 0x80;
            upper_ = 0xBF;
            if (--needed_ == 0)
                Put(code_, out);
            ++i;
            continue;
        }
        ++i;
        if (byte < 0x80) {
            out.push_back(byte);
        } else if (byte >= 0xC2 && byte <= 0xDF) {
            needed_ = 1;
            code_ = byte & 0x1F;
        } else if (byte >= 0xE0 && byte <= 0xEF) {
            needed_ = 2;
            code_ = byte & 0x0F;
            if (byte == 0xE0)
                lower_ = 0xA0;
            if (byte == 0xED)
                upper_ = 0x9F;
        } else if (byte >= 0xF0 && byte <= 0xF4) {
            needed_ = 3;
            code_ = byte & 0x07;
            if (byte == 0xF0)
                lower_ = 0x90;
            if (byte == 0xF4)
                upper_ = 0x8F;
        } else {
            out.push_back(kReplacement);
        }
    }
}

void TUtf16FromUtf8::Finish(std::u16string& out) {
    if (needed_ == 0)
        return;
    needed_ = 0;
    lower_ = 0x80;
    upper_ = 0xBF;
    out.push_back(kReplacement);
}

} // namespace zelbo
