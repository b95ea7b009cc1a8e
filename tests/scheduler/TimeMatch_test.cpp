// Start conditions against an injected local time: kinds, dates, leap days, impossible values.
#include "scheduler/TimeMatch.h"
#include "local_clock.h"

#include "store/holidays.h"
#include "store/jobextension.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <vector>

using korva2::StartCondition;
using schedtest::Clock;

namespace {

// Spreads one condition over the record's parallel arrays, all at the same index. The slot isn't
// checked, so it must lie within the arrays. Fields a kind doesn't use are written as well, which
// lets tests fill an empty slot with values that would otherwise match.
void PutSlot(JOBRECORD& record, int slot, const StartCondition& c) {
    record.StartKind[slot] = c.kind;
    record.StartMonth[slot] = c.month;
    record.StartDay[slot] = c.day;
    record.StartHour[slot] = c.hour;
    record.StartMinute[slot] = c.minute;
    record.StartWeekday[slot] = c.weekday;
}

} // namespace

// Most misses differ from a matching row in one field, which shows that the kind compares that
// field. Matches on other dates show what a kind ignores: the weekly condition for Monday holds on
// 21 and on 28 December.
TEST(TimeMatchTest, KindsAgainstTheClock) {
    // Fields: kind, month, day, hour, minute, weekday. 2026-12-21 is a Monday.
    const struct {
        StartCondition c;
        std::tm now;
        bool matches;
    } cases[] = {
        {{1, 12, 24, 18, 0, 0}, Clock(2026, 12, 24, 18, 0), true},
        {{1, 12, 24, 18, 0, 0}, Clock(2026, 11, 24, 18, 0), false},
        {{1, 11, 24, 18, 0, 0}, Clock(2026, 12, 24, 18, 0), false},
        {{1, 12, 24, 18, 0, 0}, Clock(2026, 12, 25, 18, 0), false},
        {{1, 12, 24, 18, 0, 0}, Clock(2026, 12, 24, 18, 1), false},
        {{1, 1, 1, 0, 0, 0}, Clock(2027, 1, 1, 0, 0), true},
        {{2, 0, 15, 10, 5, 0}, Clock(2026, 3, 15, 10, 5), true},
        {{2, 0, 15, 10, 5, 0}, Clock(2026, 4, 15, 10, 5), true},
        {{2, 0, 15, 10, 5, 0}, Clock(2026, 3, 16, 10, 5), false},
        {{2, 0, 15, 10, 5, 0}, Clock(2026, 3, 15, 11, 5), false},
        {{3, 0, 0, 9, 0, 1}, Clock(2026, 12, 21, 9, 0), true},
        {{3, 0, 0, 9, 0, 1}, Clock(2026, 12, 28, 9, 0), true},
        {{3, 0, 0, 9, 0, 1}, Clock(2026, 12, 22, 9, 0), false},
        {{3, 0, 0, 9, 0, 0}, Clock(2026, 12, 20, 9, 0), true},
        {{4, 0, 0, 12, 30, 0}, Clock(2026, 12, 21, 12, 30), true},
        {{4, 0, 0, 12, 30, 0}, Clock(2026, 12, 21, 13, 30), false},
        {{4, 0, 0, 12, 30, 0}, Clock(2026, 12, 21, 0, 30), false},
        {{4, 0, 0, 12, 30, 0}, Clock(2026, 12, 21, 12, 31), false},
        {{5, 0, 0, 0, 30, 0}, Clock(2026, 12, 21, 13, 30), true},
        {{5, 0, 0, 0, 30, 0}, Clock(2026, 12, 21, 13, 29), false},
        // Empty slots and unknown kinds never match, whatever their fields hold.
        {{0, 12, 21, 12, 30, 1}, Clock(2026, 12, 21, 12, 30), false},
        {{6, 12, 21, 12, 30, 1}, Clock(2026, 12, 21, 12, 30), false},
        {{-1, 12, 21, 12, 30, 1}, Clock(2026, 12, 21, 12, 30), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(scheduler::ConditionMatches(c.c, c.now), c.matches)
            << "kind " << c.c.kind << " at " << c.now.tm_mon + 1 << "/" << c.now.tm_mday << " "
            << c.now.tm_hour << ":" << c.now.tm_min;
    }
}

TEST(TimeMatchTest, TwentyNinthOfFebruaryMatchesOnlyInLeapYears) {
    using namespace std::chrono;
    // Yearly, at noon; the loop asks at 12:00 on each day, so only the date can decide.
    const StartCondition leapDay{1, 2, 29, 12, 0, 0};
    // The range holds two leap years, 2024 and 2028, with common years on both sides of each.
    for (int y = 2023; y <= 2029; ++y) {
        int matches = 0;
        // Steps over real calendar days up to, but not including, the next 1 January, so each day
        // of the year is asked once. Counting the matches also catches a condition that slips to
        // 28 February or 1 March in a common year.
        for (sys_days d{std::chrono::year{y} / January / 1};
             d < sys_days{std::chrono::year{y + 1} / January / 1}; d += days{1}) {
            const year_month_day ymd{d};
            const std::tm now = Clock(y, unsigned(ymd.month()), unsigned(ymd.day()), 12, 0);
            matches += scheduler::ConditionMatches(leapDay, now);
        }
        EXPECT_EQ(matches, std::chrono::year{y}.is_leap() ? 1 : 0) << y;
    }
}

TEST(TimeMatchTest, AMinuteOutsideTheHourNeverMatches) {
    for (int16_t kind = 1; kind <= 5; ++kind) {
        // All other fields fit 21 December 2026, a Monday, in the hour of 12, so only the minute
        // can prevent a match. A minute wrapped at 60 would show at 15, since 75 - 60 = 15.
        const StartCondition c{kind, 12, 21, 12, 75, 1};
        for (int minute = 0; minute < 60; ++minute)
            EXPECT_FALSE(scheduler::ConditionMatches(c, Clock(2026, 12, 21, 12, minute)))
                << "kind " << kind << " minute " << minute;
    }
}

TEST(TimeMatchTest, RecordSlotsAreReadFromTheParallelArrays) {
    const std::tm now = Clock(2026, 12, 21, 12, 30);
    JOBRECORD record;
    std::memset(&record, 0, sizeof record);
    // A zeroed record has no kind in its slots and so no time at which it starts.
    EXPECT_FALSE(scheduler::IsTimeMatched(record, now));

    // Neighbouring slots hold near misses, so reading the wrong slot or array shows.
    PutSlot(record, 0, {START_DAILY, 0, 0, 12, 31, 0});
    // Right time but weekday 2, a Tuesday, while the date is a Monday. Slot 0 misses by one
    // minute.
    PutSlot(record, 8, {START_WEEKLY, 0, 0, 12, 30, 2});
    // The only slot that fits, so the match below has to come from here. The tested times after it
    // change one minute or one month and must miss in all three slots; 21 November 2026 is a
    // Saturday.
    PutSlot(record, 9, {START_YEARLY, 12, 21, 12, 30, 0});
    EXPECT_TRUE(scheduler::IsTimeMatched(record, now));
    EXPECT_FALSE(scheduler::IsTimeMatched(record, Clock(2026, 12, 21, 12, 29)));
    EXPECT_FALSE(scheduler::IsTimeMatched(record, Clock(2026, 11, 21, 12, 30)));
    // The same date and time with only the kind taken away: clearing the kind is enough to switch
    // a slot off, whatever its other fields still hold.
    PutSlot(record, 9, {START_NONE, 12, 21, 12, 30, 1});
    EXPECT_FALSE(scheduler::IsTimeMatched(record, now));
}

TEST(TimeMatchTest, AnyConditionOfTheListMatches) {
    const std::tm now = Clock(2026, 12, 21, 12, 30);
    const std::vector<StartCondition> none;
    // With no condition at all the answer is no, not "nothing speaks against it".
    EXPECT_FALSE(scheduler::IsTimeMatched(none, now));
    // The hourly condition wants minute 0 and misses at 12:30, so the daily one behind it has to
    // be reached.
    const std::vector<StartCondition> list = {{5, 0, 0, 0, 0, 0}, {4, 0, 0, 12, 30, 0}};
    EXPECT_TRUE(scheduler::IsTimeMatched(list, now));
    EXPECT_FALSE(scheduler::IsTimeMatched(list, Clock(2026, 12, 21, 12, 31)));
}

TEST(TimeMatchTest, AJobHasStartTimesWhenASlotHoldsAKindThatCanMatch) {
    const struct {
        int slot;
        int16_t kind;
        bool has;
    } cases[] = {{0, START_NONE, false},  {0, 6, false},           {9, -1, false},
                 {0, START_YEARLY, true}, {9, START_HOURLY, true}, {4, START_WEEKLY, true}};
    for (const auto& c : cases) {
        JOBRECORD record;
        std::memset(&record, 0, sizeof record);
        // Only the kind is set. A yearly slot with month 0 and day 0 could not start on any date,
        // yet it counts as having a start time, because HasStartTimes doesn't look at the other
        // fields.
        record.StartKind[c.slot] = c.kind;
        EXPECT_EQ(scheduler::HasStartTimes(record), c.has) << "kind " << c.kind;
    }
}

namespace {

// A daily job at 09:00 with the given holiday rule.
JOBRECORD DailyWithRule(int rule) {
    JOBRECORD record;
    std::memset(&record, 0, sizeof record);
    PutSlot(record, 0, {START_DAILY, 0, 0, 9, 0, 0});
    korva2::JobExtension extension;
    // The rule is stored in one byte, so values passed in must fit 0 to 255; the unknown rule 9
    // does.
    extension.holidayRule = uint8_t(rule);
    // The rule goes into the same record as the slot, so IsTimeMatched gets both from its one
    // argument.
    korva2::JobExtension::Write(&record, extension);
    return record;
}

} // namespace

TEST(TimeMatchTest, TheHolidayRuleDecidesAfterTheCondition) {
    using korva2::HOLIDAY_ANY, korva2::HOLIDAY_SKIP, korva2::HOLIDAY_WORKDAYS, korva2::HOLIDAY_ONLY;
    // 2026-05-03 Sunday and holiday, 05-06 Wednesday and its substitute, 05-07 Thursday,
    // 05-09 Saturday.
    const std::tm sunday = Clock(2026, 5, 3, 9, 0), substitute = Clock(2026, 5, 6, 9, 0),
                  thursday = Clock(2026, 5, 7, 9, 0), saturday = Clock(2026, 5, 9, 9, 0);
    // Each day separates different rules. Saturday alone tells HOLIDAY_SKIP from HOLIDAY_WORKDAYS,
    // because it is no holiday but no working day either. The substitute day falls on a Wednesday,
    // so it can only be refused as a holiday, not as part of a weekend.
    const struct {
        int rule;
        bool sunday, substitute, thursday, saturday;
    } cases[] = {
        {HOLIDAY_ANY, true, true, true, true},
        {HOLIDAY_SKIP, false, false, true, true},
        {HOLIDAY_WORKDAYS, false, false, true, false},
        {HOLIDAY_ONLY, true, true, false, false},
        // A rule of a later version starts the job as one without a rule would.
        {9, true, true, true, true},
    };
    for (const auto& c : cases) {
        const JOBRECORD job = DailyWithRule(c.rule);
        EXPECT_EQ(scheduler::IsTimeMatched(job, sunday), c.sunday) << c.rule;
        EXPECT_EQ(scheduler::IsTimeMatched(job, substitute), c.substitute) << c.rule;
        EXPECT_EQ(scheduler::IsTimeMatched(job, thursday), c.thursday) << c.rule;
        EXPECT_EQ(scheduler::IsTimeMatched(job, saturday), c.saturday) << c.rule;
        // No rule makes a minute the condition does not hold match.
        EXPECT_FALSE(scheduler::IsTimeMatched(job, Clock(2026, 5, 6, 9, 1))) << c.rule;
    }
}

TEST(TimeMatchTest, TheHolidayRuleReadsTheDataFoldersList) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // list is complete before the first lookup. The relative name puts it in the working
    // directory.
    std::ofstream(korva2::kHolidayFileName) << "2026/5/7,臨時の休日\n";
    const JOBRECORD workdays = DailyWithRule(korva2::HOLIDAY_WORKDAYS);
    // An ordinary Thursday by law, so only the list can make it a day off.
    EXPECT_FALSE(scheduler::IsTimeMatched(workdays, Clock(2026, 5, 7, 9, 0)));
    // The list covers 2026 whole: the law's substitute day is a working day now.
    EXPECT_TRUE(scheduler::IsTimeMatched(workdays, Clock(2026, 5, 6, 9, 0)));
    // 21 March 2027 is the equinox holiday and a Sunday, which makes Monday the 22nd its
    // substitute. The list has no line for 2027, so that year still follows the law.
    EXPECT_FALSE(scheduler::IsTimeMatched(workdays, Clock(2027, 3, 22, 9, 0)));
}
