// Record blocks that cannot be had: the job is reported and skipped, the lists stay paired; a
// broken job file at the automatic start.
#include "local_clock.h"
#include "scheduler_support.h"
#include "shared_blocks_taken.h"
#include "timed_frame.h"
#include "afx.h"
#include "scheduler/CMainFrame.h"
#include "store/jobrecord.h"
#include "store/korva2.h"
#include "win16/kernel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace schedtest;

// Runs the scheduler frame's job handling with record blocks that cannot be allocated, then checks
// the reports and the lists. FileSizeLimit makes the allocation fail for the length of a scope,
// while the test's own blocks and files are made before it. The frames are local objects whose
// methods the tests call directly. The last test needs no failure: it replaces the frame's clock
// and counts how often one scan reads it.
CWinApp g_app;

// The job is automatic and timed, so it has to wait and is not run at once. Minutes end at 59, so
// the result does not depend on when the test runs.
JOBRECORD WaitingMessageJob() {
    JOBRECORD record;
    korva2::FillNewRecord(&record);
    record.JobType = JOB_MESSAGE;
    record.AutoStart = 1;
    record.TimerFlag = 1;
    record.StartKind[0] = START_HOURLY;
    record.StartMinute[0] = 75; // never fires
    return record;
}

class RecordBlockTest : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        static char name[] = "jobs-test";
        static char* argv[] = {name, nullptr};
        g_app.InitFromPlatform(1, argv);
    }
};

TEST_F(RecordBlockTest, TheAutomaticStartReportsEachJobItCannotHoldAndGoesOn) {
    JOBRECORD record = WaitingMessageJob();
    for (int i = 0; i < 2; ++i) {
        record.RecordNo = -1;
        ASSERT_EQ(KORFILESAVE("KOR2JOB.DAT", &record), 1);
    }
    CMainFrame frame;
    {
        const testsupport::SharedBlocksTaken taken; // the lists' blocks are the process's own
        ASSERT_EQ(GlobalAlloc(JOBRECORD_GMEM, JOBRECORD_SIZE), 0) << "the limit takes effect";
        frame.StartAutomaticJobs();
    }
    const std::string report = "Korvan\tCMainFrame::StartJobFromRecord GlobalAlloc ERROR";
    EXPECT_EQ(MessageBoxLog(), (std::vector<std::string>{report, report}));
    EXPECT_EQ(frame.m_pTimeGlobal->GetSize(), 0);
    EXPECT_EQ(frame.m_pMsgGlobal->GetSize(), 0);
}

TEST_F(RecordBlockTest, ABrokenJobFileIsReportedOnceAndTheJobsBeforeTheFaultStart) {
    JOBRECORD record = WaitingMessageJob();
    for (int i = 0; i < 3; ++i) {
        record.RecordNo = -1;
        ASSERT_EQ(KORFILESAVE("KOR2JOB.DAT", &record), 1);
    }
    std::filesystem::resize_file("KOR2JOB.DAT", 37 + 915 * 2 + 100); // inside the third job
    // What a commit killed before its rename leaves.
    std::ofstream("KOR2JOB.DAT.tmp") << "half a file";
    CMainFrame frame;
    frame.StartAutomaticJobs();
    EXPECT_EQ(MessageBoxLog(), std::vector<std::string>{
                                   "Korvan\tKOR2JOB.DAT が壊れているか、古いVERSIONのﾌｧｲﾙです"});
    EXPECT_EQ(frame.m_pTimeGlobal->GetSize(), 2);
    EXPECT_FALSE(std::filesystem::exists("KOR2JOB.DAT.tmp"));
}

