// Jobs that missed their minute while no scan ran, under a clock the test sets: the gap, the
// windows and rules, a clock set back, jobs that start once, the minutes since the last run,
// and the history of starts and ends.
#include "afx.h"
#include "scheduler_support.h"
#include "store/history.h"
#include "store/jobextension.h"
#include "store/laststate.h"
#include "timed_frame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using namespace schedtest;
using testsupport::Start;

// The tests play a scheduler that was not running by leaving gaps between the clock times handed
// to the frame's scans. A job made by TimedJob is put on the waiting list with Wait, Tick or
// TickAndClose scans at a given time, and the outcome is read from the frame's started boards and
// programs, its waiting list, the history and the state file. Times have to be ticked in the order
// the case describes, since each scan is judged against the one before. History, profile and state
// are files shared by all cases, so tables clear them before every row.
CWinApp g_app;

// Daily at 09:55, the minute that most cases miss or meet.
const Start kDaily0955 = {START_DAILY, 0, 0, 9, 55, 0};

// 2026-12-21, the minute given.
std::tm At(int hour, int minute, int second = 2) {
    // Second 2 by default: a scan normally falls somewhere inside a minute, not on its first
    // second.
    return Clock(2026, 12, 21, hour, minute, second);
}

// Taken by value because mktime normalises the structure it is given; it reads the fields as local
// time.
std::time_t TimeOf(std::tm local) {
    return mktime(&local);
}

// The late rule and the once flag are stored inside the record itself, so they travel with it into
// the job file and the waiting block. The argument is a copy; the caller's record stays as it was.
JOBRECORD WithExtension(JOBRECORD record, uint8_t lateRule, bool once = false) {
    korva2::JobExtension extension;
    extension.lateRule = lateRule;
    extension.once = once;
    korva2::JobExtension::Write(&record, extension);
    return record;
}

// Only the event names, oldest first, so a test can compare a whole sequence of starts and ends at
// once.
std::vector<std::string> Events() {
    std::vector<std::string> events;
    for (const korva2::HistoryEntry& entry : korva2::ReadHistory())
        events.push_back(entry.event);
    return events;
}

// Each case starts without history, state file or profile of an earlier one.
void ClearDataFolder() {
    // Removing a file that does not exist is no error for fs::remove, so this also works before
    // the first case.
    for (const char* file :
         {korva2::kHistoryFile, korva2::kLastStateFile, "korva2.ini", "KOR2JOB.DAT"})
        fs::remove(file);
}

// The scan's frame, with shown boards ended by their user after every tick.
class LateFrame : public RepeatFrame {
  public:
    // The jobs of the automatic start wait without a timer of their own.
    void AddTimerJob(HGLOBAL hJob) override { m_pTimeGlobal->Add(hJob); }
    // Ending the boards after each scan keeps a board of one tick from still being open at the
    // next.
    void TickAndClose(const std::tm& at) {
        Tick(at);
        for (const WORD shown : Shown())
            EndBoard(shown);
    }
};

class LateStartTest : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        static char name[] = "late-test";
        static char* argv[] = {name, nullptr};
        g_app.InitFromPlatform(1, argv);
    }
    // Covers the first case of each test; tables call ClearDataFolder again, as SetUp does not run
    // between rows.
    void SetUp() override { ClearDataFolder(); }
};

