// Tests of jobbook/CJobBookDlg*.cpp: opening on both views, the state tables with their
// refusals, the commit and the discard, the edits, and the scheduler's notices.
#include "jobbook/CJobBookDlg.h"
#include "jobbook_support.h"
#include "shared_blocks_taken.h"
#include "test_editor.h"

#include <filesystem>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace booktest;

// The same three action buttons serve both views. On the saved jobs they switch auto start, timer
// and deletion; on the running jobs B_TIMER asks for a run, B_DELETE for a stop, and B_AUTO is
// disabled.
enum : int { B_AUTO = 121, B_TIMER = 148, B_DELETE = 122, B_EDIT = 168, R_SAVED = 104, R_RUN = 105 };

// Each test gets a fake scheduler whose two lists stand for the running jobs. A test fills them
// and the job file, lets a script press the book's buttons while it is open, and then looks at the
// file, the messages and the requests the scheduler received.
class BookTest : public testing::Test {
  protected:
    void SetUp() override {
        EnsureApp();
        scheduler = CFakeScheduler::Make();
        // Without an editor function an edit counts as cancelled. Resetting it also drops a
        // function left by an earlier test, which may refer to that test's locals.
        g_editor = nullptr;
    }
    void TearDown() override {
        for (HGLOBAL h : owned)
            GlobalFree(h);
        scheduler->DestroyWindow();
    }
    // A running job of the scheduler: shown or waiting.
    HGLOBAL Running(bool shown, const JOBRECORD& record) {
        // The handle goes into owned as well as into a list of the scheduler, and TearDown frees
        // whatever is in owned. A test that frees a block itself must take it out of owned first.
        const HGLOBAL h = NewBlock(record);
        owned.push_back(h);
        (shown ? scheduler->shown : scheduler->waiting).push_back(h);
        return h;
    }
    // The script works on the open book and closes it with IDOK or IDCANCEL, which becomes the
    // result. The book is gone when Run returns, so its rows can be checked only inside the
    // script.
    int Run(const std::function<void(CScriptedBook&)>& script) {
        CScriptedBook book(scheduler);
        book.script = script;
        return book.DoModal();
    }
    CFakeScheduler* scheduler = nullptr;
    std::vector<HGLOBAL> owned;
};

TEST_F(BookTest, OpensOnTheSavedJobsAndShowsTheRunningOnesOnTheOtherView) {
    JOBRECORD timed = MessageJob("二番", SCROLL_BLIND_UP);
    timed.TimerFlag = 1;
    timed.AutoStart = 1;
    WriteJobFile({MessageJob("一番"), timed, ProgramJob("/bin/true")});
    const HGLOBAL shown = Running(true, MessageJob("shown"));
    const HGLOBAL waiting = Running(false, MessageJob("waiting"));
    EXPECT_EQ(Run([&](CScriptedBook& b) {
                  ASSERT_EQ(b.m_List.GetCount(), 3);
                  EXPECT_EQ(b.IsDlgButtonChecked(R_SAVED), 1u);
                  EXPECT_EQ(b.m_List.GetCurSel(), 0);
                  // A label says what a press will do, not how the job stands: the first job has
                  // timer and auto start off, so the buttons offer ON. The second job has both on,
                  // and its buttons offer OFF.
                  EXPECT_EQ(b.Label(B_TIMER), SJ("ﾀｲﾏｰON"));
                  EXPECT_EQ(b.Label(B_AUTO), SJ("自動ON"));
                  EXPECT_EQ(b.Label(B_DELETE), SJ("削除"));
                  const JOBITEM second = b.RowItem(1);
                  EXPECT_STREQ(second.Text, SJ("二番"));
                  EXPECT_EQ(second.Timer, 1);
                  EXPECT_EQ(second.Auto, 1);
                  EXPECT_EQ(second.ScrollType, SCROLL_BLIND_UP);
                  EXPECT_STREQ(b.RowItem(2).Text, "/bin/true");
                  EXPECT_EQ(b.RowItem(2).JobType, JOB_PROGRAM);
                  b.Select(1);
                  EXPECT_EQ(b.Label(B_TIMER), SJ("ﾀｲﾏｰOFF"));
                  EXPECT_EQ(b.Label(B_AUTO), SJ("自動OFF"));

                  b.Click(R_RUN);
                  ASSERT_EQ(b.m_List.GetCount(), 2);
                  // Shown jobs come before waiting ones on the running view.
                  EXPECT_EQ(b.RowItem(0).JobHandle, shown);
                  EXPECT_EQ(b.RowItem(0).RunState, RUNSTATE_SHOWN);
                  EXPECT_EQ(b.RowItem(1).JobHandle, waiting);
                  EXPECT_EQ(b.RowItem(1).RunState, RUNSTATE_WAITING);
                  EXPECT_STREQ(b.RowItem(1).Text, "waiting");
                  EXPECT_EQ(b.Label(B_DELETE), SJ("停止"));
                  EXPECT_EQ(b.Label(B_TIMER), SJ("実行"));
                  EXPECT_FALSE(IsWindowEnabled(b.GetDlgItem(B_AUTO)->m_hWnd));
                  b.Click(R_SAVED);
                  EXPECT_EQ(b.m_List.GetCount(), 3);
                  EXPECT_TRUE(IsWindowEnabled(b.GetDlgItem(B_AUTO)->m_hWnd));
                  b.Click(IDCANCEL);
              }),
              IDCANCEL);
}

