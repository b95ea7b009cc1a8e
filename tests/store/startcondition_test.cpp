// Start conditions: the record's slots, start-list lines written and read back, possible times.
#include "startcondition.h"

#include "win16/codepage.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using korva2::StartCondition;

// Follows a start condition through its three uses: stored in a slot of a JOBRECORD, written as a
// line of text and parsed back, and tested for whether it can ever come true. ExpectSame compares
// the six fields one by one and adds the caller's label, so a failure names both the field and the
// case. Lines are made in CP932 and turned into UTF-8 for comparison with the literals.
void ExpectSame(const StartCondition& got, const StartCondition& want, const char* what) {
    EXPECT_EQ(got.kind, want.kind) << what;
    EXPECT_EQ(got.month, want.month) << what;
    EXPECT_EQ(got.day, want.day) << what;
    EXPECT_EQ(got.hour, want.hour) << what;
    EXPECT_EQ(got.minute, want.minute) << what;
    EXPECT_EQ(got.weekday, want.weekday) << what;
}

TEST(StartCondition, SlotsLieAcrossTheSixArrays) {
    JOBRECORD record;
    // With the record full of 0x55, the zeros read below can only come from the clearing. The
    // neighbouring fields must still hold the pattern, 0x5555 in the two bytes of TimerFlag.
    std::memset(&record, 0x55, sizeof record);
    korva2::ClearStartConditions(&record);
    for (int i = 0; i < JOB_MAX_STARTS; ++i)
        ExpectSame(korva2::ReadStartCondition(record, i), {}, "cleared");
    // The fields around the arrays are not the condition's.
    EXPECT_EQ(record.TimerFlag, 0x5555);
    EXPECT_EQ(static_cast<unsigned char>(record.Reserved3[0]), 0x55);

    // Month, day, hour, minute and weekday all differ, so a value stored in the wrong array shows.
    // Slots 2 and 4 are read as well, to catch an index that is off by one.
    korva2::WriteStartCondition(&record, 3, {START_YEARLY, 2, 29, 7, 45, 6});
    EXPECT_EQ(record.StartKind[3], START_YEARLY);
    EXPECT_EQ(record.StartMonth[3], 2);
    EXPECT_EQ(record.StartDay[3], 29);
    EXPECT_EQ(record.StartHour[3], 7);
    EXPECT_EQ(record.StartMinute[3], 45);
    EXPECT_EQ(record.StartWeekday[3], 6);
    ExpectSame(korva2::ReadStartCondition(record, 3), {START_YEARLY, 2, 29, 7, 45, 6}, "slot 3");
    ExpectSame(korva2::ReadStartCondition(record, 2), {}, "slot 2");
    ExpectSame(korva2::ReadStartCondition(record, 4), {}, "slot 4");
}

TEST(StartLine, LinesReadBackIntoTheFieldsOfTheirKind) {
    // Fields: kind, month, day, hour, minute, weekday.
    const struct {
        // A line has four parts: kind, date, weekday and time. Dashes stand where the kind has no
        // use for a part, down to the hour of "--:01". Weekday 12 has no name, so it is written as
        // a number and still reads back as 12.
        StartCondition slot;
        const char* line; // UTF-8
    } cases[] = {
        {{1, 1, 15, 12, 30, 0}, "[月]\t01/15\t--\t12:30"},
        {{2, 0, 31, 0, 5, 0}, "[日]\t--/31\t--\t00:05"},
        {{3, 0, 0, 9, 0, 0}, "[曜日]\t--/--\t日曜\t09:00"},
        {{4, 0, 0, 23, 59, 0}, "[時間]\t--/--\t--\t23:59"},
        {{5, 0, 0, 0, 1, 0}, "[分]\t--/--\t--\t--:01"},
        {{3, 0, 0, 1, 2, 12}, "[曜日]\t--/--\t12\t01:02"}, // a stored weekday outside the week
    };
    for (const auto& c : cases) {
        const std::string line = korva2::FormatStartLine(c.slot);
        EXPECT_EQ(win16::Cp932ToUtf8(line), c.line);
        // The line just formatted is the one parsed, so writer and reader have to agree on the
        // same bytes.
        ExpectSame(korva2::ParseStartLine(line.c_str()), c.slot, c.line);
    }
}