TEST_F(LateStartTest, AGapStartsAJobThatMissedItsMinuteOnceWithinItsWindow) {
    // The job is due at 09:55 and the first scan after the gap is at 09:58, so it is 3 minutes
    // late. A window of 2 refuses it and a window of 3 still takes it: the limit is inclusive. The
    // rules never and always decide without regard to the window.
    const struct {
        const char* what;
        int16_t type;
        uint8_t rule;
        const char* profile;
        bool starts;
    } cases[] = {
        {"message, the default window", JOB_MESSAGE, korva2::LATE_PROFILE, "", true},
        {"message, a window shorter than the gap", JOB_MESSAGE, korva2::LATE_PROFILE,
         "[LATE]\nMESSAGE=2\n", false},
        {"message, a window just as long", JOB_MESSAGE, korva2::LATE_PROFILE, "[LATE]\nMESSAGE=3\n",
         true},
        {"message, its rule never", JOB_MESSAGE, korva2::LATE_NEVER, "", false},
        {"message, its rule always over a short window", JOB_MESSAGE, korva2::LATE_ALWAYS,
         "[LATE]\nMESSAGE=1\n", true},
        {"program, the default window", JOB_PROGRAM, korva2::LATE_PROFILE, "", false},
        {"program, a window of its type", JOB_PROGRAM, korva2::LATE_PROFILE, "[LATE]\nPROGRAM=10\n",
         true},
        {"program, its rule always", JOB_PROGRAM, korva2::LATE_ALWAYS, "", true},
    };
    for (const auto& c : cases) {
        ClearDataFolder();
        // Written before the frame exists, so the window is in place whenever the frame comes to
        // read it. An empty text leaves the defaults in force.
        std::ofstream("korva2.ini") << c.profile;
        LateFrame frame;
        const HGLOBAL job = frame.Wait(WithExtension(TimedJob(c.type, {kDaily0955}), c.rule));
        // Stopped from 09:54 to 09:58, then scanning on.
        frame.TickAndClose(At(9, 54));
        frame.TickAndClose(At(9, 58));
        // The same minute again and then the next one: a job already caught up with must not start
        // a second time.
        frame.TickAndClose(At(9, 58, 7));
        frame.TickAndClose(At(9, 59));
        const size_t started = frame.boards.size() + frame.programs.size();
        EXPECT_EQ(started, c.starts ? 1u : 0u) << c.what;
        EXPECT_EQ(Events(),
                  c.starts ? std::vector<std::string>{"start-late"} : std::vector<std::string>{})
            << c.what;
        // Started or not, the job is still on the waiting list, ready for its next day.
        EXPECT_EQ(frame.Waiting(), std::vector<WORD>{job}) << c.what;
    }
}

TEST_F(LateStartTest, ManyMissedMinutesOfOneJobStartItOnce) {
    LateFrame frame;
    std::vector<Start> starts;
    // Eight hourly starts, at minutes 50 to 57, all fall between the scans at 09:49 and 09:59.
    // They count as one missed start, not eight.
    for (int16_t minute = 50; minute < 58; ++minute)
        starts.push_back({START_HOURLY, 0, 0, 0, minute, 0});
    frame.Wait(TimedJob(JOB_PROGRAM, starts));
    frame.Wait(WithExtension(TimedJob(JOB_PROGRAM, starts), korva2::LATE_ALWAYS));
    frame.TickAndClose(At(9, 49));
    frame.TickAndClose(At(9, 59));
    EXPECT_EQ(frame.programs.size(), 1u) << "only the one whose rule lets it";
    EXPECT_EQ(Events(), std::vector<std::string>{"start-late"});
}

TEST_F(LateStartTest, AClockSetBackStartsNoMinuteTwice) {
    // In the first row 09:55 starts on time; after the clock goes back to 09:54:30, the gap to
    // 09:57 covers 09:55 again, yet nothing may start. In the second, 09:58 starts the job late
    // for 09:55, so reaching the real 09:55 afterwards must not start it again.
    const struct {
        const char* what;
        std::vector<std::tm> ticks;
        std::string event;
    } cases[] = {
        {"on time, then set back over its minute and stopped past it",
         {At(9, 55), At(10, 0), At(9, 54, 30), At(9, 57)},
         "start-time"},
        {"late, then set back into the minute it stood for",
         {At(9, 54), At(9, 58), At(9, 55), At(9, 55, 40)},
         "start-late"},
    };
    for (const auto& c : cases) {
        ClearDataFolder();
        LateFrame frame;
        frame.Wait(TimedJob(JOB_MESSAGE, {kDaily0955}));
        for (const std::tm& at : c.ticks)
            frame.TickAndClose(at);
        EXPECT_EQ(frame.boards.size(), 1u) << c.what;
        EXPECT_EQ(Events(), std::vector<std::string>{c.event}) << c.what;
        // Its next day comes as usual.
        frame.TickAndClose(Clock(2026, 12, 22, 9, 55, 2));
        // The guard holds for the minute already served, date included, and not for the job as
        // such: 09:55 on the 22nd starts it again.
        EXPECT_EQ(frame.boards.size(), 2u) << c.what;
    }
}