TEST_F(RecordBlockTest, AHandOverWithoutACopyDropsTheJobAndItsBoardTogether) {
    const JOBRECORD record = WaitingMessageJob();
    const HGLOBAL handed = GlobalAlloc(JOBRECORD_GMEM, JOBRECORD_SIZE);
    ASSERT_NE(handed, 0);
    std::memcpy(GlobalLock(handed), &record, JOBRECORD_SIZE);
    GlobalUnlock(handed);
    CMainFrame frame;
    frame.m_pMsgGlobal->Add(0x0777);
    frame.m_pBoardGlobal->Add(0x0701);
    frame.m_pMsgGlobal->Add(handed);
    frame.m_pBoardGlobal->Add(0x0702);
    {
        const testsupport::SharedBlocksTaken taken; // the lists' blocks are the process's own
        EXPECT_EQ(frame.WindowProc(WM_USER + 110, handed, 0), 1);
    }
    EXPECT_EQ(MessageBoxLog(),
              std::vector<std::string>{"Korvan\tCMainFrame::OnHandOver GlobalAlloc ERROR"});
    EXPECT_EQ(frame.m_pTimeGlobal->GetSize(), 0);
    ASSERT_EQ(frame.m_pMsgGlobal->GetSize(), 1);
    ASSERT_EQ(frame.m_pBoardGlobal->GetSize(), 1);
    EXPECT_EQ(frame.m_pMsgGlobal->GetAt(0), 0x0777);
    EXPECT_EQ(frame.m_pBoardGlobal->GetAt(0), 0x0701);
    EXPECT_EQ(GlobalSize(handed), JOBRECORD_SIZE) << "the sender keeps its block";
    GlobalFree(handed);
}

// A frame whose clock counts its readings and stands at a minute no job waits for.
class CountingClockFrame : public CMainFrame {
  public:
    int readings = 0;
    // Runs one scan directly, without waiting for a timer message.
    void Scan() { OnTimer(kScanTimer); }

  protected:
    std::tm CurrentTime() override {
        ++readings;
        std::tm now{};
        // tm_year counts from 1900 and tm_mon from 0, so this is 21 December 2026, 12:29. The jobs
        // wait for minute 75 and are not due.
        now.tm_year = 126, now.tm_mon = 11, now.tm_mday = 21, now.tm_hour = 12, now.tm_min = 29;
        return now;
    }
};

// With one reading, all waiting jobs are judged against the same minute. A reading for each of the
// three jobs would count 3 and could fall on both sides of a minute change.
TEST_F(RecordBlockTest, TheScanReadsTheClockOnceForAllWaitingJobs) {
    CountingClockFrame frame;
    const JOBRECORD record = WaitingMessageJob();
    for (int i = 0; i < 3; ++i) {
        const HGLOBAL block = GlobalAlloc(JOBRECORD_GMEM, JOBRECORD_SIZE);
        std::memcpy(GlobalLock(block), &record, JOBRECORD_SIZE);
        GlobalUnlock(block);
        frame.m_pTimeGlobal->Add(block);
    }
    frame.Scan();
    EXPECT_EQ(frame.readings, 1);
    EXPECT_EQ(frame.m_pTimeGlobal->GetSize(), 3) << "none of them was due";
    // The list does not free the values stored in it, so the test gives the record blocks back
    // itself.
    for (int i = 0; i < frame.m_pTimeGlobal->GetSize(); ++i)
        GlobalFree(frame.m_pTimeGlobal->GetAt(i));
}

// A start that lets the user change another waiting job (its box runs the message loop): the
// rest of the scan reads that job as it is now, not as it was when the scan began.
class EditingFrame : public RepeatFrame {
  public:
    HGLOBAL edited = 0;
    testsupport::Start becomes{};

    BOOL StartProgramJob(HGLOBAL hJob) override {
        if (edited && hJob != edited) {
            JOBRECORD record = schedtest::RecordOf(edited);
            testsupport::SetStart(record, 0, becomes);
            std::memcpy(GlobalLock(edited), &record, JOBRECORD_SIZE);
            GlobalUnlock(edited);
        }
        return RepeatFrame::StartProgramJob(hJob);
    }
};

TEST_F(RecordBlockTest, AJobChangedByAnEarlierStartOfTheScanIsReadAnew) {
    const testsupport::Start due{START_DAILY, 0, 0, 12, 30, 0};
    const testsupport::Start later{START_DAILY, 0, 0, 13, 0, 0};
    const struct {
        testsupport::Start before, after;
        bool starts;
    } cases[] = {
        {later, due, true},  // came due while the first job started
        {due, later, false}, // no longer due
    };
    for (const auto& c : cases) {
        EditingFrame frame;
        const HGLOBAL first = frame.Wait(TimedJob(JOB_PROGRAM, {due}, "first"));
        frame.edited = frame.Wait(TimedJob(JOB_PROGRAM, {c.before}, "second"));
        frame.becomes = c.after;
        frame.Tick(Clock(2026, 12, 21, 12, 30, 2));
        std::vector<HGLOBAL> expected{first};
        if (c.starts)
            expected.push_back(frame.edited);
        EXPECT_EQ(frame.programs, expected) << c.starts;
    }
}

} // namespace
