// The scheduler's answer to a second start: its bar, or icon, in front where the user sees it.
#include "scheduler/SecondStart.h"

#include "afx/CWnd.h"

namespace scheduler {

LRESULT ShowRunningBar(CWnd* frame) {
    const HWND bar = frame->m_hWnd;
    // A modal dialog of ours (the job book, the settings) holds the bar disabled: it stays on
    // top, where the user answers it.
    const HWND active = GetActiveWindow();
    // The icon stays an icon: restoring the scheduler's icon makes a new job.
    BringWindowToTop(bar);
    if (!IsWindowEnabled(bar) && active && active != bar) {
        BringWindowToTop(active);
        SetActiveWindow(active);
    } else {
        SetActiveWindow(bar);
    }
    return 1;
}

} // namespace scheduler
