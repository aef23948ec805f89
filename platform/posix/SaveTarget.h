#pragma once

#include "platform/FileSave.h"

#include <string>
#include <sys/stat.h>

namespace zelbo {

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
