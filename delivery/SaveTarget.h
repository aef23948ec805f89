#pragma once

#include <string>
#include <sys/stat.h>

namespace zelbo {

// How a save reaches the file.
enum class TSaveMethod {
    // A new file in the same folder, renamed over the old one when complete.
    Replace,
    // The file itself, truncated and rewritten: where a new file could not
    // take the old one's place (its other hard links, a mount on it, a folder
    // the user may not write, an owner the user cannot give the new file).
    InPlace,
    // A named pipe or a device, written as it comes.
    Stream,
};

struct TSaveTarget {
    // The file that gets the table, at the end of any symbolic links.
    std::string Path;
    bool Exists = false;
    struct stat Status {};
    TSaveMethod Method = TSaveMethod::Replace;
};

// Follows the links path ends in, checks that the user may write the file
// found, and chooses the method. Throws EInOutError.
TSaveTarget FindSaveTarget(const std::string& path);

} // namespace zelbo
