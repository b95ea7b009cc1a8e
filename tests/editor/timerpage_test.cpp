// Tests of editor/timerpage.cpp: the start-time page composing, listing and storing conditions.
#include "editor_support.h"

#include <ctime>

using namespace editortest;

namespace {

// The radios by their labels ("月", "日", "曜日", "時間", "分"), the list, buttons and boxes.
// clang-format off
enum : int16_t {
    // The ids do not run in the order of the stored kinds: month 163 is kind 1, day 164 is 2,
    // weekday 167 is 3, time 165 is 4 and minute 166 is 5. A kind therefore can't be worked out by
    // subtracting from the id.
    kRadioMonth = 163, kRadioDay = 164, kRadioTime = 165, kRadioMinute = 166, kRadioWeekday = 167,
    kList = 182, kAdd = 134, kDelete = 136, kChange = 137,
    kMonth = 117, kDay = 118, kHour = 119, kMinute = 120, kWeekday = 170,
};
// clang-format on

std::vector<std::string> Lines(HWND frame) {
    std::vector<std::string> lines;
    const int n = int(SendDlgItemMessage(frame, kList, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        // LB_GETTEXT is given no buffer size, so the buffer must be larger than any line. The
        // longest lines expected here, those of a weekday, take 23 bytes plus the final null.
        char text[128] = "";
        SendDlgItemMessage(frame, kList, LB_GETTEXT, WPARAM(i), LPARAM(text));
        // The list holds code page 932 text; converted, the lines compare directly with the UTF-8
        // literals of the tests.
        lines.push_back(win16::Cp932ToUtf8(text));
    }
    return lines;
}

// The boxes are given as text, not numbers, so that a test can type what a user could, such as "
// 9" or "99999". The weekday is an index into its list, where 1 is Monday and 6 is Saturday.
struct Inputs {
    int16_t radio;
    const char *month, *day, *hour, *minute;
    int weekday;
};

// Every box is filled, also those the chosen kind has disabled. That leaves values behind which
// must reach neither the list line nor the record.
void Enter(HWND frame, const Inputs& in) {
    Click(frame, in.radio);
    SetDlgItemText(frame, kMonth, in.month);
    SetDlgItemText(frame, kDay, in.day);
    SetDlgItemText(frame, kHour, in.hour);
    SetDlgItemText(frame, kMinute, in.minute);
    SendDlgItemMessage(frame, kWeekday, CB_SETCURSEL, WPARAM(in.weekday), 0);
}

// Condition i is daily at hour i, minute 5 * i, so number 9 is 09:45. All differ, which makes a
// lost or swapped condition visible. The minutes stay below 60 up to a count of 12, but the count
// must also fit the record's slots.
JOBRECORD WithStarts(int count) {
    JOBRECORD job = NewJob();
    for (int i = 0; i < count; ++i) {
        job.StartKind[i] = START_DAILY;
        job.StartHour[i] = int16_t(i);
        job.StartMinute[i] = int16_t(i * 5);
    }
    job.TimerFlag = count > 0;
    return job;
}

// Runs the editor on job with the start-time page shown, then OK; returns the stored record.
JOBRECORD OnTimerPage(const JOBRECORD& job, const std::function<void(HWND)>& steps) {
    // Each call has its own block, copied out before it is freed, so nothing carries over from one
    // call to the next.
    const HGLOBAL h = NewBlock(job);
    RunEditor(h, [&](HWND frame) {
        ShowPage(frame, 2);
        steps(frame);
        Ok(frame);
    });
    const JOBRECORD r = Record(h);
    GlobalFree(h);
    return r;
}

TEST(TimerPage, ANewJobShowsTheCurrentTimeAndStoresNothing) {
    // The clock may move on to the next minute or hour while the editor opens. The time is
    // therefore taken before and after the run, and the boxes may match either.
    const std::time_t before = std::time(nullptr);
    std::string hour, minute;
    const JOBRECORD r = OnTimerPage(NewJob(), [&](HWND frame) {
        EXPECT_TRUE(Lines(frame).empty());
        EXPECT_EQ(IsDlgButtonChecked(frame, kRadioTime), 1u);
        // A new job starts on the time kind, which uses only the hour and minute boxes; the other
        // three must be disabled.
        for (int16_t id : {kMonth, kDay, kWeekday})
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(frame, id))) << id;
        for (int16_t id : {kHour, kMinute})
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(frame, id))) << id;
        EXPECT_EQ(SendDlgItemMessage(frame, kMinute, CB_GETCOUNT, 0, 0), 60);
        EXPECT_EQ(SendDlgItemMessage(frame, kWeekday, CB_GETCOUNT, 0, 0), 7);
        hour = Text(frame, kHour);
        minute = Text(frame, kMinute);
    });
    const std::time_t after = std::time(nullptr);
    std::tm a{}, b{};
    localtime_r(&before, &a);
    localtime_r(&after, &b);
    // std::to_string gives no leading zero, so at five past seven the boxes are expected to hold
    // "7" and "5", although a list line would say 07:05.
    EXPECT_TRUE(hour == std::to_string(a.tm_hour) || hour == std::to_string(b.tm_hour)) << hour;
    EXPECT_TRUE(minute == std::to_string(a.tm_min) || minute == std::to_string(b.tm_min)) << minute;
    EXPECT_EQ(r.TimerFlag, 0);
    for (int i = 0; i < JOB_MAX_STARTS; ++i)
        EXPECT_EQ(r.StartKind[i], 0);
}

