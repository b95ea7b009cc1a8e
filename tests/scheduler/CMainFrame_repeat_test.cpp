// Jobs with start times wait on after each start, under a clock the test sets: every kind,
// one start a minute, a board's copy, and the book's and boards' requests on such a job.
#include "afx.h"
#include "local_clock.h"
#include "records.h"
#include "scheduler/CMainFrame.h"
#include "scheduler_support.h"
#include "timed_frame.h"
#include "store/jobrecord.h"
#include "store/korva2.h"
#include "win16/kernel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using namespace schedtest;

// Puts job blocks into a frame's waiting list, moves a made-up clock with Tick, and compares the
// frame's records of started programs and boards with the handles expected. Waiting and Shown give
// the two lists a job or its board can stand in, and GlobalSize tells whether a block has been
// freed. The requests of other windows arrive through WindowProc as WM_USER messages that carry a
// block's handle. A test builds its own frame, so no start or held minute carries over, while this
// application object is set up once for the suite.
CWinApp g_app;

class RepeatTest : public testing::Test {
  protected:
    // The name and the argument array are static, so pointers to them stay good after this
    // function has returned.
    static void SetUpTestSuite() {
        static char name[] = "repeat-test";
        static char* argv[] = {name, nullptr};
        g_app.InitFromPlatform(1, argv);
    }
};

TEST_F(RepeatTest, EveryKindStartsAgainAtItsNextTimeAndOnceInTheMinuteItStarted) {
    // 2026-12-21 is a Monday.
    const struct {
        // The fields are kind, month, day, hour, minute and weekday, with 0 where the kind does
        // not use one. The weekly row has weekday 1, which matches Monday the 21st and then Monday
        // the 28th.
        testsupport::Start start;
        std::tm first, next;
    } cases[] = {
        {{START_YEARLY, 12, 21, 12, 30, 0},
         Clock(2026, 12, 21, 12, 30, 2),
         Clock(2027, 12, 21, 12, 30, 2)},
        {{START_MONTHLY, 0, 21, 12, 30, 0},
         Clock(2026, 12, 21, 12, 30, 2),
         Clock(2027, 1, 21, 12, 30, 2)},
        {{START_WEEKLY, 0, 0, 12, 30, 1},
         Clock(2026, 12, 21, 12, 30, 2),
         Clock(2026, 12, 28, 12, 30, 2)},
        {{START_DAILY, 0, 0, 12, 30, 0},
         Clock(2026, 12, 21, 12, 30, 2),
         Clock(2026, 12, 22, 12, 30, 2)},
        {{START_HOURLY, 0, 0, 0, 30, 0},
         Clock(2026, 12, 21, 12, 30, 2),
         Clock(2026, 12, 21, 13, 30, 2)},
    };
    for (const auto& c : cases) {
        // A new frame for each kind keeps the previous kind's starts and its held minute out of
        // the counts.
        RepeatFrame frame;
        const HGLOBAL job = frame.Wait(TimedJob(JOB_PROGRAM, {c.start}));
        // For the daily row these become 12:30:07 and 12:30:50 on the 21st, and 12:30:40 on the
        // 22nd. They share a minute with a tick that starts the job, so they must start nothing.
        std::tm later = c.first, setBack = c.first, nextLater = c.next;
        later.tm_sec = 7;
        setBack.tm_sec = 50;
        nextLater.tm_sec = 40;
        frame.Tick(c.first);
        frame.Tick(later);
        // This tick falls in another minute before the clock goes back. If the job forgot its last
        // started minute as soon as the minute changed, the tick at 12:30:50 would start the
        // program a second time.
        frame.Tick(Clock(2026, 12, 21, 12, 31, 2));
        frame.Tick(setBack); // the clock is set back into the minute it started
        EXPECT_EQ(frame.programs.size(), 1u) << "kind " << c.start[0];
        frame.Tick(c.next);
        frame.Tick(nextLater);
        // The same handle appears twice because a program is started from the waiting job's own
        // record; a board gets a copy instead.
        EXPECT_EQ(frame.programs, (std::vector<HGLOBAL>{job, job})) << "kind " << c.start[0];
        EXPECT_EQ(frame.Waiting(), std::vector<WORD>{job}) << "kind " << c.start[0];
    }
}

TEST_F(RepeatTest, TenHourlyConditionsStartInTenConsecutiveMinutes) {
    RepeatFrame frame;
    std::vector<testsupport::Start> starts;
    // The conditions fall on minutes 0 to 9 of the hour, so between 12:00 and 12:09 one of them is
    // due in every minute.
    for (int16_t minute = 0; minute < 10; ++minute)
        starts.push_back({START_HOURLY, 0, 0, 0, minute, 0});
    const HGLOBAL job = frame.Wait(TimedJob(JOB_PROGRAM, starts));
    // Two ticks in each of eleven minutes make 22 ticks but ten starts. The second tick of a
    // minute is held back, a start at 12:00 must not hold back 12:01, and 12:10 has no condition.
    for (int minute = 0; minute <= 10; ++minute)
        for (int second : {5, 35})
            frame.Tick(Clock(2026, 12, 21, 12, minute, second));
    EXPECT_EQ(frame.programs, std::vector<HGLOBAL>(10, job));
    EXPECT_EQ(frame.Waiting(), std::vector<WORD>{job});
}