TEST_F(BookTest, TheActionButtonsFollowTheStateTablesAndRefuseWithTheirMessages) {
    const char* deleted = "選択した項目は削除されています";
    const char* running = "選択した項目はすでに起動中です";
    // Each case gives a view, a row, the presses and the state they must lead to. On a saved job
    // marked for deletion, auto start and timer are refused, so the mark stays and both flags
    // remain 0. On a waiting job, run and stop replace each other, as in timer then delete, which
    // ends in MARK_STOP, and the same button pressed twice takes its mark back.
    const struct {
        bool savedView;
        int row; // running view: 0 shown, 1 waiting
        std::vector<int> presses;
        int16_t mark, autoStart, timer;
        const char* refusal; // the last message, or null
        const char* deleteLabel;
    } cases[] = {
        {true, 0, {B_DELETE}, MARK_DELETE, 0, 0, nullptr, "削除取消"},
        {true, 0, {B_DELETE, B_DELETE}, MARK_NONE, 0, 0, nullptr, "削除"},
        {true, 0, {B_DELETE, B_AUTO}, MARK_DELETE, 0, 0, deleted, "削除取消"},
        {true, 0, {B_DELETE, B_TIMER}, MARK_DELETE, 0, 0, deleted, "削除取消"},
        {true, 0, {B_AUTO, B_TIMER}, MARK_NONE, 1, 1, nullptr, "削除"},
        {true, 0, {B_AUTO, B_AUTO}, MARK_NONE, 0, 0, nullptr, "削除"},
        {false, 0, {B_TIMER}, MARK_NONE, 0, 0, running, "停止"},
        {false, 0, {B_DELETE}, MARK_STOP, 0, 0, nullptr, "停止取消"},
        {false, 0, {B_DELETE, B_DELETE}, MARK_NONE, 0, 0, nullptr, "停止"},
        {false, 1, {B_TIMER}, MARK_RUN, 0, 0, nullptr, "停止"},
        {false, 1, {B_DELETE, B_TIMER}, MARK_RUN, 0, 0, nullptr, "停止"},
        {false, 1, {B_TIMER, B_DELETE}, MARK_STOP, 0, 0, nullptr, "停止取消"},
        {false, 1, {B_TIMER, B_TIMER}, MARK_NONE, 0, 0, nullptr, "停止"},
    };
    // One set-up serves all cases, because every case ends with a cancel and so leaves the file
    // and the scheduler's lists as they were.
    WriteJobFile({MessageJob("saved")});
    Running(true, MessageJob("shown"));
    Running(false, MessageJob("waiting"));
    for (const auto& c : cases) {
        // The message log is not emptied between the cases, so each one compares with the count it
        // started from.
        const size_t before = MessageBoxes().size();
        Run([&](CScriptedBook& b) {
            if (!c.savedView)
                b.Click(R_RUN);
            b.Select(c.row);
            for (int press : c.presses)
                b.Click(press);
            const JOBITEM item = b.Item(c.row);
            EXPECT_EQ(item.Mark, c.mark) << c.presses.size();
            EXPECT_EQ(item.Auto, c.autoStart);
            EXPECT_EQ(item.Timer, c.timer);
            EXPECT_EQ(b.RowItem(c.row).Mark, c.mark); // the row is the item's copy
            EXPECT_EQ(b.m_List.GetCurSel(), c.row);
            EXPECT_EQ(b.Label(B_DELETE), SJ(c.deleteLabel));
            if (!c.savedView) {
                // Only a run mark turns this button into its own undo. With a stop mark it still
                // offers to run, since a press replaces the mark.
                EXPECT_EQ(b.Label(B_TIMER), c.mark == MARK_RUN ? SJ("実行取消") : SJ("実行"));
            }
            b.Click(IDCANCEL);
        });
        const auto boxes = MessageBoxes();
        if (c.refusal) {
            ASSERT_EQ(boxes.size(), before + 1);
            EXPECT_EQ(boxes.back(), Box(c.refusal));
        } else {
            EXPECT_EQ(boxes.size(), before);
        }
    }
}

TEST_F(BookTest, WithoutASelectionTheButtonsSayNothingIsSelected) {
    WriteJobFile({MessageJob("saved")});
    Run([&](CScriptedBook& b) {
        b.m_List.SetCurSel(-1);
        // Each of the four buttons gives the message once. With the later delete on the empty
        // running view that makes the five expected below.
        for (int id : {B_AUTO, B_TIMER, B_DELETE, B_EDIT})
            b.Click(id);
        b.DoubleClick(); // says nothing
        // An empty running view leaves no row selected.
        b.Click(R_RUN);
        EXPECT_EQ(b.m_List.GetCount(), 0);
        b.Click(B_DELETE);
        b.Click(IDCANCEL);
    });
    EXPECT_EQ(MessageBoxes(), std::vector<std::string>(5, Box("変更する項目が選択されていません")));
    EXPECT_EQ(g_editorRuns, 0);
}

