// Start conditions of a waiting job tested against a given local time.
#pragma once

#include <cstdint>
#include <ctime>
#include <span>

namespace scheduler {

// Kinds of start condition; any other value is an empty slot.
enum StartKind : int16_t {
    kEveryYear = 1,  // month, day, hour, minute
    kEveryMonth = 2, // day, hour, minute
    kEveryWeek = 3,  // weekday, hour, minute
    kEveryDay = 4,   // hour, minute
    kEveryHour = 5,  // minute
};

// Slot i of the record's six parallel arrays. Month 1-12, weekday 0 = Sunday.
struct StartCondition {
    int16_t kind = 0;
    int16_t month = 0;
    int16_t day = 0;
    int16_t hour = 0;
    int16_t minute = 0;
    int16_t weekday = 0;
};

inline constexpr int kStartSlots = 10;

// Whether the condition holds in the minute of now (tm_mon 0-11, tm_wday 0 = Sunday).
bool ConditionMatches(const StartCondition& condition, const std::tm& now);

// True at the first condition that holds.
bool IsTimeMatched(std::span<const StartCondition> conditions, const std::tm& now);

// Slot of a locked job record (the record's little-endian layout, no alignment).
StartCondition ReadStartCondition(const unsigned char* record, int slot);

// The ten slots of a locked job record.
bool IsTimeMatched(const unsigned char* record, const std::tm& now);

} // namespace scheduler
