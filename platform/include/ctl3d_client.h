// How a program takes the optional 3D library in at its start and lets it go at its end.
#pragma once

#include "win16/types.h"

namespace platform {

// Opens "CTL3D.DLL" and registers the instance with it for automatic subclassing; when it
// cannot be opened, says so in a box with the given title and owner and returns 0.
HINSTANCE LoadCtl3d(HINSTANCE instance, LPCSTR title, HWND owner = 0);

// Unregisters the instance and closes the library.
void FreeCtl3d(HINSTANCE library, HINSTANCE instance);

} // namespace platform
