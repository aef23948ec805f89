#pragma once

#include "tests/delivery/TestFolder.h"
#include "tests/support/RunAs.h"

#include <filesystem>
#include <ostream>
#include <stdexcept>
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

// Where on the saved path the link in the shared folder sits.
enum class TLinkPlace {
    // shared/table.txt -> victim/new.txt, the name saved.
    LastName,
    // shared/dirl -> victim, saving shared/dirl/new.txt.
    Folder,
    // shared/dirl -> victim, saving victim/go.txt -> shared/dirl/new.txt, a
    // link of the victim's own in the victim's folder.
    FolderInOwnLinksTarget,
};

inline const char* NameOf(TLinkPlace place) {
    switch (place) {
    case TLinkPlace::LastName:
        return "LastName";
    case TLinkPlace::Folder:
        return "Folder";
    case TLinkPlace::FolderInOwnLinksTarget:
        return "FolderInOwnLinksTarget";
    }
    return "";
}

inline void PrintTo(TLinkPlace place, std::ostream* out) {
    *out << NameOf(place);
}

struct TPlantedPath {
    std::string Saved;
    // The link in the shared folder, which stays a link.
    std::string Link;
};

// Plants c's link at place; a save to the returned path reaches
// Folder/victim/new.txt exactly when the link is followed. Needs root.
inline TPlantedPath PlantLinkAt(const TTestFolder& folder, const TLinkCase& c, TLinkPlace place) {
    if (place == TLinkPlace::LastName) {
        const std::string link = PlantLink(folder, c);
        return {link, link};
    }
    std::filesystem::create_directory(folder / "shared");
    std::filesystem::create_directory(folder / "victim");
    const std::string link = folder / "shared/dirl";
    if (::chmod((folder / "").c_str(), 0755) != 0 ||
        ::chmod((folder / "shared").c_str(), c.SharedMode) != 0 ||
        ::chown((folder / "victim").c_str(), kNobody, kNobody) != 0 ||
        ::symlink((folder / "victim").c_str(), link.c_str()) != 0 ||
        ::lchown(link.c_str(), c.LinkOwner, c.LinkOwner) != 0)
        throw std::runtime_error("cannot plant the link");
    if (place == TLinkPlace::Folder)
        return {link + "/new.txt", link};
    const std::string own = folder / "victim/go.txt";
    if (::symlink((link + "/new.txt").c_str(), own.c_str()) != 0 ||
        ::lchown(own.c_str(), kNobody, kNobody) != 0)
        throw std::runtime_error("cannot make the victim's link");
    return {own, link};
}

} // namespace zelbo::test