// Each kind: the boxes it enables, the line it makes and the one slot the store writes.
TEST(TimerPage, EachKindMakesItsLineAndStoresOnlyItsFields) {
    // A row pairs what is entered with what must come out. In the day row, month 4 and weekday 3
    // are entered but not used, so both are stored as 0, while " 9" is read as 9 and listed as 09.
    struct Row {
        Inputs in;
        std::vector<bool> enabled; // month, day, weekday, hour, minute
        const char* line;
        int16_t kind, month, day, weekday, hour, minute;
    };
    // clang-format off
    const Row rows[] = {
        {{kRadioMonth, "1", "15", "12", "30", 3}, {1, 1, 0, 1, 1}, "[月]\t01/15\t--\t12:30", 1, 1, 15, 0, 12, 30},
        {{kRadioDay, "4", " 9", "7", "5", 3}, {0, 1, 0, 1, 1}, "[日]\t--/09\t--\t07:05", 2, 0, 9, 0, 7, 5},
        {{kRadioWeekday, "4", "9", "23", "59", 6}, {0, 0, 1, 1, 1}, "[曜日]\t--/--\t土曜\t23:59", 3, 0, 0, 6, 23, 59},
        {{kRadioTime, "4", "9", "0", "0", 2}, {0, 0, 0, 1, 1}, "[時間]\t--/--\t--\t00:00", 4, 0, 0, 0, 0, 0},
        {{kRadioMinute, "4", "9", "7", "45", 2}, {0, 0, 0, 0, 1}, "[分]\t--/--\t--\t--:45", 5, 0, 0, 0, 0, 45},
    };
    // clang-format on
    for (const Row& row : rows) {
        // A new job for each row puts the condition in slot 0, and slot 1 must then still be
        // empty.
        const JOBRECORD r = OnTimerPage(NewJob(), [&](HWND frame) {
            Enter(frame, row.in);
            // The order has to match that of Row::enabled, as both are read with the same index.
            const int16_t boxes[] = {kMonth, kDay, kWeekday, kHour, kMinute};
            for (int i = 0; i < 5; ++i)
                EXPECT_EQ(bool(IsWindowEnabled(GetDlgItem(frame, boxes[i]))), row.enabled[i])
                    << row.line << " box " << boxes[i];
            Command(frame, kAdd);
            EXPECT_EQ(Lines(frame), std::vector<std::string>{row.line});
        });
        EXPECT_EQ(r.TimerFlag, 1) << row.line;
        EXPECT_EQ(r.StartKind[0], row.kind) << row.line;
        EXPECT_EQ(r.StartMonth[0], row.month) << row.line;
        EXPECT_EQ(r.StartDay[0], row.day) << row.line;
        EXPECT_EQ(r.StartWeekday[0], row.weekday) << row.line;
        EXPECT_EQ(r.StartHour[0], row.hour) << row.line;
        EXPECT_EQ(r.StartMinute[0], row.minute) << row.line;
        EXPECT_EQ(r.StartKind[1], 0) << row.line;
    }
    EXPECT_TRUE(MessageBoxes().empty());
}

