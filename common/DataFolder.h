// The data folder's identity in a shareable block, as one program asks another whether both
// work on the same folder.
#pragma once

#include "win16/kernel.h"

namespace common {

// A new shareable block naming the current directory, the data folder, by its device and
// inode; 0 when the folder cannot be looked at or no block can be had. The caller frees it.
HGLOBAL NewDataFolderBlock();

// Whether block names this process's data folder. Paths are not compared: a folder reached
// through a link, or by two spellings, is still the same folder.
bool NamesThisDataFolder(HGLOBAL block);

} // namespace common
