// A job added to the job file from outside (korjob) while the scheduler runs.
#pragma once

#include "win16/user.h"

class CMainFrame;

namespace scheduler {

// To the main window: wParam is a shareable block of the sender, which keeps and frees it: the
// record as saved, then the absolute path of the job file it was saved to, NUL-terminated.
// The scheduler takes a copy as a new job when that file is its own job file. Result 1 when
// taken, 0 when not (another file, or no record).
inline constexpr UINT WM_KOR_ADDEDJOB = WM_USER + 120;

// Dispatches a copy of the record in hJob as a job that was just made.
LRESULT TakeAddedJob(CMainFrame* frame, HGLOBAL hJob);

} // namespace scheduler
