// The job book in the real kormain on a private desktop: opened by the LIST button and by the
// system menu, its switches, marks and run request reaching the job file and the scheduler, and
// its commit beside korjob and the scheduler's waiting jobs.
#include "../scheduler/scheduler_support.h"
#include "../support/run_program.h"
#include "programs.h"
#include "records.h"
#include "store/jobrecord.h"
#include "store/korva2.h"
#include "win16/codepage.h"
#include "win16/kernel.h"
#include "win16/program.h"
#include "win16/controls.h"
#include "win16/dialogs.h"
#include "win16/menu.h"
#include "win16/user.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace schedtest;

constexpr char kJobFile[] = "KOR2JOB.DAT";

JOBRECORD Job(int16_t type, const char* text, int16_t autoStart, bool waits) {
    JOBRECORD r = testsupport::NewJob(type, text);
    r.SaveFlag = 1;
    r.AutoStart = autoStart;
    if (waits) // minute 75 matches no clock
        testsupport::SetStart(r, 0, {START_HOURLY, 0, 0, 0, 75, 0});
    return r;
}

class KormainBookTest : public testing::Test {
  protected:
    void SetUp() override {
        static char name[] = "kormain-book-test";
        static char* argv[] = {name, nullptr};
        HINSTANCE instance = 0, previous = 0;
        LPSTR cmdLine = nullptr;
        Win16InitProgram(1, argv, &instance, &previous, &cmdLine);
        for (JOBRECORD r : jobs_)
            ASSERT_EQ(KORFILESAVE(kJobFile, &r), 1);
        // Debug mode: a message job started from the book shows a box instead of a board.
        programs_.Start("kormain", {"/D"}, fakeTime_);
        main_ = FindCreated();
        ASSERT_NE(main_, 0);
    }
    // Opens the book by a posted command (a send would wait for the book to close).
    HWND Open(UINT message) {
        PostMessage(main_, message, 180, message == WM_COMMAND ? MAKELPARAM(0, BN_CLICKED) : 0);
        HWND book = 0;
        WaitUntil([&] { return (book = FindWindow(nullptr, SJ("Korvan 仕事帳"))) != 0; });
        return book;
    }
    // A click of the book's control id, as the control would report it.
    void Click(HWND book, int id) {
        SendMessage(book, WM_COMMAND, WPARAM(id), MAKELPARAM(0, BN_CLICKED));
    }
    bool Closed(HWND book) {
        return WaitUntil([&] { return !IsWindow(book); });
    }
    std::vector<JOBRECORD> Saved() {
        std::vector<JOBRECORD> records;
        korva2::ReadJobFile(kJobFile, records);
        return records;
    }

    std::vector<JOBRECORD> jobs_ = {Job(JOB_MESSAGE, "one", 0, false),
                                    Job(JOB_MESSAGE, "two", 1, true),
                                    Job(JOB_PROGRAM, "/bin/true", 0, false)};
    std::string fakeTime_; // the scheduler's clock starts there when set
    testsupport::Programs programs_;
    HWND main_ = 0;
};

// A shown job besides: in debug mode it is listed as shown at once, without a board.
class KormainBookShownTest : public KormainBookTest {
  protected:
    void SetUp() override {
        jobs_.insert(jobs_.begin(), Job(JOB_MESSAGE, "shown", 1, false));
        KormainBookTest::SetUp();
    }
};

// A second waiting job before the others.
class KormainBookTwoWaitingTest : public KormainBookTest {
  protected:
    void SetUp() override {
        jobs_.insert(jobs_.begin(), Job(JOB_MESSAGE, "first", 1, true));
        KormainBookTest::SetUp();
    }
};

