// Start-condition test of the timer scan, on a clock the caller reads.
#include "scheduler/TimeMatch.h"

namespace scheduler {
namespace {

// Offsets of the six arrays of ten 16-bit values in the job record.
constexpr int kKindOffset = 599;
constexpr int kMonthOffset = 619;
constexpr int kDayOffset = 639;
constexpr int kHourOffset = 659;
constexpr int kMinuteOffset = 679;
constexpr int kWeekdayOffset = 699;

int16_t ReadInt16(const unsigned char* record, int offset) {
    return static_cast<int16_t>(record[offset] | (record[offset + 1] << 8));
}

} // namespace

bool ConditionMatches(const StartCondition& c, const std::tm& now) {
    const bool time = c.hour == now.tm_hour && c.minute == now.tm_min;
    switch (c.kind) {
    case kEveryYear:
        // Stored months count from 1, the clock's from 0.
        return c.month - now.tm_mon == 1 && c.day == now.tm_mday && time;
    case kEveryMonth:
        return c.day == now.tm_mday && time;
    case kEveryWeek:
        return c.weekday == now.tm_wday && time;
    case kEveryDay:
        return time;
    case kEveryHour:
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

StartCondition ReadStartCondition(const unsigned char* record, int slot) {
    const int at = 2 * slot;
    return {ReadInt16(record, kKindOffset + at),   ReadInt16(record, kMonthOffset + at),
            ReadInt16(record, kDayOffset + at),    ReadInt16(record, kHourOffset + at),
            ReadInt16(record, kMinuteOffset + at), ReadInt16(record, kWeekdayOffset + at)};
}

bool IsTimeMatched(const unsigned char* record, const std::tm& now) {
    StartCondition slots[kStartSlots];
    for (int i = 0; i < kStartSlots; ++i)
        slots[i] = ReadStartCondition(record, i);
    return IsTimeMatched(slots, now);
}

} // namespace scheduler
