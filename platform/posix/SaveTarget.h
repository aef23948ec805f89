#pragma once

#include "platform/FileSave.h"
#include "platform/posix/Descriptor.h"

#include <string>
#include <sys/stat.h>

namespace zelbo {

struct TSaveTarget {
    // The file that gets the table, at the end of any symbolic links; for
    // messages only, since another user may change what it names.
    std::string Path;
    // The folder that holds the file, reached without following any link
    // the checks did not allow (O_PATH), and the file's name in it.
    TDescriptor Folder;
    std::string Name;
    bool Exists = false;
    // A folder on the way does not exist: there is no folder to create in.
    bool FolderMissing = false;
    struct stat Status {};
    TSaveMethod Method = TSaveMethod::Replace;
};

// Follows path one component at a time, each link only as the rule for
// shared folders allows, checks that the user may write the file found, and
// chooses the method. Throws EInOutError.
TSaveTarget FindSaveTarget(const std::string& path);

// Opens the file the target checked, by its name in its folder, without
// following a link; -1 with errno set on failure. Something else in its place
// since the check (another user swapped it) is refused as EACCES.
int OpenSaveTarget(const TSaveTarget& target, int flags);

} // namespace zelbo
