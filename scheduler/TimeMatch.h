// Start conditions of a waiting job tested against a given local time.
#pragma once

#include "store/jobrecord.h"

#include <cstdint>
#include <ctime>
#include <span>

namespace scheduler {

// Slot i of the record's six parallel arrays: kind START_YEARLY to START_HOURLY (any other
// value never matches), month 1-12, weekday 0 = Sunday.
struct StartCondition {
    int16_t kind = 0;
    int16_t month = 0;
    int16_t day = 0;
    int16_t hour = 0;
    int16_t minute = 0;
    int16_t weekday = 0;
};

// Whether the condition holds in the minute of now (tm_mon 0-11, tm_wday 0 = Sunday).
bool ConditionMatches(const StartCondition& condition, const std::tm& now);

// True at the first condition that holds.
bool IsTimeMatched(std::span<const StartCondition> conditions, const std::tm& now);

// Slot 0 to JOB_MAX_STARTS - 1 of a locked job record.
StartCondition ReadStartCondition(const JOBRECORD& record, int slot);

// The ten slots of a locked job record.
bool IsTimeMatched(const JOBRECORD& record, const std::tm& now);

// Whether a slot holds a condition of a kind that can match: such a job starts again and
// again, so it waits on after each start.
bool HasStartTimes(const JOBRECORD& record);

} // namespace scheduler
