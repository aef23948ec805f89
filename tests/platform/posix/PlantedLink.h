#pragma once

#include "tests/delivery/TestFolder.h"
#include "tests/support/RunAs.h"

#include <filesystem>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace zelbo::test {

// A link in a folder others may write, pointing at a name not yet taken in
// the victim's (user 65534's) own folder.
struct TLinkCase {
    const char* Name;
    mode_t SharedMode; // of the shared folder, owned by root
    uid_t LinkOwner;
    bool Followed; // as fs.protected_symlinks would follow it
};

inline void PrintTo(const TLinkCase& c, std::ostream* out) {
    *out << c.Name;
}

inline const TLinkCase kLinkCases[] = {
    {"PlantersLinkInStickyFolder", 01777, kPlanter, false},
    {"OwnLinkInStickyFolder", 01777, kNobody, true},
    {"FolderOwnersLinkInStickyFolder", 01777, 0, true},
    {"PlantersLinkInFolderWithoutSticky", 0777, kPlanter, true},
    {"PlantersLinkInStickyFolderOthersMayNotWrite", 01775, kPlanter, true},
};

// Folder/shared/table.txt -> Folder/victim/new.txt, the link owned by c.LinkOwner.
// Needs root; returns the link's path.
inline std::string PlantLink(const TTestFolder& folder, const TLinkCase& c) {
    std::filesystem::create_directory(folder / "shared");
    std::filesystem::create_directory(folder / "victim");
    const std::string link = folder / "shared/table.txt";
    if (::chmod((folder / "").c_str(), 0755) != 0 ||
        ::chmod((folder / "shared").c_str(), c.SharedMode) != 0 ||
        ::chown((folder / "victim").c_str(), kNobody, kNobody) != 0 ||
        ::symlink((folder / "victim/new.txt").c_str(), link.c_str()) != 0 ||
        ::lchown(link.c_str(), c.LinkOwner, c.LinkOwner) != 0)
        throw std::runtime_error("cannot plant the link");
    return link;
}

} // namespace zelbo::test
