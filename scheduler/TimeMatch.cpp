// Start-condition test of the timer scan, on a clock the caller reads.
#include "scheduler/TimeMatch.h"

namespace scheduler {

bool ConditionMatches(const StartCondition& c, const std::tm& now) {
    const bool time = c.hour == now.tm_hour && c.minute == now.tm_min;
    switch (c.kind) {
    case START_YEARLY:
        // Stored months count from 1, the clock's from 0.
        return c.month - now.tm_mon == 1 && c.day == now.tm_mday && time;
    case START_MONTHLY:
        return c.day == now.tm_mday && time;
    case START_WEEKLY:
        return c.weekday == now.tm_wday && time;
    case START_DAILY:
        return time;
    case START_HOURLY:
        return c.minute == now.tm_min;
    default:
        return false;
    }
}

bool IsTimeMatched(std::span<const StartCondition> conditions, const std::tm& now) {
    for (const StartCondition& c : conditions) {
        if (ConditionMatches(c, now))
            return true;
    }
    return false;
}

StartCondition ReadStartCondition(const JOBRECORD& record, int slot) {
    return {record.StartKind[slot], record.StartMonth[slot],  record.StartDay[slot],
            record.StartHour[slot], record.StartMinute[slot], record.StartWeekday[slot]};
}

bool IsTimeMatched(const JOBRECORD& record, const std::tm& now) {
    StartCondition slots[JOB_MAX_STARTS];
    for (int i = 0; i < JOB_MAX_STARTS; ++i)
        slots[i] = ReadStartCondition(record, i);
    return IsTimeMatched(slots, now);
}

bool HasStartTimes(const JOBRECORD& record) {
    for (const int16_t kind : record.StartKind)
        if (kind >= START_YEARLY && kind <= START_HOURLY)
            return true;
    return false;
}

} // namespace scheduler
