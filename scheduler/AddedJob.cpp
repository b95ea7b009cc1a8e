// The scheduler's side of a job added from outside: a copy dispatched as a new job.
#include "scheduler/AddedJob.h"

#include "scheduler/CMainFrame.h"
#include "store/recordlock.h"

namespace scheduler {

LRESULT TakeAddedJob(CMainFrame* frame, HGLOBAL hJob) {
    JOBRECORD record;
    {
        // The sender frees its block once we answer, so nothing of ours may point into it.
        const korva2::RecordLock source(hJob);
        if (!source)
            return 0;
        record = *source;
    }
    // The record is stored already: it goes where a job made with the JOB button goes.
    frame->StartJobFromRecord(record);
    return 1;
}

} // namespace scheduler
