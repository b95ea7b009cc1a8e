// Start conditions of a waiting job tested against a given local time.
#pragma once

#include "store/startcondition.h"

#include <ctime>
#include <span>

namespace scheduler {

// Whether the condition holds in the minute of now (tm_mon 0-11, tm_wday 0 = Sunday); a kind
// outside START_YEARLY to START_HOURLY never matches.
bool ConditionMatches(const korva2::StartCondition& condition, const std::tm& now);

// True at the first condition that holds.
bool IsTimeMatched(std::span<const korva2::StartCondition> conditions, const std::tm& now);

// Whether a job's holiday rule lets it start on the day of now; a rule this version does not
// know lets it start, as a job without one.
bool HolidayRuleAllows(int rule, const std::tm& now);

// Whether one of the ten slots of a locked job record holds in the minute of now.
bool SlotsMatch(const JOBRECORD& record, const std::tm& now);

// The ten slots of a locked job record, and then its holiday rule.
bool IsTimeMatched(const JOBRECORD& record, const std::tm& now);

// Whether a slot holds a condition of a kind that can match: such a job starts again and
// again, so it waits on after each start.
bool HasStartTimes(const JOBRECORD& record);

} // namespace scheduler
