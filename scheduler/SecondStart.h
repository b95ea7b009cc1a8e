// Korvan started a second time while the scheduler runs: the running bar comes to the front.
#pragma once

#include "win16/user.h"

class CWnd;

namespace scheduler {

// To the main window, from the korvan launcher: show the running bar, or its icon, in front of
// the other windows. Result 1.
inline constexpr UINT WM_KOR_SHOWBAR = WM_USER + 121;

// Brings frame to the front, and above it the modal dialog that holds it disabled, if any.
LRESULT ShowRunningBar(CWnd* frame);

} // namespace scheduler