TEST_F(BookTest, CommitWritesTheKeptJobsInListOrderAndSendsTheRunningRequests) {
    // On the way to OK, b is deleted, c gets auto start and d its timer, while a stays as it is.
    // Of the running jobs one is to stop, one to run, and the third has no mark and must cause no
    // request.
    JOBRECORD a = MessageJob("a"), b = MessageJob("b"), c = ProgramJob("/bin/c"),
              d = MessageJob("d");
    a.Reserved1[0] = 7; // the new file has every reserved byte zero
    WriteJobFile({a, b, c, d});
    const HGLOBAL shown = Running(true, MessageJob("shown"));
    const HGLOBAL waiting = Running(false, MessageJob("waiting"));
    const HGLOBAL other = Running(false, MessageJob("other"));
    EXPECT_EQ(Run([&](CScriptedBook& book) {
                  book.Select(1);
                  book.Click(B_DELETE);
                  book.Select(2);
                  book.Click(B_AUTO);
                  book.Select(3);
                  book.Click(B_TIMER);
                  // The changes made on the saved view have to outlast the switch, because a
                  // single OK commits both views.
                  book.Click(R_RUN);
                  book.Select(0);
                  book.Click(B_DELETE);
                  book.Select(1);
                  book.Click(B_TIMER);
                  book.Click(IDOK);
              }),
              IDOK);
    // What appending the same records one by one to an empty file gives, byte for byte.
    c.AutoStart = 1;
    d.TimerFlag = 1;
    std::filesystem::create_directory("expect");
    for (JOBRECORD r : {a, c, d}) {
        // This number makes KORFILESAVE append a record instead of overwriting one. The loop works
        // on copies, so a, c and d keep their own numbers.
        r.RecordNo = JOB_RECORD_NEW;
        ASSERT_EQ(KORFILESAVE("expect/KOR2JOB.DAT", &r), 1);
    }
    EXPECT_EQ(FileBytes(kJobFile), FileBytes("expect/KOR2JOB.DAT"));
    const auto back = ReadJobFile();
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(Text(back[1]), "/bin/c");
    // Records are numbered by their place in the file: with b gone, d moves from 3 to 2.
    EXPECT_EQ(back[2].RecordNo, 2);
    // WM_USER + 109 asks for a stop and WM_USER + 108 for a run, each with the job's handle. They
    // come in the order of the rows.
    EXPECT_EQ(scheduler->requests,
              (std::vector<std::pair<UINT, HGLOBAL>>{{WM_USER + 109, shown},
                                                     {WM_USER + 108, waiting}}));
    (void)other;
}

TEST_F(BookTest, CancelLeavesTheFileAsItWasAndSendsNothing) {
    WriteJobFile({MessageJob("a"), MessageJob("b")});
    const std::string before = FileBytes(kJobFile);
    Running(true, MessageJob("shown"));
    EXPECT_EQ(Run([&](CScriptedBook& b) {
                  // The first press marks a saved job for deletion, the one after the switch marks
                  // the shown job to be stopped. Cancel has to drop both.
                  b.Click(B_DELETE);
                  b.Click(R_RUN);
                  b.Click(B_DELETE);
                  b.Click(IDCANCEL);
              }),
              IDCANCEL);
    EXPECT_EQ(FileBytes(kJobFile), before);
    EXPECT_TRUE(scheduler->requests.empty());
}

TEST_F(BookTest, AnEmptyBookCommitsAnEmptyFile) {
    Run([&](CScriptedBook& b) {
        EXPECT_EQ(b.m_List.GetCount(), 0);
        b.Click(IDOK);
    });
    EXPECT_EQ(GETRECORDCOUNT(kJobFile), 0);
    // The size is checked as well as the count, to show that the file was written and consists of
    // its header alone.
    EXPECT_EQ(FileBytes(kJobFile).size(), size_t(JOBFILE_HEADER_SIZE));
}

TEST_F(BookTest, AFailedCommitKeepsTheOldFileAndTheBookOpen) {
    WriteJobFile({MessageJob("a"), MessageJob("b")});
    const std::string before = FileBytes(kJobFile);
    // The temporary file cannot be made: a folder has its name.
    std::filesystem::create_directory("KOR2JOB.DAT.tmp");
    EXPECT_EQ(Run([&](CScriptedBook& b) {
                  b.Click(B_DELETE);
                  b.Click(IDOK);
                  EXPECT_EQ(b.m_List.GetCount(), 2); // still open on its rows
                  // The mark is still there after the failure, so the user can press OK again
                  // without repeating the changes.
                  EXPECT_EQ(b.Item(0).Mark, MARK_DELETE);
                  b.Click(IDCANCEL);
              }),
              IDCANCEL);
    EXPECT_EQ(FileBytes(kJobFile), before);
    EXPECT_EQ(MessageBoxes(), std::vector<std::string>{Box("KOR2JOB.DAT のCREATEに失敗しました")});
}