TEST_F(RepeatTest, AMessageJobsBoardShowsACopyAndNoSecondBoardStartsWhileItShows) {
    RepeatFrame frame;
    // The two conditions are one minute apart, so the second comes due while the board of the
    // first is still up.
    const JOBRECORD record =
        TimedJob(JOB_MESSAGE, {{START_DAILY, 0, 0, 12, 30, 0}, {START_DAILY, 0, 0, 12, 31, 0}});
    const HGLOBAL job = frame.Wait(record);
    frame.Tick(Clock(2026, 12, 21, 12, 30, 2));
    ASSERT_EQ(frame.boards.size(), 1u);
    const HGLOBAL first = frame.boards[0];
    EXPECT_NE(first, job);
    // The whole record is compared byte for byte, so the copy differs from the waiting job in its
    // handle and not in its contents.
    EXPECT_EQ(std::memcmp(GlobalLock(first), &record, JOBRECORD_SIZE), 0);
    GlobalUnlock(first);
    EXPECT_EQ(frame.Shown(), std::vector<WORD>{first});
    EXPECT_EQ(frame.Waiting(), std::vector<WORD>{job});

    frame.Tick(Clock(2026, 12, 21, 12, 31, 2));
    EXPECT_EQ(frame.boards.size(), 1u) << "its board still shows";
    frame.EndBoard(first);
    // The tick at 12:31:02 was turned away because the board still showed, and that must not use
    // up the minute. With the board ended, 12:31:07 is still within the due minute and starts the
    // second board.
    frame.Tick(Clock(2026, 12, 21, 12, 31, 7));
    ASSERT_EQ(frame.boards.size(), 2u);
    EXPECT_NE(frame.boards[1], job);
    EXPECT_EQ(frame.Shown(), std::vector<WORD>{frame.boards[1]});
    EXPECT_EQ(frame.Waiting(), std::vector<WORD>{job});
}

TEST_F(RepeatTest, ABoardThatCannotStartLeavesTheJobWaitingForItsNextTime) {
    RepeatFrame frame;
    // Board starts now fail, though the frame still records the attempt and the handle it was
    // given.
    frame.boardsFail = true;
    const HGLOBAL job = frame.Wait(TimedJob(JOB_MESSAGE, {{START_HOURLY, 0, 0, 0, 30, 0}}));
    frame.Tick(Clock(2026, 12, 21, 12, 30, 2));
    // A failed try counts as the start of its minute. Without that, a board that cannot start
    // would be tried again on every tick until 12:31.
    frame.Tick(Clock(2026, 12, 21, 12, 30, 7));
    ASSERT_EQ(frame.boards.size(), 1u) << "tried once in its minute";
    EXPECT_EQ(GlobalSize(frame.boards[0]), 0u) << "the copy is freed";
    EXPECT_EQ(frame.Waiting(), std::vector<WORD>{job});
    frame.boardsFail = false;
    // The failure holds the job for its minute alone, so the next hourly time tries again with a
    // new copy.
    frame.Tick(Clock(2026, 12, 21, 13, 30, 2));
    EXPECT_EQ(frame.boards.size(), 2u);
    EXPECT_EQ(frame.Shown(), std::vector<WORD>{frame.boards[1]});
}

TEST_F(RepeatTest, RunNowStartsAJobWithStartTimesAndKeepsItWaiting) {
    RepeatFrame frame;
    const HGLOBAL daily = frame.Wait(TimedJob(JOB_MESSAGE, {{START_DAILY, 0, 0, 12, 30, 0}}));
    const HGLOBAL once = frame.Wait(TimedJob(JOB_MESSAGE, {}));
    // WM_USER + 108 starts the job named in wParam at once. As this job has start times, its board
    // gets a copy and the record stays in the list, ahead of the other job as before.
    EXPECT_EQ(frame.WindowProc(WM_USER + 108, daily, 0), 0);
    ASSERT_EQ(frame.boards.size(), 1u);
    EXPECT_NE(frame.boards[0], daily);
    EXPECT_EQ(frame.Waiting(), (std::vector<WORD>{daily, once}));
    frame.Tick(Clock(2026, 12, 21, 12, 30, 2));
    EXPECT_EQ(frame.boards.size(), 1u) << "the board started by hand still shows";
    // A job without start times leaves the list and its board takes its record.
    EXPECT_EQ(frame.WindowProc(WM_USER + 108, once, 0), 0);
    // Here the waiting handle itself becomes the board's, with no copy made, so the job must leave
    // the list or one block would stand in both.
    EXPECT_EQ(frame.boards, (std::vector<HGLOBAL>{frame.boards[0], once}));
    EXPECT_EQ(frame.Waiting(), std::vector<WORD>{daily});
}

