#pragma once

#include <string>
#include <string_view>

namespace zelbo {

// Japanese Shift-JIS text (code page 932) as UTF-8, by the system's own
// table, so no text library of ours needs one. A byte the table does not map
// becomes U+FFFD and decoding goes on after it. Throws EInOutError when the
// system has no such table.
std::string Cp932ToUtf8(std::string_view bytes);

} // namespace zelbo
