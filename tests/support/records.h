// Job records for tests: a new job by the fields tests set, and a record in a shareable block
// of its own, as the programs hand records to each other.
#pragma once

#include "jobrecord.h"
#include "korva2.h"
#include "win16/kernel.h"

#include <array>
#include <cstring>
#include <string>

namespace testsupport {

// One start condition: kind, month, day, hour, minute, weekday.
using Start = std::array<int16_t, 6>;

inline void SetStart(JOBRECORD& record, int slot, const Start& start) {
    record.TimerFlag = 1;
    record.StartKind[slot] = start[0];
    record.StartMonth[slot] = start[1];
    record.StartDay[slot] = start[2];
    record.StartHour[slot] = start[3];
    record.StartMinute[slot] = start[4];
    record.StartWeekday[slot] = start[5];
}

// A new job of the type whose text (message, or the program's command line) is given as
// code page 932 bytes.
inline JOBRECORD NewJob(int16_t type = JOB_MESSAGE, const std::string& text = "") {
    JOBRECORD record;
    korva2::FillNewRecord(&record);
    record.JobType = type;
    if (type == JOB_MESSAGE)
        std::strncpy(record.MessageText, text.c_str(), sizeof record.MessageText - 1);
    else
        std::strncpy(record.ProgramName, text.c_str(), sizeof record.ProgramName - 1);
    return record;
}

inline HGLOBAL ShareRecord(const JOBRECORD& record) {
    const HGLOBAL block = GlobalAlloc(JOBRECORD_GMEM, JOBRECORD_SIZE);
    if (void* p = GlobalLock(block)) {
        std::memcpy(p, &record, sizeof record);
        GlobalUnlock(block);
    }
    return block;
}

// The record in the block; all zero when the block is gone.
inline JOBRECORD ReadRecord(HGLOBAL block) {
    JOBRECORD record{};
    if (const void* p = GlobalLock(block)) {
        std::memcpy(&record, p, sizeof record);
        GlobalUnlock(block);
    }
    return record;
}

} // namespace testsupport
