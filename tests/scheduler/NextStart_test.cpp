// The next start of a condition and of a record: kinds, today's later minutes, month and year
// ends, leap days, conditions the clock never reaches.
#include "scheduler/NextStart.h"
#include "local_clock.h"
#include "store/jobrecord.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using korva2::StartCondition;
using schedtest::Clock;

namespace {

// "YYYY-MM-DD HH:MM w" with w the weekday, or "none".
std::string Text(const std::optional<std::tm>& t) {
    if (!t)
        return "none";
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d %d", t->tm_year + 1900,
                  t->tm_mon + 1, t->tm_mday, t->tm_hour, t->tm_min, t->tm_wday);
    return text;
}

} // namespace

TEST(NextStartTest, ConditionsAsATable) {
    // Fields: kind, month, day, hour, minute, weekday. 2026-12-21 is a Monday.
    const struct {
        StartCondition c;
        std::tm now;
        const char* next;
    } cases[] = {
        // Hourly: later this hour, the next hour, over midnight and the year's end.
        {{5, 0, 0, 0, 30, 0}, Clock(2026, 12, 21, 12, 10), "2026-12-21 12:30 1"},
        {{5, 0, 0, 0, 30, 0}, Clock(2026, 12, 21, 12, 30), "2026-12-21 13:30 1"},
        {{5, 0, 0, 0, 5, 0}, Clock(2026, 12, 31, 23, 59), "2027-01-01 00:05 5"},
        // Daily: the minute of now has had its start, the next is tomorrow's.
        {{4, 0, 0, 9, 0, 0}, Clock(2026, 12, 21, 8, 59), "2026-12-21 09:00 1"},
        {{4, 0, 0, 9, 0, 0}, Clock(2026, 12, 21, 9, 0), "2026-12-22 09:00 2"},
        {{4, 0, 0, 0, 0, 0}, Clock(2026, 2, 28, 23, 0), "2026-03-01 00:00 0"},
        // Weekly: Monday already past today goes a week on; Sunday is weekday 0.
        {{3, 0, 0, 8, 0, 1}, Clock(2026, 12, 21, 9, 0), "2026-12-28 08:00 1"},
        {{3, 0, 0, 8, 0, 0}, Clock(2026, 12, 21, 9, 0), "2026-12-27 08:00 0"},
        // Monthly: day 31 skips the months without it.
        {{2, 0, 31, 7, 0, 0}, Clock(2027, 1, 31, 8, 0), "2027-03-31 07:00 3"},
        {{2, 0, 15, 7, 0, 0}, Clock(2026, 12, 1, 0, 0), "2026-12-15 07:00 2"},
        // Yearly: next year once past; 29 February waits for a leap year, past 2100.
        {{1, 12, 24, 18, 0, 0}, Clock(2026, 12, 24, 18, 1), "2027-12-24 18:00 5"},
        {{1, 2, 29, 12, 0, 0}, Clock(2026, 3, 1, 0, 0), "2028-02-29 12:00 2"},
        {{1, 2, 29, 12, 0, 0}, Clock(2096, 3, 1, 0, 0), "2104-02-29 12:00 5"},
        // Never: empty and unknown kinds, fields out of range, dates no year has.
        {{0, 0, 0, 0, 0, 0}, Clock(2026, 12, 21, 12, 0), "none"},
        {{6, 0, 0, 0, 0, 0}, Clock(2026, 12, 21, 12, 0), "none"},
        {{5, 0, 0, 0, 60, 0}, Clock(2026, 12, 21, 12, 0), "none"},
        {{4, 0, 0, 24, 0, 0}, Clock(2026, 12, 21, 12, 0), "none"},
        {{3, 0, 0, 8, 0, 7}, Clock(2026, 12, 21, 12, 0), "none"},
        {{1, 2, 30, 8, 0, 0}, Clock(2026, 12, 21, 12, 0), "none"},
        {{1, 13, 1, 8, 0, 0}, Clock(2026, 12, 21, 12, 0), "none"},
        {{2, 0, -1, 8, 0, 0}, Clock(2026, 12, 21, 12, 0), "none"},
    };
    for (const auto& k : cases)
        EXPECT_EQ(Text(scheduler::NextStart(k.c, k.now)), k.next)
            << "kind " << k.c.kind << " " << k.c.month << "/" << k.c.day << " " << k.c.hour << ":"
            << k.c.minute << " w" << k.c.weekday;
}

TEST(NextStartTest, ARecordTakesItsEarliestSlot) {
    JOBRECORD record;
    korva2::FillNewRecord(&record);
    korva2::ClearStartConditions(&record);
    const std::tm now = Clock(2026, 12, 21, 12, 0);
    EXPECT_EQ(Text(scheduler::NextStart(record, now)), "none");
    // The earliest need not be the first slot, and an impossible slot is passed over.
    korva2::WriteStartCondition(&record, 0, {4, 0, 0, 18, 0, 0});
    korva2::WriteStartCondition(&record, 3, {1, 2, 30, 0, 0, 0});
    korva2::WriteStartCondition(&record, 7, {5, 0, 0, 0, 45, 0});
    korva2::WriteStartCondition(&record, 9, {3, 0, 0, 12, 30, 1});
    EXPECT_EQ(Text(scheduler::NextStart(record, now)), "2026-12-21 12:30 1");
}