TEST_F(LateStartTest, AJobThatStartsOnceLeavesTheListWithItsTimerOffInTheJobFile) {
    const struct {
        const char* what;
        int16_t type;
        std::vector<std::tm> ticks;
        const char* event;
    } cases[] = {
        {"message on time", JOB_MESSAGE, {At(9, 55), At(9, 55, 7)}, "start-time"},
        {"message late", JOB_MESSAGE, {At(9, 54), At(9, 58), At(9, 59)}, "start-late"},
        {"program on time", JOB_PROGRAM, {At(9, 55), At(9, 55, 7)}, "start-time"},
    };
    for (const auto& c : cases) {
        ClearDataFolder();
        JOBRECORD record = WithExtension(TimedJob(c.type, {kDaily0955}), korva2::LATE_ALWAYS, true);
        // Both start flags are on in the file, so finding them cleared at the end is the
        // scheduler's doing.
        record.SaveFlag = 1;
        record.AutoStart = 1;
        // Saved before Wait, so the waiting block is made from the record as the save left it and
        // matches the one in the file.
        ASSERT_EQ(KORFILESAVE("KOR2JOB.DAT", &record), 1);
        LateFrame frame;
        const HGLOBAL job = frame.Wait(record);
        const HGLOBAL other = frame.Wait(TimedJob(JOB_PROGRAM, {kDaily0955}));
        // A board's size saved while the job waited stays: only the start flags are written.
        ASSERT_EQ(korva2::SaveWindowSize("KOR2JOB.DAT", 0, 321, 45), 1);
        for (const std::tm& at : c.ticks)
            frame.Tick(at);
        // The board shows the job itself: nothing of it waits to be copied again.
        const std::vector<HGLOBAL> started = c.type == JOB_MESSAGE ? frame.boards : frame.programs;
        EXPECT_EQ(started.front(), job) << c.what;
        // The other job is a program due at the same minute, so it adds a second entry only in the
        // program row; a message row lists boards, where it does not appear.
        EXPECT_EQ(started.size(), c.type == JOB_MESSAGE ? 1u : 2u) << c.what;
        EXPECT_EQ(frame.Waiting(), std::vector<WORD>{other}) << c.what << ": the other job waits";
        std::vector<JOBRECORD> stored;
        ASSERT_EQ(korva2::ReadJobFile("KOR2JOB.DAT", stored), 1);
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored[0].TimerFlag, 0) << c.what;
        EXPECT_EQ(stored[0].AutoStart, 0) << c.what << ": it does not come back at the next start";
        EXPECT_TRUE(korva2::JobExtension::Read(stored[0]).once) << c.what;
        EXPECT_EQ(stored[0].WindowWidth, 321) << c.what << ": what others saved is kept";
        // Only the first event is compared, because in the on-time rows the other job's start is
        // in the history too.
        EXPECT_EQ(Events().front(), c.event) << c.what;
    }
}

