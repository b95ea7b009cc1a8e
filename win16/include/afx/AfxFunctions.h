// The framework's free functions: its message box and abnormal termination.
#pragma once

#include "win16/menu.h"

// A message box with the application's title as caption, owned by the main window.
int AfxMessageBox(LPCSTR text, UINT type = MB_OK, UINT helpId = 0);
// The same with the text of a string resource of the program.
int AfxMessageBox(UINT stringId, UINT type = MB_OK, UINT helpId = 0);
// Ends the process at once: nothing is saved, no destructor or exit handler runs.
[[noreturn]] void AfxAbort();