TEST_F(KormainBookTwoWaitingTest, SwitchingATimerOffTakesItsJobOutOfTheWaitingList) {
    const HGLOBAL first = HGLOBAL(SendMessage(main_, WM_USER + 107, 0, 0));
    const HGLOBAL two = HGLOBAL(SendMessage(main_, WM_USER + 107, 1, 0));
    ASSERT_NE(first, 0);
    ASSERT_NE(two, 0);
    const HWND book = Open(WM_COMMAND);
    ASSERT_NE(book, 0);
    Click(book, 148); // the first row: ﾀｲﾏｰOFF
    Click(book, IDOK);
    ASSERT_TRUE(Closed(book));
    EXPECT_EQ(Saved().at(0).TimerFlag, 0);
    EXPECT_EQ(HGLOBAL(SendMessage(main_, WM_USER + 107, 0, 0)), two);
    EXPECT_EQ(SendMessage(main_, WM_USER + 107, 1, 0), 0);
}

TEST_F(KormainBookTest, AJobAddedWithKorjobWhileTheBookIsOpenOutlivesItsCommit) {
    const HWND book = Open(WM_COMMAND);
    ASSERT_NE(book, 0);
    const auto added =
        spawntest::Run({std::string(BIN_DIR) + "/korjob", "add-program", "true", "--no-auto"});
    ASSERT_EQ(added.code, 0) << added.err;
    Click(book, 122); // the first job goes
    Click(book, IDOK);
    ASSERT_TRUE(Closed(book));
    const auto saved = Saved();
    ASSERT_EQ(saved.size(), 3u);
    EXPECT_STREQ(saved[0].MessageText, "two");
    EXPECT_STREQ(saved[1].ProgramName, "/bin/true");
    EXPECT_STREQ(saved[2].ProgramName, "true");
}

TEST_F(KormainBookTest, TheListButtonOpensTheBookAndItsCommitReachesFileAndScheduler) {
    const HGLOBAL waiting = HGLOBAL(SendMessage(main_, WM_USER + 107, 0, 0));
    ASSERT_NE(waiting, 0);
    const HWND book = Open(WM_COMMAND);
    ASSERT_NE(book, 0);
    // The first saved job gets its automatic start and timer on; the waiting job is marked to
    // run now; the second saved job, the waiting one's record, goes.
    Click(book, 121);
    Click(book, 148);
    Click(book, 105);
    Click(book, 148);
    Click(book, 104);
    Click(book, 122); // the first row again: marked for deletion, then unmarked
    Click(book, 122);
    Click(book, IDOK);
    ASSERT_TRUE(Closed(book));

    const auto saved = Saved();
    ASSERT_EQ(saved.size(), 3u);
    EXPECT_STREQ(saved[0].MessageText, "one");
    EXPECT_EQ(saved[0].AutoStart, 1);
    EXPECT_EQ(saved[0].TimerFlag, 1);
    EXPECT_STREQ(saved[1].MessageText, "two");
    EXPECT_STREQ(saved[2].ProgramName, "/bin/true");
    // The waiting job was started: in debug mode its copy is listed as shown, with its box,
    // and the job waits on for its start time.
    EXPECT_EQ(HGLOBAL(SendMessage(main_, WM_USER + 107, 0, 0)), waiting);
    const HGLOBAL shown = HGLOBAL(SendMessage(main_, WM_USER + 106, 0, 0));
    ASSERT_NE(shown, 0);
    EXPECT_NE(shown, waiting);
    char debug[64];
    std::snprintf(debug, sizeof debug, "[DEBUG] hOption %04x", unsigned(shown));
    const auto boxes = MessageBoxLog();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), std::string("情報\t") + debug);
}

TEST_F(KormainBookTest, TheSystemMenuOpensTheBookAndADeletionRenumbersTheRunningJob) {
    const HGLOBAL waiting = HGLOBAL(SendMessage(main_, WM_USER + 107, 0, 0));
    ASSERT_NE(waiting, 0);
    EXPECT_EQ(static_cast<JOBRECORD*>(GlobalLock(waiting))->RecordNo, 1);
    GlobalUnlock(waiting);
    // "取消" writes nothing.
    HWND book = Open(WM_SYSCOMMAND);
    ASSERT_NE(book, 0);
    Click(book, 122);
    Click(book, IDCANCEL);
    ASSERT_TRUE(Closed(book));
    EXPECT_EQ(Saved().size(), 3u);

    book = Open(WM_SYSCOMMAND);
    ASSERT_NE(book, 0);
    Click(book, 122);
    Click(book, IDOK);
    ASSERT_TRUE(Closed(book));
    const auto saved = Saved();
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_STREQ(saved[0].MessageText, "two");
    // The waiting job's own record moved up one place.
    EXPECT_EQ(static_cast<JOBRECORD*>(GlobalLock(waiting))->RecordNo, 0);
    GlobalUnlock(waiting);
}

