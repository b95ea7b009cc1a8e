// Jobs put off from their boards, under a clock the test sets: the one-off copy and its minute,
// its one show, a stop, and the state file across a new start of the scheduler.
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

// Puts jobs off from their boards and follows the copies that wait in their place. A test sets the
// frame's now, shows a board and sends the snooze request; ticks then carry the clock to the due
// minute, and the history file tells which starts were logged. A snooze lives both in the frame's
// waiting list and in the state file, so the tests check the two together. The files lie in the
// working directory and are shared by the tests, which is why SetUp removes them first.
CWinApp g_app;

// All times lie on one day; the default second of 2 puts a tick just inside its minute.
std::tm At(int hour, int minute, int second = 2) {
    return Clock(2026, 12, 21, hour, minute, second);
}

// The time is taken by value because mktime may rewrite the fields it is given, and the caller's
// copy must not change.
std::time_t TimeOf(std::tm local) {
    return mktime(&local);
}

std::vector<std::string> Events() {
    std::vector<std::string> events;
    for (const korva2::HistoryEntry& entry : korva2::ReadHistory())
        events.push_back(entry.event);
    return events;
}

// The frame's waiting list is scanned by the test's ticks alone.
class SnoozeFrame : public RepeatFrame {
  public:
    void AddTimerJob(HGLOBAL hJob) override { m_pTimeGlobal->Add(hJob); }
    using CMainFrame::StartAutomaticJobs;
    // What a board does when its user puts it off: the snooze, then its end.
    LRESULT SnoozeBoard(HGLOBAL shown, int minutes) {
        // The request names the board's block, so it goes out while the board still shows. A
        // result of 0 means refused, and the board then stays up.
        const LRESULT taken = WindowProc(WM_USER + 130, shown, minutes);
        if (taken)
            EndBoard(shown);
        return taken;
    }
    // A board of job, shown as a board started by hand would be.
    HGLOBAL Show(const JOBRECORD& record) {
        const HGLOBAL block = NewBlock(record);
        StartMessageJob(block);
        return block;
    }
};

class SnoozeTest : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        static char name[] = "snooze-test";
        static char* argv[] = {name, nullptr};
        g_app.InitFromPlatform(1, argv);
    }
    void SetUp() override {
        // Removing a file that does not exist is no error here, so this also works on a first run
        // and when a test calls SetUp again for its next case.
        for (const char* file :
             {korva2::kHistoryFile, korva2::kLastStateFile, "korva2.ini", "KOR2JOB.DAT"})
            fs::remove(file);
    }
};

JOBRECORD SavedJob(const char* text) {
    JOBRECORD record = testsupport::NewJob(JOB_MESSAGE, text);
    // The saved, numbered and automatic-start marks are set on purpose, so that a test can see the
    // snoozed copy lose them.
    record.SaveFlag = 1;
    record.RecordNo = 3;
    record.AutoStart = 1;
    return record;
}

TEST_F(SnoozeTest, ASnoozedJobWaitsAsAnUnsavedCopyAndShowsOnceAtItsMinute) {
    SnoozeFrame frame;
    frame.now = At(10, 0, 50);
    const HGLOBAL shown = frame.Show(SavedJob("会議"));
    ASSERT_EQ(frame.SnoozeBoard(shown, 5), 1);
    EXPECT_TRUE(frame.Shown().empty());
    ASSERT_EQ(frame.Waiting().size(), 1u);
    const HGLOBAL copy = frame.Waiting()[0];
    // Five minutes from 10:00:50 is 10:05:50, and the seconds are cut off, so the copy is due from
    // 10:05:00.
    EXPECT_EQ(frame.SnoozeDueOf(copy), TimeOf(At(10, 5, 0)));
    // WM_USER + 131 answers with the due time in whole minutes since the epoch, hence the division
    // by 60.
    EXPECT_EQ(frame.WindowProc(WM_USER + 131, copy, 0), LRESULT(TimeOf(At(10, 5, 0)) / 60));
    const JOBRECORD record = RecordOf(copy);
    EXPECT_STREQ(record.MessageText, "会議");
    EXPECT_EQ(record.SaveFlag, 0);
    EXPECT_EQ(record.RecordNo, JOB_RECORD_NEW);
    EXPECT_EQ(record.TimerFlag, 0);
    EXPECT_EQ(record.AutoStart, 0);

    // Emptied so that the checks below count the boards started by the snooze and not the one put
    // up by Show.
    frame.boards.clear();
    for (const std::tm at : {At(10, 1), At(10, 4, 57)})
        frame.Tick(at);
    EXPECT_TRUE(frame.boards.empty()) << "not before its minute";
    frame.Tick(At(10, 5, 1));
    // The copy has no start times, so its own block becomes the board's and it leaves the waiting
    // list.
    ASSERT_EQ(frame.boards, std::vector<HGLOBAL>{copy});
    EXPECT_TRUE(frame.Waiting().empty());
    EXPECT_EQ(frame.SnoozeDueOf(copy), 0);
    frame.EndBoard(copy);
    for (const std::tm at : {At(10, 5, 6), At(10, 6), At(11, 5)})
        frame.Tick(at);
    EXPECT_EQ(frame.boards.size(), 1u) << "once only";
    EXPECT_EQ(Events(), std::vector<std::string>{"start-time"});
    EXPECT_TRUE(korva2::ReadSnoozedJobs().empty());
}