TEST_F(BookTest, RunningJobsKeepPointingAtTheirOwnSavedRecordsAfterTheCommit) {
    WriteJobFile({MessageJob("a"), MessageJob("b"), MessageJob("c")});
    // The running copies carry the numbers 2, 0, none and 9 in a file of three records. Deleting
    // record 0 moves c from 2 to 1, so its copy must follow. The copy of the deleted job and the
    // one numbered past the end both lose their number, or a later save from them would overwrite
    // another job.
    JOBRECORD shownRecord = MessageJob("c");
    shownRecord.RecordNo = 2;
    JOBRECORD deletedRecord = MessageJob("a");
    deletedRecord.RecordNo = 0;
    JOBRECORD unsaved = MessageJob("new");
    unsaved.RecordNo = JOB_RECORD_NEW;
    JOBRECORD stale = MessageJob("x");
    stale.RecordNo = 9;
    const HGLOBAL shown = Running(true, shownRecord);
    const HGLOBAL deleted = Running(false, deletedRecord);
    const HGLOBAL fresh = Running(false, unsaved);
    const HGLOBAL beyond = Running(true, stale);
    Run([&](CScriptedBook& b) {
        b.Select(0);
        b.Click(B_DELETE);
        b.Click(IDOK);
    });
    EXPECT_EQ(RecordOf(shown).RecordNo, 1);
    EXPECT_EQ(RecordOf(deleted).RecordNo, JOB_RECORD_NEW);
    EXPECT_EQ(RecordOf(fresh).RecordNo, JOB_RECORD_NEW);
    EXPECT_EQ(RecordOf(beyond).RecordNo, JOB_RECORD_NEW);
    // The new number is worth something only if record 1 really is the job that the shown copy
    // holds.
    EXPECT_EQ(Text(ReadJobFile()[1]), "c");
}

TEST_F(BookTest, NoticesRemoveAndRenameRunningRows) {
    WriteJobFile({MessageJob("saved")});
    const HGLOBAL first = Running(true, MessageJob("first"));
    const HGLOBAL second = Running(true, MessageJob("second"));
    const HGLOBAL third = Running(true, MessageJob("third"));
    const HGLOBAL replacement = NewBlock(MessageJob("replaced", SCROLL_ZOOM));
    owned.push_back(replacement);
    Run([&](CScriptedBook& b) {
        // While the saved view is shown only the running array changes.
        b.SendMessage(WM_USER + 102, WPARAM(first), 0);
        EXPECT_EQ(b.m_List.GetCount(), 1);
        EXPECT_EQ(b.m_pStartList->GetSize(), 2);
        // The scheduler's own list has let it go too.
        scheduler->shown.erase(scheduler->shown.begin());
        // The switch builds the running view from the scheduler's lists, so the ended job had to
        // leave them first or it would come back as a row.
        b.Click(R_RUN);
        b.Select(1);
        b.Click(B_DELETE);
        // WM_USER + 103 reports a replaced record: the low word holds the old handle, the high
        // word the new one. The row must take handle, text and scroll type from the new block.
        b.SendMessage(WM_USER + 103, 0, MAKELPARAM(third, replacement));
        EXPECT_EQ(b.m_List.GetCount(), 2);
        const JOBITEM renamed = b.RowItem(1);
        EXPECT_EQ(renamed.JobHandle, replacement);
        EXPECT_STREQ(renamed.Text, "replaced");
        EXPECT_EQ(renamed.ScrollType, SCROLL_ZOOM);
        EXPECT_EQ(renamed.Mark, MARK_STOP); // marks stay
        EXPECT_EQ(b.m_List.GetCurSel(), 1);
        b.SendMessage(WM_USER + 102, WPARAM(second), 0);
        EXPECT_EQ(b.m_List.GetCount(), 1);
        // A notice about a handle the book does not know must leave the rows alone.
        b.SendMessage(WM_USER + 102, WPARAM(0x7777), 0); // no such job
        EXPECT_EQ(b.m_List.GetCount(), 1);
        b.Click(IDCANCEL);
    });
}

TEST_F(BookTest, EditsChangeARunningJobAtOnceAndASavedOneOnlyOnCommit) {
    WriteJobFile({MessageJob("saved")});
    const HGLOBAL shown = Running(true, MessageJob("shown"));
    // The function stands in for the editor: it changes the record it is given, and true means OK.
    g_editor = [](JOBRECORD& r) {
        std::strcpy(r.MessageText, "edited");
        r.AutoStart = 1;
        return true;
    };
    Run([&](CScriptedBook& b) {
        // The book opens with its first row selected, so the edit needs no Select before it. The
        // same holds after the switch to the running view below.
        b.Click(B_EDIT);
        EXPECT_STREQ(b.RowItem(0).Text, "edited");
        EXPECT_EQ(b.Item(0).Auto, 1);
        EXPECT_EQ(b.m_List.GetCurSel(), -1); // the row is not selected again
        b.Click(R_RUN);
        b.Click(B_EDIT);
        EXPECT_STREQ(b.RowItem(0).Text, "edited");
        b.Click(IDCANCEL);
    });
    // The book was cancelled, yet the running job keeps its edit: it was written into the job's
    // block at once and the scheduler told with WM_USER + 112. The edit of the saved job lived
    // only in the book and is lost.
    EXPECT_STREQ(RecordOf(shown).MessageText, "edited");
    EXPECT_EQ(scheduler->requests,
              (std::vector<std::pair<UINT, HGLOBAL>>{{WM_USER + 112, shown}}));
    EXPECT_EQ(Text(ReadJobFile()[0]), "saved");
    // A cancelled editor changes nothing.
    g_editor = nullptr;
    Run([&](CScriptedBook& b) {
        b.Click(B_EDIT);
        b.Click(IDOK);
    });
    EXPECT_EQ(Text(ReadJobFile()[0]), "saved");
    g_editor = [](JOBRECORD& r) {
        std::strcpy(r.MessageText, "kept");
        return true;
    };
    Run([&](CScriptedBook& b) {
        b.Click(B_EDIT);
        b.Click(IDOK);
    });
    EXPECT_EQ(Text(ReadJobFile()[0]), "kept");
}

