// The late-start rule over skipped minutes: windows, the job's own rule, a clock set back.
#include "scheduler/LateStart.h"
#include "local_clock.h"

#include <gtest/gtest.h>

#include <cstring>

using schedtest::Clock;

namespace {

// A time in December 2026. The default of 30 seconds puts a scan in the middle of its minute,
// while the expected results below pass 0, so a late start has to come back as the beginning of
// its minute.
std::time_t At(int hour, int minute, int second = 30, int day = 21) {
    std::tm local = Clock(2026, 12, day, hour, minute, second);
    return std::mktime(&local);
}

// Builds a record with one daily condition per time, in slots 0, 1 and so on. The zeroed rest
// leaves the other slots without a kind, so they add no starts of their own.
JOBRECORD DailyJob(std::initializer_list<std::pair<int, int>> times) {
    JOBRECORD record;
    std::memset(&record, 0, sizeof record);
    int slot = 0;
    for (const auto& [hour, minute] : times) {
        record.StartKind[slot] = START_DAILY;
        record.StartHour[slot] = int16_t(hour);
        // The slot moves on only with the last field, so that kind, hour and minute land in the
        // same slot.
        record.StartMinute[slot++] = int16_t(minute);
    }
    return record;
}

// The job's own rule as the plain number LateStartMinute takes: follow the profile's window,
// ignore its limit, or start nothing late.
constexpr int kProfile = 0, kAlways = 1, kNever = 2;

TEST(LateStart, SkippedMinutesWithinTheWindow) {
    const JOBRECORD at0955 = DailyJob({{9, 55}});
    const JOBRECORD twice = DailyJob({{9, 55}, {9, 56}});
    const JOBRECORD at0958 = DailyJob({{9, 58}});
    const JOBRECORD at0954 = DailyJob({{9, 54}});
    // A single date, 20 December 09:55, so no daily repeat can hide how far back the search goes:
    // at 09:55 on the 21st it is exactly 24 hours old and still found, at 10:00 it is not.
    JOBRECORD yearly = DailyJob({{9, 55}});
    yearly.StartKind[0] = START_YEARLY;
    yearly.StartMonth[0] = 12;
    yearly.StartDay[0] = 20;
    // The job is held by reference, so the records above must outlive the table.
    const struct {
        const char* what;
        const JOBRECORD& job;
        std::time_t previous, now;
        int window, rule;
        std::optional<std::time_t> late;
    } cases[] = {
        {"stopped 09:54 to 09:58", at0955, At(9, 54), At(9, 58, 5), 1440, kProfile, At(9, 55, 0)},
        {"once, for the latest minute", twice, At(9, 54), At(9, 58), 1440, kProfile, At(9, 56, 0)},
        {"the window reaches the minute exactly", at0955, At(9, 54), At(9, 58), 3, kProfile,
         At(9, 55, 0)},
        {"gap longer than the window", at0955, At(9, 54), At(9, 58), 2, kProfile, std::nullopt},
        {"window of 0", at0955, At(9, 54), At(9, 58), 0, kProfile, std::nullopt},
        {"negative window", at0955, At(9, 54), At(9, 58), -5, kProfile, std::nullopt},
        {"the current minute is the ordinary scan's", at0958, At(9, 54), At(9, 58), 1440, kProfile,
         std::nullopt},
        {"the previous scan's minute was scanned", at0954, At(9, 54), At(9, 58), 1440, kProfile,
         std::nullopt},
        {"next minute, nothing skipped", at0955, At(9, 55, 59), At(9, 56), 1440, kProfile,
         std::nullopt},
        {"clock set back", at0955, At(10, 0), At(9, 55), 1440, kProfile, std::nullopt},
        {"clock set back and forward past it", at0955, At(10, 0), At(9, 58), 1440, kProfile,
         std::nullopt},
        {"always, over a window of 0", at0955, At(9, 54), At(9, 58), 0, kAlways, At(9, 55, 0)},
        {"always reaches back one day", at0955, At(9, 50, 0, 20), At(9, 56, 0, 21), 0, kAlways,
         At(9, 55, 0, 21)},
        {"always, beyond a day", yearly, At(9, 50, 0, 20), At(10, 0, 0, 21), 0, kAlways,
         std::nullopt},
        {"always, a day back", yearly, At(9, 50, 0, 20), At(9, 55, 0, 21), 0, kAlways,
         At(9, 55, 0, 20)},
        {"never, within the window", at0955, At(9, 54), At(9, 58), 1440, kNever, std::nullopt},
        {"unknown rule follows the profile", at0955, At(9, 54), At(9, 58), 1440, 7, At(9, 55, 0)},
        {"scheduler not running overnight", at0955, At(18, 0, 0, 20), At(10, 5, 0, 21), 1440,
         kProfile, At(9, 55, 0, 21)},
    };
    // Only minutes strictly between the two scans count. From 09:54 to 09:58 these are 09:55,
    // 09:56 and 09:57; the ends belong to the scans themselves. 09:55 is 3 minutes old at 09:58,
    // so a window of 3 takes it and one of 2 does not.
    for (const auto& c : cases)
        EXPECT_EQ(scheduler::LateStartMinute(c.previous, c.now, c.job, c.window, c.rule), c.late)
            << c.what;
}

TEST(LateStart, EveryStartKindCountsAndEmptySlotsNever) {
    JOBRECORD hourly;
    std::memset(&hourly, 0, sizeof hourly);
    // Slots 0 to 2 stay empty, so a search that gave up at the first empty slot would find
    // nothing. Both 09:30 and 10:30 were skipped, and the later one is the answer.
    hourly.StartKind[3] = START_HOURLY;
    hourly.StartMinute[3] = 30;
    EXPECT_EQ(scheduler::LateStartMinute(At(9, 0), At(11, 0), hourly, 1440, kProfile),
              At(10, 30, 0));
    JOBRECORD none;
    std::memset(&none, 0, sizeof none);
    // 09:55 lies inside the gap from 09:00 to 11:00, so only the missing kind keeps it from being
    // a late start.
    none.StartHour[0] = 9;
    none.StartMinute[0] = 55; // fields without a kind
    EXPECT_EQ(scheduler::LateStartMinute(At(9, 0), At(11, 0), none, 1440, kProfile), std::nullopt);
}

} // namespace