TEST_F(SnoozeTest, AJobWithStartTimesWaitsOnBesideItsSnooze) {
    SnoozeFrame frame;
    frame.now = At(9, 55, 3);
    const HGLOBAL job = frame.Wait(TimedJob(JOB_MESSAGE, {{START_DAILY, 0, 0, 9, 55, 0}}));
    frame.Tick(At(9, 55, 3));
    ASSERT_EQ(frame.Shown().size(), 1u);
    ASSERT_EQ(frame.SnoozeBoard(frame.Shown()[0], 10), 1);
    ASSERT_EQ(frame.Waiting().size(), 2u);
    EXPECT_EQ(frame.Waiting()[0], job);
    EXPECT_EQ(frame.SnoozeDueOf(job), 0);
    EXPECT_EQ(frame.SnoozeDueOf(frame.Waiting()[1]), TimeOf(At(10, 5, 0)));
    // The start kind is cleared in the copy; otherwise it would go on starting daily beside the
    // job it came from.
    EXPECT_EQ(RecordOf(frame.Waiting()[1]).StartKind[0], 0);
}

TEST_F(SnoozeTest, ASnoozeOfNoMinutesOrNoRecordIsRefused) {
    SnoozeFrame frame;
    frame.now = At(10, 0);
    const HGLOBAL shown = frame.Show(SavedJob("x"));
    // 65536 is one more than 16 bits can hold and would turn into 0 if cut down to a WORD.
    for (const LPARAM minutes : {LPARAM(0), LPARAM(-5), LPARAM(65536)})
        EXPECT_EQ(frame.WindowProc(WM_USER + 130, shown, minutes), 0) << minutes;
    EXPECT_EQ(frame.WindowProc(WM_USER + 130, 0, 5), 0);
    EXPECT_TRUE(frame.Waiting().empty());
    // A record that was never put off has no due time and answers 0.
    EXPECT_EQ(frame.WindowProc(WM_USER + 131, shown, 0), 0);
}

TEST_F(SnoozeTest, StoppingASnoozedJobCancelsIt) {
    SnoozeFrame frame;
    frame.now = At(10, 0);
    ASSERT_EQ(frame.SnoozeBoard(frame.Show(SavedJob("止める")), 5), 1);
    ASSERT_EQ(korva2::ReadSnoozedJobs().size(), 1u);
    const HGLOBAL copy = frame.Waiting()[0];
    EXPECT_EQ(frame.WindowProc(WM_USER + 109, copy, 0), 0);
    EXPECT_TRUE(frame.Waiting().empty());
    // The stop must clear the state file as well, or the next start of the scheduler would bring
    // the snooze back.
    EXPECT_TRUE(korva2::ReadSnoozedJobs().empty());
    frame.boards.clear();
    frame.Tick(At(10, 5, 2));
    EXPECT_TRUE(frame.boards.empty());
}

// The snooze is in the state file; a new scheduler shows it at its minute, late within the
// message window, or not at all past it.
TEST_F(SnoozeTest, ASnoozeOutlivesTheSchedulerAndFiresLateWithinItsWindow) {
    const struct {
        const char* what;
        std::tm restart;
        const char* profile;
        std::vector<std::string> events; // after the restart
        bool waits;
    } cases[] = {
        {"before its minute", At(10, 3), "", {}, true},
        {"its minute passed, within the window",
         At(10, 20),
         "[LATE]\nMESSAGE=15\n",
         {"start-late"},
         false},
        {"its minute passed, past the window", At(10, 20), "[LATE]\nMESSAGE=5\n", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Run again for each case, so that the state, history and profile of the case before do
        // not count.
        SetUp();
        std::ofstream("korva2.ini") << c.profile;
        {
            // The first frame ends with this block, so the state file is what carries the snooze
            // to the second one. Ten minutes from 10:00:40 make it due at 10:10:00.
            SnoozeFrame first;
            first.now = At(10, 0, 40);
            ASSERT_EQ(first.SnoozeBoard(first.Show(SavedJob("再起動")), 10), 1);
        }
        // Removed so that the events read below come from after the restart.
        fs::remove(korva2::kHistoryFile);
        SnoozeFrame frame;
        frame.now = c.restart;
        // A restart at 10:20 is ten minutes late: a window of 15 still shows the message and logs
        // it as late, while a window of 5 drops it.
        frame.StartAutomaticJobs();
        EXPECT_EQ(Events(), c.events);
        EXPECT_EQ(frame.boards.size(), c.events.size());
        if (!c.waits) {
            EXPECT_TRUE(frame.Waiting().empty());
            // Shown late or dropped, the snooze must leave the state file, or a further restart
            // would meet it again.
            EXPECT_TRUE(korva2::ReadSnoozedJobs().empty());
            continue;
        }
        ASSERT_EQ(frame.Waiting().size(), 1u);
        const HGLOBAL copy = frame.Waiting()[0];
        // The due time is the one first set, not ten minutes counted again from the restart.
        EXPECT_EQ(frame.SnoozeDueOf(copy), TimeOf(At(10, 10, 0)));
        EXPECT_STREQ(RecordOf(copy).MessageText, "再起動");
        frame.Tick(At(10, 10, 3));
        EXPECT_EQ(frame.boards, std::vector<HGLOBAL>{copy});
        EXPECT_EQ(Events(), std::vector<std::string>{"start-time"});
    }
}

} // namespace
