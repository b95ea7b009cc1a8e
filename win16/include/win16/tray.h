// Korvan's own addition to USER: a window's icon in the desktop's system tray.
#pragma once

#include "win16/types.h"

WIN16_BEGIN_DECLS

// Win16TrayAvailable: whether the desktop shows a system tray now.
WINAPI_EXPORT BOOL Win16TrayAvailable(void);

// Win16TrayAdd: the class icon of owner, a window of this process, stands in the tray with tip
// (CP932). A left click posts clickMessage to owner (wParam 0, lParam WM_LBUTTONUP). FALSE
// when there is no tray, no such window, or owner has its icon already.
WINAPI_EXPORT BOOL Win16TrayAdd(HWND owner, LPCSTR tip, UINT clickMessage);

// Win16TraySetTip: the icon's tip becomes tip (CP932; lines split by "\n").
WINAPI_EXPORT BOOL Win16TraySetTip(HWND owner, LPCSTR tip);

// Win16TraySetMenu: the popup of the icon's right click, read anew from menu each time it
// opens; the chosen item is posted to owner as WM_COMMAND (wParam its id, lParam 0). The caller
// keeps the menu and removes it with 0 before destroying it. While owner is disabled (a modal
// dialog of it is open) the items are grayed and left clicks are not passed on.
WINAPI_EXPORT BOOL Win16TraySetMenu(HWND owner, HMENU menu);

// Win16TrayRemove: owner's icon leaves the tray.
WINAPI_EXPORT BOOL Win16TrayRemove(HWND owner);

// Win16TrayShown: whether owner has its icon in the tray.
WINAPI_EXPORT BOOL Win16TrayShown(HWND owner);

WIN16_END_DECLS
