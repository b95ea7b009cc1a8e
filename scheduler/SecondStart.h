// Korvan started a second time while the scheduler runs: the running bar comes to the front.
#pragma once

#include "win16/user.h"

class CWnd;

namespace scheduler {

// Brings frame to the front, and above it the modal dialog that holds it disabled, if any.
LRESULT ShowRunningBar(CWnd* frame);

} // namespace scheduler
