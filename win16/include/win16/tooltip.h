// Korvan's own addition to USER: the short text a control shows while the pointer rests on it.
#pragma once

#include "win16/types.h"

WIN16_BEGIN_DECLS

// Win16SetToolTip: the control's tip becomes text (CP932; null or empty removes it). FALSE for a
// window that is no control of this process.
WINAPI_EXPORT BOOL Win16SetToolTip(HWND control, LPCSTR text);

WIN16_END_DECLS