TEST_F(KormainBookShownTest, ABoardsEndReachesTheOpenBookThroughTheScheduler) {
    const HGLOBAL shown = HGLOBAL(SendMessage(main_, WM_USER + 106, 0, 0));
    const HGLOBAL waiting = HGLOBAL(SendMessage(main_, WM_USER + 107, 0, 0));
    ASSERT_NE(shown, 0);
    ASSERT_NE(waiting, 0);
    const HWND book = Open(WM_COMMAND);
    ASSERT_NE(book, 0);
    Click(book, 105);
    // The shown job's board ends: its row goes with the selection on it, so the run switch
    // finds nothing selected (on the shown job's row it would refuse as already running).
    EXPECT_EQ(SendMessage(main_, WM_USER + 102, WPARAM(shown), 0), 1);
    const size_t boxes = MessageBoxLog().size();
    Click(book, 148);
    const auto log = MessageBoxLog();
    ASSERT_EQ(log.size(), boxes + 1);
    EXPECT_EQ(log.back(), "Korvan\t変更する項目が選択されていません");
    Click(book, IDCANCEL);
    ASSERT_TRUE(Closed(book));
    EXPECT_EQ(HGLOBAL(SendMessage(main_, WM_USER + 107, 0, 0)), waiting);
}

// A job that starts at 12:30 every hour, seen by a scheduler whose clock is just before.
class KormainBookStartedTest : public KormainBookTest {
  protected:
    void SetUp() override {
        JOBRECORD hourly = Job(JOB_MESSAGE, "hourly", 1, true);
        hourly.StartMinute[0] = 30;
        jobs_ = {hourly};
        fakeTime_ = "2026-12-21 12:29:57";
        KormainBookTest::SetUp();
    }
};

TEST_F(KormainBookStartedTest, AJobThatStartedShowsInTheRunningViewAsWaitingAgain) {
    const HGLOBAL waiting = HGLOBAL(SendMessage(main_, WM_USER + 107, 0, 0));
    ASSERT_NE(waiting, 0);
    HGLOBAL shown = 0;
    ASSERT_TRUE(
        WaitUntil([&] { return (shown = HGLOBAL(SendMessage(main_, WM_USER + 106, 0, 0))); }));
    EXPECT_NE(shown, waiting);
    // Its board ends: the copy is no longer shown, the job itself still waits.
    EXPECT_EQ(SendMessage(main_, WM_USER + 102, WPARAM(shown), 0), 1);
    GlobalFree(shown); // as a board frees its record at its end
    EXPECT_EQ(SendMessage(main_, WM_USER + 106, 0, 0), 0);
    const HWND book = Open(WM_COMMAND);
    ASSERT_NE(book, 0);
    // The running view's first row is the waiting job: it may be run now.
    Click(book, 105);
    const size_t boxes = MessageBoxLog().size();
    Click(book, 148);
    EXPECT_EQ(MessageBoxLog().size(), boxes) << MessageBoxLog().back();
    Click(book, IDOK);
    ASSERT_TRUE(Closed(book));
    EXPECT_EQ(HGLOBAL(SendMessage(main_, WM_USER + 107, 0, 0)), waiting);
    EXPECT_EQ(SendMessage(main_, WM_USER + 107, 1, 0), 0);
    const HGLOBAL again = HGLOBAL(SendMessage(main_, WM_USER + 106, 0, 0));
    ASSERT_NE(again, 0);
    EXPECT_NE(again, waiting);
    char debug[64];
    std::snprintf(debug, sizeof debug, "情報\t[DEBUG] hOption %04x", unsigned(again));
    EXPECT_EQ(MessageBoxLog().back(), debug);
}

} // namespace
