// The desktop session: one private per-user directory shared by every process of the desktop.
#pragma once

#include <string>

namespace win16 {

// $KORVAN_DESKTOP, else $XDG_RUNTIME_DIR/korvan-<display>, else a private folder under /tmp.
// Created mode 0700 on first use. A directory owned by another user, or one that cannot be
// made, ends the process with a one-sentence error on stderr.
const std::string& DesktopDirectory();

// A subdirectory of the desktop (created on first use), e.g. "gmem" or "windows".
std::string DesktopPath(const std::string& name);

} // namespace win16
