// A stand-in for the option editor in the test programs: a script edits the copy it is given.
#pragma once

#include "editor/optioneditor.h"
#include "store/jobrecord.h"
#include "win16/kernel.h"

#include <functional>

namespace booktest {

// Returns false to cancel; may change the record and run other code (a board's notice).
inline std::function<bool(JOBRECORD&)> g_editor;
inline int g_editorRuns = 0;

} // namespace booktest

// The program's own definition comes before the library's.
extern "C" HGLOBAL _SHOWOPTIONDIALOG(HWND, HGLOBAL record, HINSTANCE) {
    ++booktest::g_editorRuns;
    auto* r = static_cast<JOBRECORD*>(GlobalLock(record));
    const bool ok = booktest::g_editor && booktest::g_editor(*r);
    GlobalUnlock(record);
    if (ok)
        return record;
    GlobalFree(record);
    return 0;
}