TEST_F(RepeatTest, AJobWithoutStartTimesIsStartedOnceWithItsOwnRecord) {
    RepeatFrame frame;
    JOBRECORD record = TimedJob(JOB_MESSAGE, {});
    // With the timer flag clear there is nothing to wait for, so the dispatch goes straight to a
    // board that takes this very block.
    record.TimerFlag = 0;
    const HGLOBAL job = NewBlock(record);
    frame.DispatchJob(job);
    EXPECT_EQ(frame.boards, std::vector<HGLOBAL>{job});
    EXPECT_EQ(frame.Waiting(), std::vector<WORD>{});
}

TEST_F(RepeatTest, StoppingTheWaitingJobDropsItWhileItsBoardShowsOn) {
    RepeatFrame frame;
    const HGLOBAL job = frame.Wait(TimedJob(JOB_MESSAGE, {{START_HOURLY, 0, 0, 0, 30, 0}}));
    frame.Tick(Clock(2026, 12, 21, 12, 30, 2));
    ASSERT_EQ(frame.boards.size(), 1u);
    // WM_USER + 109 takes the job off the list and frees its block. The board can stay up because
    // it shows a block of its own.
    EXPECT_EQ(frame.WindowProc(WM_USER + 109, job, 0), 0);
    EXPECT_EQ(GlobalSize(job), 0u);
    EXPECT_EQ(frame.Waiting(), std::vector<WORD>{});
    EXPECT_EQ(frame.Shown(), std::vector<WORD>{frame.boards[0]});
}

TEST_F(RepeatTest, ADeadBoardOfACopyIsFreedAndItsJobWaitsOnlyOnce) {
    RepeatFrame frame;
    const HGLOBAL kept = frame.Wait(TimedJob(JOB_MESSAGE, {{START_HOURLY, 0, 0, 0, 30, 0}}));
    const HGLOBAL dropped = frame.Wait(TimedJob(JOB_MESSAGE, {{START_HOURLY, 0, 0, 0, 30, 0}}));
    frame.Tick(Clock(2026, 12, 21, 12, 30, 2));
    ASSERT_EQ(frame.boards.size(), 2u);
    // One job is stopped while its board is still up, so the reaping below meets one copy whose
    // job still waits and one whose job is gone.
    EXPECT_EQ(frame.WindowProc(WM_USER + 109, dropped, 0), 0);
    // Neither board's window exists: both died without their end notice.
    frame.ReapDeadBoards();
    EXPECT_EQ(frame.Shown(), std::vector<WORD>{});
    // A dead board's copy must not go back into the list: the kept job would then wait twice, and
    // the stopped one would return.
    EXPECT_EQ(frame.Waiting(), std::vector<WORD>{kept});
    EXPECT_EQ(GlobalSize(frame.boards[0]), 0u);
    EXPECT_EQ(GlobalSize(frame.boards[1]), 0u) << "a stopped job does not wait again";
}

TEST_F(RepeatTest, ABoardsEditReachesTheWaitingJobItWasCopiedFrom) {
    const struct {
        bool timer;     // the edit keeps the job's start times
        size_t waiting; // jobs waiting afterwards
    } cases[] = {{true, 1}, {false, 0}};
    for (const auto& c : cases) {
        RepeatFrame frame;
        const HGLOBAL job = frame.Wait(TimedJob(JOB_MESSAGE, {{START_DAILY, 0, 0, 12, 30, 0}}));
        frame.Tick(Clock(2026, 12, 21, 12, 30, 2));
        ASSERT_EQ(frame.boards.size(), 1u);
        const HGLOBAL shown = frame.boards[0];
        JOBRECORD edited = RecordOf(shown);
        std::strcpy(edited.MessageText, "edited");
        // The flag decides which way the edit goes: set, the record goes back to the waiting job;
        // clear, the edited record stays with the board and the waiting job is dropped.
        edited.TimerFlag = c.timer ? 1 : 0;
        const HGLOBAL replaced = NewBlock(edited);
        // The board's options command: the new record replaces the old, then the board hands
        // a job with start times over and closes.
        EXPECT_EQ(frame.WindowProc(WM_USER + 103, 0, MAKELPARAM(shown, replaced)), 1);
        // The frame now lists the new handle in place of the old one, so the old block can be
        // freed here, as the board would do.
        GlobalFree(shown);
        if (!c.timer) {
            EXPECT_EQ(frame.Shown(), std::vector<WORD>{replaced});
            EXPECT_EQ(frame.Waiting(), std::vector<WORD>{}) << "its start time is off";
            // The edit turned the start times off, so the job that the board was copied from is
            // freed too. Left in the list, it would start again the next day with the old text.
            EXPECT_EQ(GlobalSize(job), 0u);
            continue;
        }
        // WM_USER + 110 hands the edited record over. Its contents go into the waiting job's
        // block, which keeps its handle, and the board leaves the shown list.
        EXPECT_EQ(frame.WindowProc(WM_USER + 110, replaced, 0), 1);
        EXPECT_EQ(frame.Shown(), std::vector<WORD>{});
        EXPECT_EQ(frame.Waiting(), std::vector<WORD>{job}) << "one job, under its own record";
        EXPECT_STREQ(RecordOf(job).MessageText, "edited");
        EXPECT_EQ(GlobalSize(replaced), JOBRECORD_SIZE) << "the sender keeps its block";
        GlobalFree(replaced);
        // The edit must not lift the hold: the job started at 12:30:02, so 12:30:40 on the same
        // day is still its minute.
        frame.Tick(Clock(2026, 12, 21, 12, 30, 40));
        EXPECT_EQ(frame.boards.size(), 1u) << "held for the minute it started";
        frame.Tick(Clock(2026, 12, 22, 12, 30, 2));
        ASSERT_EQ(frame.boards.size(), 2u);
        EXPECT_STREQ(RecordOf(frame.boards[1]).MessageText, "edited");
    }
}

