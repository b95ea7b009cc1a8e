// AfxMessageBox and AfxAbort.
#include "afx/AfxFunctions.h"
#include "afx/CWinApp.h"
#include "afx/CWnd.h"
#include "win16/kernel.h"

#include <cstdio>
#include <unistd.h>

// Shows message boxes owned by the main window while it exists, and ends the process abruptly. The
// help id is ignored.
int AfxMessageBox(LPCSTR text, UINT type, UINT) {
    const CWnd* main = AfxGetMainWnd();
    const HWND owner = main && IsWindow(main->m_hWnd) ? main->m_hWnd : HWND(0);
    return MessageBox(owner, text, AfxGetAppName(), type);
}

int AfxMessageBox(UINT stringId, UINT type, UINT helpId) {
    char text[512] = {};
    LoadString(AfxGetInstanceHandle(), stringId, text, sizeof text);
    return AfxMessageBox(text, type, helpId);
}

// write and _exit bypass stdio buffers and exit handlers, which may be unusable by now.
void AfxAbort() {
    static const char line[] = "korvan: abnormal program termination\n";
    (void)!::write(STDERR_FILENO, line, sizeof line - 1);
    ::_exit(3);
}
