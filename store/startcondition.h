// Start conditions: slot i of the record's six start arrays, the fields each kind uses, the
// start list's line text, and which conditions the clock can ever reach.
#pragma once

#include "jobrecord.h"

#include <cstdint>
#include <string>

namespace korva2 {

// Slot i of the record's six parallel arrays; the fields its kind does not use are 0.
struct StartCondition {
    int16_t kind = START_NONE;
    int16_t month = 0;   // 1-12
    int16_t day = 0;     // 1-31
    int16_t hour = 0;    // 0-23
    int16_t minute = 0;  // 0-59
    int16_t weekday = 0; // 0-6, 0 = Sunday
};

// The fields a kind uses beside its kind.
struct StartFields {
    bool month, day, weekday, hour, minute;
};

// Kinds START_YEARLY to START_HOURLY; any other value is an empty slot or never matches.
constexpr bool StartKindKnown(int kind) {
    return kind >= START_YEARLY && kind <= START_HOURLY;
}

// Indexed by kind; inline, as the timer scan asks it for every condition of every waiting job.
inline constexpr StartFields kStartFields[6] = {
    {false, false, false, false, false}, // empty slot, unknown kinds
    {true, true, false, true, true},     // yearly: date and time of day
    {false, true, false, true, true},    // monthly: day and time of day
    {false, false, true, true, true},    // weekly: weekday and time of day
    {false, false, false, true, true},   // daily: time of day
    {false, false, false, false, true},  // hourly: minute of the hour
};

constexpr const StartFields& StartFieldsOf(int kind) {
    return kStartFields[StartKindKnown(kind) ? kind : 0];
}

// Slot 0 to JOB_MAX_STARTS - 1 of a locked record.
inline StartCondition ReadStartCondition(const JOBRECORD& record, int slot) {
    return {record.StartKind[slot], record.StartMonth[slot],  record.StartDay[slot],
            record.StartHour[slot], record.StartMinute[slot], record.StartWeekday[slot]};
}

inline void WriteStartCondition(JOBRECORD* record, int slot, const StartCondition& c) {
    record->StartKind[slot] = c.kind;
    record->StartMonth[slot] = c.month;
    record->StartDay[slot] = c.day;
    record->StartHour[slot] = c.hour;
    record->StartMinute[slot] = c.minute;
    record->StartWeekday[slot] = c.weekday;
}

// All ten slots empty, every field 0.
inline void ClearStartConditions(JOBRECORD* record) {
    for (int slot = 0; slot < JOB_MAX_STARTS; ++slot)
        WriteStartCondition(record, slot, {});
}

// How a line is written. The start list's default separates the columns by tabs and writes a
// weekday outside the week as its number, so that the line reads back as it was.
struct StartLineStyle {
    char separator = '\t';
    const char* unknownKind = nullptr; // label of a kind outside 1-5; none: no line at all
    const char* outsideWeek = nullptr; // text of a weekday outside 0-6; none: its number
};

// A line in CP932: kind label, month "/" day, weekday, hour ":" minute, "--" for the fields
// the kind does not use.
WINAPI_EXPORT std::string FormatStartLine(const StartCondition& condition,
                                          const StartLineStyle& style = {});
// The condition a start-list line stands for; only the fields of its kind are read, a label
// that names no kind gives an empty slot.
WINAPI_EXPORT StartCondition ParseStartLine(const char* line);

// Whether the clock can ever reach the condition: a known kind whose used fields lie in their
// ranges, a yearly date being one some year has (29 February included).
WINAPI_EXPORT bool StartConditionPossible(const StartCondition& condition);

} // namespace korva2