TEST_F(RepeatTest, AProgramAndABoardDueTogetherStartInTheFirstTickOfTheirMinuteOnly) {
    RepeatFrame frame;
    const HGLOBAL program = frame.Wait(TimedJob(JOB_PROGRAM, {{START_DAILY, 0, 0, 12, 30, 0}}));
    const HGLOBAL message = frame.Wait(TimedJob(JOB_MESSAGE, {{START_DAILY, 0, 0, 12, 30, 0}}));
    // Three seconds before the due minute, nothing may start yet.
    frame.Tick(Clock(2026, 12, 21, 12, 29, 57));
    EXPECT_TRUE(frame.programs.empty()) << "too early";
    EXPECT_TRUE(frame.boards.empty()) << "too early";
    frame.Tick(Clock(2026, 12, 21, 12, 30, 2));
    EXPECT_EQ(frame.programs, std::vector<HGLOBAL>{program});
    ASSERT_EQ(frame.boards.size(), 1u);
    EXPECT_NE(frame.boards[0], message) << "the board shows a copy of its own";
    EXPECT_NE(frame.boards[0], program);
    // More ticks in the same minute start nothing again, nor once the board has ended.
    for (int second : {7, 12, 17})
        frame.Tick(Clock(2026, 12, 21, 12, 30, second));
    // With its board gone, nothing but the hold on the started minute keeps the message job from
    // starting again at 12:30:22.
    frame.EndBoard(frame.boards[0]);
    frame.Tick(Clock(2026, 12, 21, 12, 30, 22));
    EXPECT_EQ(frame.programs.size(), 1u);
    EXPECT_EQ(frame.boards.size(), 1u);
    EXPECT_EQ(frame.Waiting(), (std::vector<WORD>{program, message})) << "both wait on";
    EXPECT_TRUE(MessageBoxLog().empty());
}

TEST_F(RepeatTest, ADeadBoardsJobIsNotStartedAgainInTheMinuteItCameBack) {
    RepeatFrame frame;
    const HGLOBAL job = frame.Wait(TimedJob(JOB_MESSAGE, {{START_HOURLY, 0, 0, 0, 30, 0}}));
    frame.Tick(Clock(2026, 12, 21, 12, 30, 2));
    ASSERT_EQ(frame.boards.size(), 1u);
    // Its board's window does not exist: it died without its end notice.
    frame.ReapDeadBoards();
    EXPECT_EQ(frame.Shown(), std::vector<WORD>{});
    EXPECT_EQ(GlobalSize(frame.boards[0]), 0u);
    // The reaped board no longer blocks a start, so these ticks, up to the last seconds of the
    // minute, show that the hold outlives the board.
    for (int second : {7, 12, 57})
        frame.Tick(Clock(2026, 12, 21, 12, 30, second));
    EXPECT_EQ(frame.boards.size(), 1u);
    EXPECT_EQ(frame.Shown(), std::vector<WORD>{});
    EXPECT_EQ(frame.Waiting(), std::vector<WORD>{job});
    frame.Tick(Clock(2026, 12, 21, 13, 30, 2));
    ASSERT_EQ(frame.boards.size(), 2u);
    EXPECT_EQ(frame.Shown(), std::vector<WORD>{frame.boards[1]});
    EXPECT_TRUE(MessageBoxLog().empty());
}

} // namespace