// The info dialog's own edit, stood in for by a change of the record.
class CInfoEditBook : public CScriptedBook {
  public:
    using CScriptedBook::CScriptedBook;
    // This must be set before a double-click opens the dialog, because calling an empty
    // std::function throws.
    std::function<void(CJobInfoDlg&)> onInfo;

  protected:
    // Replaces the real modal dialog, which would wait for a user. The book goes on as if it had
    // been closed with OK.
    int RunJobInfo(CJobInfoDlg& info) override {
        onInfo(info);
        return IDOK;
    }
};

TEST_F(BookTest, AJobChangedInTheInfoDialogIsShownAnewAndTheSchedulerTold) {
    const HGLOBAL shown = Running(true, MessageJob("shown"));
    CInfoEditBook book(scheduler);
    book.onInfo = [&](CJobInfoDlg& info) {
        EXPECT_EQ(info.m_hJob, shown);
        JOBRECORD changed = RecordOf(info.m_hJob);
        std::strcpy(changed.MessageText, "changed");
        changed.TimerFlag = 1;
        // Works as the dialog's edit would: the changed record is copied back into the same global
        // block, whose handle stays valid, and m_bModified then reports the change to the book.
        std::memcpy(GlobalLock(info.m_hJob), &changed, JOBRECORD_SIZE);
        GlobalUnlock(info.m_hJob);
        info.m_bModified = 1;
    };
    book.script = [&](CScriptedBook& b) {
        b.Click(R_RUN);
        b.DoubleClick();
        EXPECT_STREQ(b.RowItem(0).Text, "changed");
        EXPECT_EQ(b.Item(0).Timer, 1);
        EXPECT_EQ(b.m_List.GetCurSel(), -1);
        b.Click(IDCANCEL);
    };
    book.DoModal();
    EXPECT_EQ(scheduler->requests,
              (std::vector<std::pair<UINT, HGLOBAL>>{{WM_USER + 112, shown}}));
}

TEST_F(BookTest, AnEditOfAJobThatEndedOrMovedMeanwhileIsDropped) {
    const HGLOBAL ending = Running(true, MessageJob("ending"));
    const HGLOBAL moving = Running(true, MessageJob("moving"));
    const HGLOBAL moved = NewBlock(MessageJob("moved"));
    owned.push_back(moved);
    // Kept outside the script because the editor functions below need the window to send notices
    // to the book in the middle of an edit.
    HWND bookWindow = 0;
    Run([&](CScriptedBook& b) {
        bookWindow = b.m_hWnd;
        b.Click(R_RUN);
        // The board ends while its job is in the editor, and frees the record.
        b.Select(0);
        g_editor = [&](JOBRECORD& r) {
            std::strcpy(r.MessageText, "lost");
            scheduler->shown.erase(scheduler->shown.begin());
            // SendMessage returns only when the book has dealt with the notice. The row is
            // therefore gone before the editor returns true, and the book must look for the job
            // again instead of writing to the handle it began with.
            SendMessage(bookWindow, WM_USER + 102, WPARAM(ending), 0);
            return true;
        };
        b.Click(B_EDIT);
        EXPECT_EQ(b.m_List.GetCount(), 1);
        // The board replaces its record while the editor runs: neither block gets the edit.
        b.Select(0);
        g_editor = [&](JOBRECORD& r) {
            std::strcpy(r.MessageText, "lost");
            // The scheduler's list changes before the notice goes out, so both already name the
            // new block when the book looks.
            scheduler->shown[0] = moved;
            SendMessage(bookWindow, WM_USER + 103, 0, MAKELPARAM(moving, moved));
            return true;
        };
        b.Click(B_EDIT);
        EXPECT_STREQ(b.RowItem(0).Text, "moved");
        b.Click(IDCANCEL);
    });
    // The ending job's block can still be read because the test owns it and frees it only in
    // TearDown. All three blocks keep their text, and no change is reported to the scheduler.
    EXPECT_STREQ(RecordOf(ending).MessageText, "ending");
    EXPECT_STREQ(RecordOf(moving).MessageText, "moving");
    EXPECT_STREQ(RecordOf(moved).MessageText, "moved");
    EXPECT_TRUE(scheduler->requests.empty());
}

// A job put off from its board waits with the time it comes again; stopping it is a stop
// request like any waiting job's.
TEST_F(BookTest, ASnoozedJobShowsItsDueTimeAndIsStoppedByTheRunningView) {
    const HGLOBAL timed = Running(false, MessageJob("timed"));
    const HGLOBAL snoozed = Running(false, MessageJob("snoozed"));
    std::tm due{};
    // struct tm counts years from 1900 and months from 0, so 11 is December. With tm_isdst at -1,
    // mktime works out daylight saving itself.
    due.tm_year = 2026 - 1900;
    due.tm_mon = 11;
    due.tm_mday = 21;
    due.tm_hour = 10;
    due.tm_min = 5;
    due.tm_isdst = -1;
    // The scheduler gives the due time in whole minutes since the epoch. A waiting job without an
    // entry here, like timed, must not show as snoozed.
    scheduler->snoozeDue[snoozed] = LRESULT(mktime(&due) / 60);
    Run([&](CScriptedBook& b) {
        b.Click(R_RUN);
        ASSERT_EQ(b.m_List.GetCount(), 2);
        EXPECT_EQ(b.RowItem(0).JobHandle, timed);
        EXPECT_EQ(b.RowItem(0).Snoozed, 0);
        const JOBITEM item = b.RowItem(1);
        EXPECT_EQ(item.JobHandle, snoozed);
        EXPECT_EQ(item.RunState, RUNSTATE_WAITING);
        EXPECT_EQ(item.Snoozed, 1);
        // The row keeps only the minute of the local day: 10:05 becomes 605, and the date is left
        // out.
        EXPECT_EQ(item.DueMinute, 10 * 60 + 5);
        b.Select(1);
        b.Click(B_DELETE);
        b.Click(IDOK);
    });
    EXPECT_EQ(scheduler->requests,
              (std::vector<std::pair<UINT, HGLOBAL>>{{WM_USER + 109, snoozed}}));
}

