#pragma once

#include <filesystem>
#include <string_view>

namespace zelbo {

// True for a file name Windows takes as one of its devices: CON, PRN, AUX,
// NUL, COM0 to COM9 and LPT0 to LPT9 (also with a superscript 1, 2 or 3), in
// any case, with any extension, and with blanks or dots before the extension
// or at the end, which Windows drops. name is one component, in UTF-8.
bool IsReservedDeviceName(std::string_view name);

// The path a save goes to, from the UTF-8 the window's dialog or the command
// line gave. Bytes that are no UTF-8 where paths are UTF-16 (Windows) are
// refused. Where device names are reserved (Windows), a path with one in
// any component is refused, since writing there reaches the device and no
// file. Refusals throw EInOutError (platform/InOutError.h) of kind BadName,
// before anything is written.
std::filesystem::path SavePathFromUtf8(std::string_view utf8);

} // namespace zelbo