TEST_F(LateStartTest, TheAutomaticStartCatchesUpWithTheMinutesSinceTheLastRun) {
    // The last scan was at 09:50 and the start is at 10:05, so both jobs missed 09:55 by 10
    // minutes. The default windows take the message but not the program. Without a state file
    // there is no last run to measure from, so even the rule always starts nothing.
    const struct {
        const char* what;
        bool stateFile;
        uint8_t rule;
        size_t boards, programs;
    } cases[] = {
        {"the default windows", true, korva2::LATE_PROFILE, 1, 0},
        {"both with the rule always", true, korva2::LATE_ALWAYS, 1, 1},
        {"the first run of all", false, korva2::LATE_ALWAYS, 0, 0},
    };
    for (const auto& c : cases) {
        ClearDataFolder();
        for (const int16_t type : {JOB_MESSAGE, JOB_PROGRAM}) {
            JOBRECORD record = WithExtension(TimedJob(type, {kDaily0955}), c.rule);
            record.SaveFlag = 1;
            record.AutoStart = 1;
            ASSERT_EQ(KORFILESAVE("KOR2JOB.DAT", &record), 1);
        }
        if (c.stateFile)
            ASSERT_TRUE(korva2::WriteLastScan(TimeOf(At(9, 50))));
        LateFrame frame;
        // StartAutomaticJobs takes no time as an argument; the frame's clock must be set before
        // the call.
        frame.now = At(10, 5);
        frame.StartAutomaticJobs();
        EXPECT_EQ(frame.boards.size(), c.boards) << c.what;
        EXPECT_EQ(frame.programs.size(), c.programs) << c.what;
        // The parentheses choose the constructor for a number of equal entries: none, one or two
        // times "start-late".
        EXPECT_EQ(Events(), std::vector<std::string>(c.boards + c.programs, "start-late"))
            << c.what;
        EXPECT_EQ(frame.Waiting().size(), 2u) << c.what;
        // The state file keeps the minute with its seconds at 0, and it is brought up to date even
        // when nothing was started.
        EXPECT_EQ(korva2::ReadLastScan(), TimeOf(At(10, 5, 0))) << c.what;
        // The next scans have nothing to catch up with.
        frame.TickAndClose(At(10, 5, 7));
        frame.TickAndClose(At(10, 6));
        EXPECT_EQ(frame.boards.size() + frame.programs.size(), c.boards + c.programs) << c.what;
    }
}

TEST_F(LateStartTest, TheStateFileNamesTheMinuteOfTheLatestScan) {
    LateFrame frame;
    // Minute 75 never comes, so the state file is shown to follow the scans and not the starts.
    frame.Wait(TimedJob(JOB_PROGRAM, {{START_HOURLY, 0, 0, 0, 75, 0}}));
    frame.Tick(At(9, 54));
    EXPECT_EQ(korva2::ReadLastScan(), TimeOf(At(9, 54, 0)));
    // Still 09:54, so the stored minute has no reason to move; the scan at 09:55:00 moves it.
    frame.Tick(At(9, 54, 50));
    frame.Tick(At(9, 55, 0));
    EXPECT_EQ(korva2::ReadLastScan(), TimeOf(At(9, 55, 0)));
}

TEST_F(LateStartTest, StartsByHandAndEndsTheSchedulerSeesGoToTheHistoryInOrder) {
    LateFrame frame;
    const HGLOBAL job = frame.Wait(TimedJob(JOB_MESSAGE, {kDaily0955}, "by hand"));
    frame.Tick(At(9, 55));
    // The next line indexes the first board, so the test must stop here if there is none.
    ASSERT_EQ(frame.Shown().size(), 1u);
    EXPECT_EQ(frame.WindowProc(WM_USER + 109, frame.Shown()[0], 0), 0); // the book's stop
    EXPECT_EQ(frame.WindowProc(WM_USER + 108, job, 0), 0);              // the book's run
    ASSERT_EQ(frame.Shown().size(), 1u);
    frame.ReapDeadBoards(); // its board's window never existed: it died
    const HGLOBAL added = NewBlock(testsupport::NewJob(JOB_PROGRAM, "/bin/true"));
    frame.DispatchJob(added); // the JOB button's new job
    // In order: the tick at 09:55, the stop, the run, the board found dead and the new program.
    EXPECT_EQ(Events(), (std::vector<std::string>{"start-time", "end-user", "start-user",
                                                  "end-died", "start-user"}));
    const std::vector<korva2::HistoryEntry> history = korva2::ReadHistory();
    // This is the text given to the job above, not the way it was started; its first event is
    // start-time.
    EXPECT_EQ(history[0].text, "by hand");
    EXPECT_EQ(history.back().type, "program");
}

} // namespace