TEST(TimerPage, TenConditionsShowAndAnEleventhIsRefused) {
    const JOBRECORD r = OnTimerPage(WithStarts(10), [](HWND frame) {
        ASSERT_EQ(Lines(frame).size(), 10u);
        EXPECT_EQ(Lines(frame)[9], "[時間]\t--/--\t--\t09:45");
        // 08:08 is a valid time, so only the number of conditions can be the reason for the
        // refusal.
        Enter(frame, {kRadioTime, "1", "1", "8", "8", 0});
        Command(frame, kAdd);
        EXPECT_EQ(Lines(frame).size(), 10u);
        EXPECT_EQ(MessageBoxes(), std::vector<std::string>{"エラー\t起動ﾘｽﾄは10件までです"});
    });
    const JOBRECORD expected = WithStarts(10);
    // The comparison runs on past StartKind over six arrays of equal size: kind, month, day,
    // weekday, hour and minute. It depends on JOBRECORD keeping them next to each other with
    // StartKind first.
    EXPECT_EQ(std::memcmp(r.StartKind, expected.StartKind, 6 * sizeof r.StartKind), 0);
}

TEST(TimerPage, ChangeKeepsThePositionAndDeleteEmptiesTheSlots) {
    JOBRECORD r = OnTimerPage(WithStarts(3), [](HWND frame) {
        SendDlgItemMessage(frame, kList, LB_SETCURSEL, 1, 0);
        Enter(frame, {kRadioMinute, "1", "1", "1", "7", 0});
        Command(frame, kChange);
        EXPECT_EQ(Lines(frame),
                  (std::vector<std::string>{"[時間]\t--/--\t--\t00:00", "[分]\t--/--\t--\t--:07",
                                            "[時間]\t--/--\t--\t02:10"}));
    });
    // The constants name how often a start comes, the radios name the unit that is set: a minute
    // condition is START_HOURLY, a time condition START_DAILY.
    EXPECT_EQ(r.StartKind[1], START_HOURLY);
    EXPECT_EQ(r.StartMinute[1], 7);
    EXPECT_EQ(r.StartHour[1], 0) << "a minute condition keeps no hour";
    EXPECT_EQ(r.StartHour[2], 2);

    r = OnTimerPage(WithStarts(2), [](HWND frame) {
        // Index 0 is deleted twice, because the second condition moves up when the first goes. The
        // selection is set anew each time, as a delete needs one.
        for (int i = 0; i < 2; ++i) {
            SendDlgItemMessage(frame, kList, LB_SETCURSEL, 0, 0);
            Command(frame, kDelete);
        }
        EXPECT_TRUE(Lines(frame).empty());
    });
    EXPECT_EQ(r.TimerFlag, 0);
    EXPECT_EQ(r.StartKind[0], 0);
    // Slot 1 held 01:05 before. Zeros here show that the values of a deleted condition are wiped
    // along with its kind.
    EXPECT_EQ(r.StartHour[1], 0);
    EXPECT_EQ(r.StartMinute[1], 0);
}

TEST(TimerPage, ChangeAndDeleteWithoutASelectionSaySo) {
    for (int16_t button : {kChange, kDelete}) {
        ForgetMessageBoxes();
        OnTimerPage(WithStarts(2), [&](HWND frame) {
            Command(frame, button);
            EXPECT_EQ(Lines(frame).size(), 2u);
        });
        EXPECT_EQ(MessageBoxes(), std::vector<std::string>{"エラー\t起動ﾘｽﾄを選択してください"})
            << button;
    }
}

