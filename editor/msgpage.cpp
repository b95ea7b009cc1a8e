// Stand-ins for the message page and the scroll-type defaults dialog until they are built.
#include "optioneditor.h"

#include "win16/dialogs.h"

#include <cstdio>

// ---- MSGOPTWNDPROC: the message page ----
extern "C" WINAPI_EXPORT BOOL CALLBACK MSGOPTWNDPROC(HWND, UINT message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG)
        std::fprintf(stderr, "korvan: stub: MSGOPTWNDPROC\n");
    return FALSE;
}

// ---- DIALOGSCROLLDEFAULT: the scroll-type defaults dialog ----
extern "C" WINAPI_EXPORT int16_t DIALOGSCROLLDEFAULT(HWND) {
    std::fprintf(stderr, "korvan: stub: DIALOGSCROLLDEFAULT\n");
    return 0;
}

// ---- SCRDEFWNDPROC: the scroll-type defaults dialog's procedure ----
extern "C" WINAPI_EXPORT BOOL CALLBACK SCRDEFWNDPROC(HWND, UINT, WPARAM, LPARAM) {
    return FALSE;
}
