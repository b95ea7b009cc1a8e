// Which minute a waiting job missed while no scan ran, if it should still start for it.
#pragma once

#include "store/jobrecord.h"

#include <cstdint>
#include <ctime>
#include <optional>

namespace scheduler {

// The window of the job's own rule "always" (LATE_ALWAYS), in minutes.
inline constexpr int kLateAlwaysMinutes = 24 * 60;

// The minutes strictly between the minute of previousScan and the minute of now were skipped.
// The latest of them that one of record's start conditions matches and that lies at most
// window minutes before now's minute (window: the profile's minutes for the job's type), as
// the time at its start; nothing when no such minute was skipped, when the clock went back,
// or when lateRule (the job's own: 0 profile, 1 always within a day, 2 never) forbids it.
// An unknown lateRule follows the profile. Whether the job waits is the caller's question.
std::optional<std::time_t> LateStartMinute(std::time_t previousScan, std::time_t now,
                                           const JOBRECORD& record, int window, int lateRule);

// Whether a job put off until the minute of due, which no scan reached in that minute, still
// shows at now: due's minute lies before now's and at most window minutes before it, under
// lateRule as above.
bool SnoozeStartsLate(std::time_t due, std::time_t now, int window, int lateRule);

} // namespace scheduler