TEST_F(BookTest, AJobHandedToTheWaitingListShowsThereWhenTheRunningViewIsBuiltAgain) {
    const HGLOBAL board = Running(true, MessageJob("handed"));
    Run([&](CScriptedBook& b) {
        b.Click(R_RUN);
        b.Click(B_DELETE);
        // The board hands its job over and lets its block go, without an end notice.
        const HGLOBAL copy = NewBlock(RecordOf(board));
        owned.push_back(copy);
        scheduler->shown.clear();
        scheduler->waiting.push_back(copy);
        GlobalFree(board);
        // The board's block was the first one put into owned. It has just been freed, so it must
        // come off the list or TearDown would free it again.
        owned.erase(owned.begin());
        // The stale row is never written through.
        g_editor = [](JOBRECORD&) { return true; };
        // The selected row still names the freed block. The book must notice that and build the
        // view anew without opening the editor; the function returns true so that a run could not
        // pass for a cancel.
        b.Click(B_EDIT);
        EXPECT_EQ(g_editorRuns, 0);
        ASSERT_EQ(b.m_List.GetCount(), 1);
        const JOBITEM item = b.RowItem(0);
        EXPECT_EQ(item.JobHandle, copy);
        EXPECT_EQ(item.RunState, RUNSTATE_WAITING);
        // The stop mark belonged to the old handle and does not pass to the copy. That is why OK
        // sends no request.
        EXPECT_EQ(item.Mark, MARK_NONE);
        b.Click(IDOK);
    });
    EXPECT_TRUE(scheduler->requests.empty());
}

} // namespace

namespace {

TEST_F(BookTest, AJobWithoutMemoryForItsRecordIsLeftOutWithOneMessage) {
    WriteJobFile({MessageJob("a"), MessageJob("b")});
    Running(true, MessageJob("shown"));
    const std::string incomplete =
        Box("仕事ファイルを全部読めませんでした。完了すると失われます。");
    std::string before;
    {
        // No record block can be had; the book's item blocks are its own and still can.
        const testsupport::SharedBlocksTaken taken;
        ASSERT_EQ(GlobalAlloc(JOBRECORD_GMEM, JOBRECORD_SIZE), 0);
        EXPECT_EQ(Run([&](CScriptedBook& b) {
                      EXPECT_EQ(b.m_List.GetCount(), 0);
                      b.Click(R_RUN);
                      // The running job still shows, since its block was made before memory ran
                      // out.
                      EXPECT_EQ(b.m_List.GetCount(), 1);
                      b.Click(IDCANCEL);
                  }),
                  IDCANCEL);
        // Two jobs could not be read, but lack of memory is reported once, followed by the warning
        // that the list is incomplete.
        EXPECT_EQ(MessageBoxes(),
                  (std::vector<std::string>{Box("メモリが不足しています", "エラー"), incomplete}));
        // The jobs left out would be lost by "完了": it is refused with the same text.
        before = FileBytes(kJobFile);
        testsupport::ForgetMessageBoxes();
        EXPECT_EQ(Run([&](CScriptedBook& b) {
                      b.Click(IDOK);
                      b.Click(IDCANCEL);
                  }),
                  IDCANCEL);
    }
    EXPECT_EQ(FileBytes(kJobFile), before);
    // The log was emptied before the second run. Opening gives the memory message and the warning
    // again, and the refused OK repeats the warning, which makes three.
    EXPECT_EQ(MessageBoxes(), (std::vector<std::string>{Box("メモリが不足しています", "エラー"),
                                                        incomplete, incomplete}));
    // With memory again, every job is there.
    Run([&](CScriptedBook& b) {
        EXPECT_EQ(b.m_List.GetCount(), 2);
        b.Click(IDCANCEL);
    });
}

} // namespace

