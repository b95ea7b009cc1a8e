// Exports of libctl3d.so, the three-dimensional look of a program's dialogs and controls.
#pragma once

#include "win16/types.h"

WIN16_BEGIN_DECLS

// Programs open the library with LoadLibrary("CTL3D.DLL") and look these up by name.
WINAPI_EXPORT BOOL Ctl3dRegister(HINSTANCE instance);
WINAPI_EXPORT BOOL Ctl3dAutoSubclass(HINSTANCE instance);
WINAPI_EXPORT BOOL Ctl3dUnregister(HINSTANCE instance);
WINAPI_EXPORT BOOL Ctl3dSubclassCtl(HWND control);
// Whether dialogs and controls now get the chiselled look.
WINAPI_EXPORT BOOL Ctl3dEnabled(void);

WIN16_END_DECLS
