#pragma once

#include <string>
#include <sys/stat.h>

namespace zelbo {

// Gives the new file newFd what the old file oldFd had: its owner and group,
// access ACL, extended attributes and permission bits, the set-id bits
// included. Call after the last write, since a write by an ordinary user
// clears the set-id bits. Throws EInOutError for path when any of it cannot
// be copied, rather than leave the new file more open than the old.
void KeepMetadata(int oldFd, const struct stat& old, int newFd, const std::string& path);

} // namespace zelbo