// A time the clock never reaches is refused when added or changed; what the boxes of the
// kind do not use is not checked.
TEST(TimerPage, ImpossibleStartTimesAreRefused) {
    // The values lie just outside each range: month 0 and 13, day 0 and 32, hour 24, minute 60.
    // 99999 is more than an int16_t holds and must not slip through by wrapping. The last two rows
    // are days that the named month never has.
    const Inputs refused[] = {
        {kRadioMonth, "13", "1", "0", "0", 0},  {kRadioMonth, "0", "1", "0", "0", 0},
        {kRadioMonth, "12", "32", "0", "0", 0}, {kRadioDay, "1", "0", "0", "0", 0},
        {kRadioTime, "1", "1", "24", "0", 0},   {kRadioTime, "1", "1", "0", "60", 0},
        {kRadioMinute, "1", "1", "0", "75", 0}, {kRadioTime, "1", "1", "99999", "0", 0},
        {kRadioMonth, "2", "30", "9", "0", 0},  {kRadioMonth, "4", "31", "9", "0", 0},
        {kRadioMonth, "2", "31", "9", "0", 0},  {kRadioMonth, "11", "31", "9", "0", 0},
    };
    for (const Inputs& in : refused)
        for (int16_t button : {kAdd, kChange}) {
            ForgetMessageBoxes();
            OnTimerPage(WithStarts(1), [&](HWND frame) {
                // Change needs a selected line; without one it would complain about the selection
                // and never get to the time.
                SendDlgItemMessage(frame, kList, LB_SETCURSEL, 0, 0);
                Enter(frame, in);
                Command(frame, button);
                EXPECT_EQ(Lines(frame), std::vector<std::string>{"[時間]\t--/--\t--\t00:00"})
                    << in.month << "/" << in.day << " " << in.hour << ":" << in.minute;
            });
            EXPECT_EQ(MessageBoxes(),
                      std::vector<std::string>{"エラー\t起動時刻が正しくありません"});
        }
    ForgetMessageBoxes();
    OnTimerPage(NewJob(), [](HWND frame) {
        // Month 13, day 40 and hour 30 would each be refused if the minute kind used them.
        Enter(frame, {kRadioMinute, "13", "40", "30", "59", 0});
        Command(frame, kAdd);
        EXPECT_EQ(Lines(frame).size(), 1u) << "the unused month, day and hour are not checked";
        Enter(frame, {kRadioMonth, "2", "29", "9", "0", 0});
        Command(frame, kAdd);
        // The 2 in the month box does not count for a day condition, so 31 is not measured against
        // February.
        Enter(frame, {kRadioDay, "2", "31", "9", "0", 0});
        Command(frame, kAdd);
        EXPECT_EQ(Lines(frame).size(), 3u) << "29 February comes in leap years; a 31st monthly";
    });
    EXPECT_TRUE(MessageBoxes().empty());
}

TEST(TimerPage, StoredImpossibleValuesLoadAndStoreUnchanged) {
    JOBRECORD job = NewJob();
    // The values are put straight into the record, past the checks of add and change. Loading and
    // storing must not check them again, or OK would alter a job whose times the user never
    // touched.
    testsupport::SetStart(job, 0, {START_YEARLY, 13, 40, 25, 75, 0});
    testsupport::SetStart(job, 1, {START_WEEKLY, 0, 0, 0, 0, 9});
    const JOBRECORD r =
        OnTimerPage(job, [](HWND frame) { EXPECT_EQ(Lines(frame)[0], "[月]\t13/40\t--\t25:75"); });
    EXPECT_EQ(std::memcmp(r.StartKind, job.StartKind, 6 * sizeof r.StartKind), 0);
}

TEST(TimerPage, ConditionsSurviveAPageChange) {
    const JOBRECORD r = OnTimerPage(NewJob(), [](HWND frame) {
        Enter(frame, {kRadioWeekday, "1", "1", "8", "15", 1});
        Command(frame, kAdd);
        // The condition has not been stored in the record yet, so the editor itself must hold it
        // while another page is shown.
        ShowPage(frame, 3);
        ShowPage(frame, 2);
        EXPECT_EQ(Lines(frame), std::vector<std::string>{"[曜日]\t--/--\t月曜\t08:15"});
    });
    EXPECT_EQ(r.StartKind[0], START_WEEKLY);
    EXPECT_EQ(r.StartWeekday[0], 1);
}

} // namespace
