// The job option editor's entry points (the frame and pages are not built yet).
#include "optioneditor.h"

#include "win16/kernel.h"

#include <cstdio>

// ---- _SHOWOPTIONDIALOG: the job option editor ----
extern "C" WINAPI_EXPORT HGLOBAL _SHOWOPTIONDIALOG(HWND, HGLOBAL record, HINSTANCE) {
    std::fprintf(stderr, "korvan: stub: _SHOWOPTIONDIALOG\n");
    if (record)
        GlobalFree(record);
    return 0;
}

// ---- DIALOGSCROLLDEFAULT: the scroll-type defaults dialog ----
extern "C" WINAPI_EXPORT int16_t DIALOGSCROLLDEFAULT(HWND) {
    std::fprintf(stderr, "korvan: stub: DIALOGSCROLLDEFAULT\n");
    return 0;
}