namespace {

// Another program saving into the job file while the book is open: a board's edit (an
// overwrite) or a new job (an append).
void SaveBeside(JOBRECORD record, int16_t number) {
    // The record is passed by value, so the caller's copy keeps its number. A number from 0 up
    // overwrites that record, JOB_RECORD_NEW appends.
    record.RecordNo = number;
    ASSERT_EQ(KORFILESAVE(kJobFile, &record), 1);
}

TEST_F(BookTest, TheCommitKeepsWhatOthersSavedWhileTheBookWasOpen) {
    WriteJobFile({MessageJob("a"), MessageJob("b"), MessageJob("c"), MessageJob("d")});
    JOBRECORD appended = ProgramJob("true");
    appended.AutoStart = 0;
    // The appended job already waits under its number, as a job handed to the scheduler does.
    JOBRECORD waitingAppended = appended;
    // The file holds records 0 to 3, so the job appended below gets number 4.
    waitingAppended.RecordNo = 4;
    const HGLOBAL waiting = Running(false, waitingAppended);
    g_editor = [](JOBRECORD& r) {
        std::strcpy(r.MessageText, "b by the book");
        return true;
    };
    Run([&](CScriptedBook& book) {
        // These saves happen after the book has read the file. The first touches a job the book
        // leaves alone, the second one that it also edits, the third adds a job it has never seen.
        SaveBeside(MessageJob("a by its board"), 0);
        SaveBeside(MessageJob("b by its board"), 1);
        SaveBeside(appended, JOB_RECORD_NEW);
        book.Select(1);
        book.Click(B_EDIT);
        book.Select(2);
        book.Click(B_DELETE);
        book.Select(3);
        book.Click(B_AUTO);
        book.Click(IDOK);
    });
    const auto back = ReadJobFile();
    std::vector<std::string> texts;
    for (const JOBRECORD& r : back)
        texts.push_back(Text(r));
    // Untouched by the book: the file's version; changed or deleted by it: the book's.
    EXPECT_EQ(texts, (std::vector<std::string>{"a by its board", "b by the book", "d", "true"}));
    ASSERT_EQ(back.size(), 4u);
    EXPECT_EQ(back[2].AutoStart, 1);
    EXPECT_EQ(back[3].AutoStart, 0);
    // With c deleted, d moves from 3 to 2 and the appended job from 4 to 3. Its waiting copy has
    // to follow, although the book never listed that job.
    EXPECT_EQ(RecordOf(waiting).RecordNo, 3);
}

TEST_F(BookTest, TheCommitGivesTheBooksVersionToEveryRunningCopyOfTheJob) {
    // Five saved jobs meet eight running copies. Job 0 is deleted, 1 is edited, 2 loses its timer,
    // 3 is edited as a program job and 4 stays untouched; the copies show what each change does to
    // a shown and to a waiting job.
    JOBRECORD timed = MessageJob("元の文です");
    timed.TimerFlag = 1;
    timed.StartKind[0] = START_HOURLY;
    timed.StartMinute[0] = 30;
    JOBRECORD switched = timed;
    std::strcpy(switched.MessageText, "switched");
    WriteJobFile({MessageJob("gone"), timed, switched, ProgramJob("/bin/p"), MessageJob("same")});
    auto copyOf = [](JOBRECORD r, int16_t number) {
        r.RecordNo = number;
        return r;
    };
    const HGLOBAL shownGone = Running(true, copyOf(MessageJob("gone"), 0));
    const HGLOBAL shownEdited = Running(true, copyOf(timed, 1));
    const HGLOBAL shownSame = Running(true, copyOf(MessageJob("same"), 4));
    const HGLOBAL waitingGone = Running(false, copyOf(MessageJob("gone"), 0));
    const HGLOBAL waitingEdited = Running(false, copyOf(timed, 1));
    const HGLOBAL waitingOff = Running(false, copyOf(switched, 2));
    const HGLOBAL waitingOffRun = Running(false, copyOf(switched, 2));
    JOBRECORD message = MessageJob("still shown");
    // This board carries number 3, but the record saved there is a program job, so the number no
    // longer fits the message it shows.
    const HGLOBAL shownNowProgram = Running(true, copyOf(message, 3));
    g_editor = [](JOBRECORD& r) {
        if (r.JobType == JOB_PROGRAM)
            std::strcpy(r.ProgramName, "/bin/q");
        else
            std::strcpy(r.MessageText, SJ("編集した文です"));
        return true;
    };
    Run([&](CScriptedBook& book) {
        book.Select(0);
        book.Click(B_DELETE);
        book.Select(1);
        book.Click(B_EDIT);
        book.Select(2);
        book.Click(B_TIMER); // ﾀｲﾏｰOFF
        book.Select(3);
        book.Click(B_EDIT);
        // The running view's own run request for one waiting copy still holds.
        book.Click(R_RUN);
        // The row is looked up by handle, because two waiting copies of the same job differ in
        // nothing else.
        const int row = book.m_pStartList->FindJob(waitingOffRun);
        ASSERT_GE(row, 0);
        book.Select(row);
        book.Click(B_TIMER);
        book.Click(IDOK);
    });
    ASSERT_EQ(ReadJobFile().size(), 4u);
    // A deleted job keeps running but is saved by nobody again.
    for (const HGLOBAL h : {shownGone, waitingGone}) {
        EXPECT_EQ(RecordOf(h).RecordNo, JOB_RECORD_NEW);
        // Clearing the save flag as well as the number keeps a job the user deleted from being
        // saved again by a copy that still runs.
        EXPECT_EQ(RecordOf(h).SaveFlag, 0);
    }
    // The edited job's waiting copy and its board take the new text under the new number.
    for (const HGLOBAL h : {shownEdited, waitingEdited}) {
        EXPECT_STREQ(RecordOf(h).MessageText, SJ("編集した文です"));
        EXPECT_EQ(RecordOf(h).RecordNo, 0);
        EXPECT_EQ(RecordOf(h).SaveFlag, 1);
    }
    // The waiting copy takes over the switched-off timer. Its number drops from 2 to 1 because job
    // 0 is gone.
    EXPECT_EQ(RecordOf(waitingOff).TimerFlag, 0);
    EXPECT_EQ(RecordOf(waitingOff).RecordNo, 1);
    // A board whose saved job became a program job goes on with its message, detached from
    // the program job's place; its save flag stays as the user set it.
    EXPECT_STREQ(RecordOf(shownNowProgram).MessageText, "still shown");
    EXPECT_EQ(RecordOf(shownNowProgram).SaveFlag, 1);
    EXPECT_EQ(RecordOf(shownNowProgram).RecordNo, JOB_RECORD_NEW);
    EXPECT_EQ(RecordOf(shownSame).RecordNo, 3);
    EXPECT_STREQ(RecordOf(shownSame).MessageText, "same");
    // The board of the edited job is told; the job no longer timed leaves the waiting list.
    EXPECT_EQ(scheduler->requests,
              (std::vector<std::pair<UINT, HGLOBAL>>{{WM_USER + 112, shownEdited},
                                                     {WM_USER + 109, waitingOff},
                                                     {WM_USER + 108, waitingOffRun}}));
}

} // namespace

