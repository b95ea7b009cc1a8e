// The desktop session: one private per-user directory shared by every process of the desktop.
#pragma once

#include <string>

namespace win16 {

// $KORVAN_DESKTOP, else $XDG_RUNTIME_DIR/korvan-<display>, else
// $XDG_CACHE_HOME/korvan/desktop-<display> (~/.cache when unset); ":63", ":63.0" and "unix:63"
// are one display. Created mode 0700 on first use. A directory owned by another user, one that
// cannot be made, or one too long for the local sockets under it ends the process with a
// one-sentence error on stderr. The process counts as alive on the desktop from then on.
const std::string& DesktopDirectory();

// When no other process of the desktop is alive, removes what dead ones left behind: shareable
// blocks, their sockets and process marks, their window entries. True when it swept.
bool SweepDesktop();

// A subdirectory of the desktop (created on first use), e.g. "gmem" or "windows".
std::string DesktopPath(const std::string& name);

} // namespace win16