TEST(StartLine, OnlyTheKindsFieldsAreRead) {
    // A minute line that somehow carries an hour still stores only the minute.
    const StartCondition slot = korva2::ParseStartLine(SJ("[分]\t03/04\t月曜\t05:06"));
    EXPECT_EQ(slot.kind, 5);
    EXPECT_EQ(slot.minute, 6);
    // One sum covers the four ignored fields. Had they been read, it would be 5 + 3 + 4 + 1 = 13.
    EXPECT_EQ(slot.hour + slot.month + slot.day + slot.weekday, 0);
    // An unknown label and an empty line both read as kind 0. In the other direction, kinds 0 and
    // 7 give an empty line.
    EXPECT_EQ(korva2::ParseStartLine(SJ("[週]\t--/--\t--\t01:02")).kind, 0);
    EXPECT_EQ(korva2::ParseStartLine("").kind, 0);
    EXPECT_TRUE(korva2::FormatStartLine({7, 0, 0, 0, 0, 0}).empty());
    EXPECT_TRUE(korva2::FormatStartLine({}).empty());
}

TEST(StartLine, AListingStyleNamesWhatTheListCannot) {
    // The style holds the separator, the label for an unknown kind and the text for a weekday
    // outside the week. With it, weekday 7 becomes "?" instead of a number, and kind 7 gets a line
    // instead of an empty one.
    const korva2::StartLineStyle listing{' ', "[?]", "?"};
    const struct {
        StartCondition slot;
        const char* line; // UTF-8
    } cases[] = {
        {{1, 1, 15, 12, 30, 0}, "[月] 01/15 -- 12:30"},
        {{3, 0, 0, 9, 0, 1}, "[曜日] --/-- 月曜 09:00"},
        {{3, 0, 0, 9, 0, 7}, "[曜日] --/-- ? 09:00"},
        {{5, 3, 4, 5, 6, 1}, "[分] --/-- -- --:06"},
        {{7, 3, 4, 5, 6, 1}, "[?] --/-- -- --:06"}, // an unknown kind keeps its minute
    };
    for (const auto& c : cases)
        EXPECT_EQ(win16::Cp932ToUtf8(korva2::FormatStartLine(c.slot, listing)), c.line);
}

TEST(StartDate, OnlyDaysSomeYearHasArePossible) {
    // No year belongs to the condition, so 29 February passes because leap years have it, while 31
    // April fails in every year. The kind and the time of 12:00 stay fixed, leaving the date to
    // decide.
    const struct {
        int16_t month, day;
        bool possible;
    } cases[] = {
        {1, 1, true},   {2, 29, true},  {12, 31, true}, {4, 30, true},  {2, 30, false},
        {2, 31, false}, {4, 31, false}, {6, 31, false}, {9, 31, false}, {11, 31, false},
        {1, 0, false},  {1, 32, false}, {0, 1, false},  {13, 1, false}, {-1, -1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(korva2::StartConditionPossible({START_YEARLY, c.month, c.day, 12, 0, 0}),
                  c.possible)
            << c.month << "/" << c.day;
}

TEST(StartCondition, OnlyTheFieldsOfItsKindMustLieInTheirRanges) {
    // Fields: kind, month, day, hour, minute, weekday.
    const struct {
        StartCondition c;
        bool possible;
    } cases[] = {
        {{START_DAILY, 0, 0, 23, 59, 0}, true},
        {{START_DAILY, 0, 0, 24, 0, 0}, false},
        {{START_DAILY, 0, 0, -1, 0, 0}, false},
        {{START_DAILY, 0, 0, 12, 60, 0}, false},
        {{START_HOURLY, 99, 99, 99, 0, 99}, true}, // the fields it does not use are not looked at
        {{START_HOURLY, 0, 0, 0, 75, 0}, false},
        {{START_WEEKLY, 0, 0, 9, 0, 6}, true},
        {{START_WEEKLY, 0, 0, 9, 0, 7}, false},
        {{START_WEEKLY, 0, 0, 24, 0, 1}, false},
        {{START_MONTHLY, 2, 31, 0, 0, 0}, true}, // a month has its 31st now and then
        {{START_MONTHLY, 0, 0, 0, 0, 0}, false},
        {{START_MONTHLY, 0, 32, 0, 0, 0}, false},
        {{START_YEARLY, 12, 24, 24, 0, 0}, false},
        {{START_YEARLY, 12, 24, 18, 60, 0}, false},
        {{START_NONE, 0, 0, 0, 0, 0}, false},
        {{6, 1, 1, 0, 0, 0}, false},
        {{-1, 1, 1, 0, 0, 0}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(korva2::StartConditionPossible(c.c), c.possible)
            << "kind " << c.c.kind << " " << c.c.month << "/" << c.c.day << " " << c.c.hour << ":"
            << c.c.minute << " weekday " << c.c.weekday;
}

} // namespace
