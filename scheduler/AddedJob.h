// A job added to the job file from outside (korjob) while the scheduler runs.
#pragma once

#include "win16/types.h"

class CMainFrame;

namespace scheduler {

// The answer to WM_KOR_ADDEDJOB: dispatches a copy of the record in hJob as a job just made.
LRESULT TakeAddedJob(CMainFrame* frame, HGLOBAL hJob);

} // namespace scheduler