namespace {

// A job file the book cannot read whole, made from five jobs.
struct Unread {
    const char* name;
    // Runs after the five jobs have been written and spoils the file, or the way to it, in one
    // particular manner.
    std::function<void()> make;
    int rows;         // what the book shows of it
    const char* text; // what it says when it opens and when "完了" is pressed
};

void PatchHeader(size_t at, const char* bytes, size_t size) {
    // Opened for reading and writing, the file is not emptied, so only the bytes at the given
    // place change and the rest stays as the store wrote it.
    std::fstream file(kJobFile, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(std::streamoff(at));
    file.write(bytes, std::streamsize(size));
}

TEST_F(BookTest, ABookThatCouldNotReadTheWholeFileSaysSoAndRefusesTheCommit) {
    // flock locks belong to the open file, not to the process. A lock taken here through a
    // separate open therefore also blocks the store, although both run in the same process.
    int held = -1; // the store's lock, held as a stuck process would
    // The 12 bytes of the first case are the eleven characters of the name and the final null. In
    // the second, the bytes 07 00 are the number 7, low byte first: seven records are promised but
    // five are there, so the book still shows five and must refuse to commit.
    const Unread cases[] = {
        {"another file's header", [] { PatchHeader(0, "KOR2DEF.DAT", 12); }, 0,
         "KOR2JOB.DAT が壊れているか、古いVERSIONのﾌｧｲﾙです"},
        {"more records promised than held", [] { PatchHeader(15, "\x07\x00", 2); }, 5,
         "KOR2JOB.DAT が壊れているか、古いVERSIONのﾌｧｲﾙです"},
        {"unreadable",
         [] {
             // The real file is moved aside and a pipe takes its name. The pipe exists but is no
             // file of records, so the book must give up on it without waiting for data.
             std::filesystem::rename(kJobFile, "jobs.bak");
             ASSERT_EQ(mkfifo(kJobFile, 0600), 0);
         },
         0, "KOR2JOB.DAT のｵｰﾌﾟﾝに失敗しました"},
        {"locked by another process",
         [&] {
             held = open(".KOR2JOB.DAT.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0600);
             ASSERT_EQ(flock(held, LOCK_EX), 0);
         },
         0, "KOR2JOB.DAT のｵｰﾌﾟﾝに失敗しました"},
    };
    for (const Unread& c : cases) {
        SCOPED_TRACE(c.name);
        WriteJobFile(
            {MessageJob("a"), MessageJob("b"), MessageJob("c"), MessageJob("d"), MessageJob("e")});
        c.make();
        // A pipe is never read here: it would wait for a writer.
        const bool pipe = std::filesystem::exists("jobs.bak");
        // For the pipe case the bytes to compare are those of the file that was moved aside.
        const char* kept = pipe ? "jobs.bak" : kJobFile;
        const std::string before = FileBytes(kept);
        testsupport::ForgetMessageBoxes();
        EXPECT_EQ(Run([&](CScriptedBook& b) {
                      EXPECT_EQ(b.m_List.GetCount(), c.rows);
                      if (c.rows)
                          b.Click(B_DELETE);
                      b.Click(IDOK);
                      EXPECT_EQ(b.m_List.GetCount(), c.rows); // still open on what it read
                      b.Click(IDCANCEL);
                  }),
                  IDCANCEL);
        // The text comes twice: once when the book opens and once when OK is refused.
        EXPECT_EQ(MessageBoxes(), (std::vector<std::string>{Box(c.text), Box(c.text)}));
        // Closing the descriptor releases the lock. Until then, writing the job file for a further
        // case would meet the same lock, and the -1 below keeps a later case from closing the
        // number again.
        if (held >= 0)
            close(held);
        held = -1;
        // Nothing was written.
        EXPECT_EQ(FileBytes(kept), before);
        if (pipe) {
            EXPECT_TRUE(std::filesystem::is_fifo(kJobFile));
            // Both files must go before another case starts: the pipe holds the job file's name,
            // and jobs.bak is what marks a case as the pipe case.
            std::filesystem::remove(kJobFile);
            std::filesystem::remove("jobs.bak");
        }
    }
}

} // namespace
