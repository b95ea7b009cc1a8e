// The next minute a waiting job's start conditions hold, reckoned from a given local time.
#pragma once

#include "store/startcondition.h"

#include <ctime>
#include <optional>

namespace scheduler {

// The first minute after the minute of now in which the condition holds (tm_year, tm_mon,
// tm_mday, tm_hour, tm_min and tm_wday set, the rest 0); none for a condition the clock never
// reaches. The calendar is the civil one: no clock changes are counted.
std::optional<std::tm> NextStart(const korva2::StartCondition& condition, const std::tm& now);

// The earliest over the ten slots of a locked job record.
std::optional<std::tm> NextStart(const JOBRECORD& record, const std::tm& now);

} // namespace scheduler
