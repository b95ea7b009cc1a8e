// The scheduler's side of a job added from outside: a copy dispatched as a new job.
#include "scheduler/AddedJob.h"

#include "scheduler/CMainFrame.h"
#include "store/recordlock.h"
#include "win16/codepage.h"

#include <cstring>
#include <string>
#include <sys/stat.h>

namespace scheduler {

namespace {

// Whether path names our job file: its record numbers are only good there, and a board's
// save into a record of another file's numbering would overwrite an unrelated job.
bool IsOurJobFile(const std::string& path) {
    struct stat theirs, ours;
    return stat(path.c_str(), &theirs) == 0 &&
           stat(win16::SystemPath(kJobFileName).c_str(), &ours) == 0 &&
           theirs.st_dev == ours.st_dev && theirs.st_ino == ours.st_ino;
}

} // namespace

LRESULT TakeAddedJob(CMainFrame* frame, HGLOBAL hJob) {
    JOBRECORD record;
    {
        // The sender frees its block once we answer, so nothing of ours may point into it.
        const korva2::RecordLock source(hJob);
        if (!source)
            return 0;
        const size_t size = GlobalSize(hJob);
        const char* path = reinterpret_cast<const char*>(&*source) + JOBRECORD_SIZE;
        const size_t room = size - JOBRECORD_SIZE;
        if (room == 0 || !std::memchr(path, '\0', room) || !IsOurJobFile(path))
            return 0;
        record = *source;
    }
    // The record is stored already: it goes where a job made with the JOB button goes.
    frame->StartJobFromRecord(record);
    return 1;
}

} // namespace scheduler
