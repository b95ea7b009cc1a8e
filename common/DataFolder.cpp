// The data folder's identity in a shareable block: device and inode of the current directory.
#include "common/DataFolder.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <sys/stat.h>

namespace common {

namespace {

// In the machine's own byte order: the block never leaves the desktop.
struct FolderIdentity {
    uint64_t device;
    uint64_t inode;
};

std::optional<FolderIdentity> ThisFolder() {
    struct stat folder;
    if (stat(".", &folder) != 0)
        return std::nullopt;
    return FolderIdentity{uint64_t(folder.st_dev), uint64_t(folder.st_ino)};
}

} // namespace

HGLOBAL NewDataFolderBlock() {
    const std::optional<FolderIdentity> folder = ThisFolder();
    if (!folder)
        return 0;
    const HGLOBAL block =
        GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE, sizeof(FolderIdentity));
    void* p = block ? GlobalLock(block) : nullptr;
    if (!p) {
        if (block)
            GlobalFree(block);
        return 0;
    }
    std::memcpy(p, &*folder, sizeof *folder);
    GlobalUnlock(block);
    return block;
}

bool NamesThisDataFolder(HGLOBAL block) {
    const std::optional<FolderIdentity> ours = ThisFolder();
    if (!ours || !block || GlobalSize(block) < sizeof(FolderIdentity))
        return false;
    const void* p = GlobalLock(block);
    if (!p)
        return false;
    FolderIdentity theirs;
    std::memcpy(&theirs, p, sizeof theirs);
    GlobalUnlock(block);
    return theirs.device == ours->device && theirs.inode == ours->inode;
}

} // namespace common
