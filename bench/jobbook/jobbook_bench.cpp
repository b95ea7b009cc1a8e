// Prints the time to open the job book on 1,000 saved and 50 running jobs (until the shown
// dialog's loop runs), and the time of its "完了" over the 1,000 jobs. Run it with its data
// on tmpfs, as it does by default (/dev/shm), headless.
#include "afx.h"
#include "common/protocol.h"
#include "jobbook/CJobBookDlg.h"
#include "store/jobfile_commit.h"
#include "store/korva2.h"
#include "win16/kernel.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// An odd number of rounds gives the median a true middle value, the fourth of seven.
constexpr int kSaved = 1000;
constexpr int kRunning = 50;
constexpr int kRounds = 7;
// CTimedBook takes this number before the base class sees it, so it must differ from every message
// the dialog itself needs.
constexpr UINT kShownProbe = WM_USER + 300;

CWinApp g_app;

double Ms(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Sorts its own copy, so the caller's list keeps the order of the rounds. It needs at least one
// value, which kRounds ensures.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Answers the job book in the scheduler's place. The book asks for running jobs by index and gets
// 0 past the end of a list; the handles stay the property of main, which frees them.
class CScheduler : public CFrameWnd {
  public:
    std::vector<HGLOBAL> shown, waiting;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_KOR_MSGAT)
            return wParam < shown.size() ? shown[wParam] : 0;
        if (message == WM_KOR_TIMEAT)
            return wParam < waiting.size() ? waiting[wParam] : 0;
        // Accepts the other requests of this range without acting on them, so no job is really
        // started or changed. The two queries above are tested first and keep their answers
        // wherever their numbers lie.
        if (message >= WM_KOR_RUNNOW && message <= WM_KOR_EDITED)
            return 0;
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
};

// Opens, notes when the shown dialog's loop first runs, then commits.
class CTimedBook : public CJobBookDlg {
  public:
    using CJobBookDlg::CJobBookDlg;
    Clock::time_point shown, committed, commitStart;
    bool commit = false;
    int rows = 0, running = 0;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message != kShownProbe)
            return CJobBookDlg::WindowProc(message, wParam, lParam);
        // The row counts are read between this stamp and commitStart, so their cost falls into
        // neither figure.
        shown = Clock::now();
        rows = m_List.GetCount();
        running = m_pStartList->GetSize();
        commitStart = Clock::now();
        // SendMessage runs the button's handling to its end before it returns, so the stamp after
        // it marks the finished commit. The book is a local of main and outlives its window, so
        // its members can still be written here.
        SendMessage(WM_COMMAND, commit ? IDOK : IDCANCEL, MAKELPARAM(0, BN_CLICKED));
        committed = Clock::now();
        return 0;
    }

  protected:
    BOOL OnInitDialog() override {
        CJobBookDlg::OnInitDialog();
        // A posted message waits in the queue until the dialog's loop fetches it. If it were sent
        // instead, it would be handled during initialization, before the dialog is shown.
        PostMessage(kShownProbe);
        return TRUE;
    }
};

// Varies the jobs by number: AutoStart alternates and ScrollType runs through 0 to 8, so job 10
// gets AutoStart 0 and ScrollType 1.
JOBRECORD Job(int i) {
    JOBRECORD r;
    korva2::FillNewRecord(&r);
    std::snprintf(r.MessageText, sizeof r.MessageText, "message number %d of the book", i);
    r.SaveFlag = 1;
    r.AutoStart = i % 2;
    r.ScrollType = int16_t(i % 9);
    return r;
}

} // namespace

int main(int argc, char** argv) {
    const fs::path base = argc > 1 ? fs::path(argv[1]) : fs::path("/dev/shm");
    const fs::path work = base / ("korvan-bench-jobbook-" + std::to_string(getpid()));
    fs::create_directories(work / "desktop");
    fs::permissions(work / "desktop", fs::perms::owner_all);
    setenv("KORVAN_DESKTOP", (work / "desktop").c_str(), 1);
    // The last argument 0 keeps a platform chosen by the caller. This must come before
    // InitFromPlatform, as Qt reads the variable when its application object is made.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("KORVAN_MSGBOX_LOG", (work / "msgbox.log").c_str(), 1);
    fs::current_path(work);
    g_app.InitFromPlatform(argc, argv);

    std::vector<JOBRECORD> jobs;
    for (int i = 0; i < kSaved; ++i)
        jobs.push_back(Job(i));
    // Called before every round, so each book opens on the same 1,000 jobs whatever the previous
    // commit wrote. The pointers refer into jobs, which no longer grows by then.
    auto writeFile = [&] {
        std::vector<JOBRECORD*> records;
        for (JOBRECORD& r : jobs)
            records.push_back(&r);
        korva2::CommitJobFile(kJobFileName, records.data(), kSaved);
    };
    auto* scheduler = new CScheduler;
    scheduler->Create(nullptr, "scheduler", WS_OVERLAPPEDWINDOW, RECT{0, 0, 100, 100});
    for (int i = 0; i < kRunning; ++i) {
        // Even numbers become shown messages and odd ones waiting jobs with their timer flag set,
        // 25 of each.
        JOBRECORD r = Job(i);
        r.TimerFlag = i % 2;
        const HGLOBAL h = GlobalAlloc(JOBRECORD_GMEM, JOBRECORD_SIZE);
        std::memcpy(GlobalLock(h), &r, sizeof r);
        GlobalUnlock(h);
        (i % 2 ? scheduler->waiting : scheduler->shown).push_back(h);
    }

    std::vector<double> open, commit, close;
    int rows = 0, running = 0;
    for (int round = 0; round < kRounds; ++round) {
        writeFile();
        CTimedBook book(scheduler);
        book.commit = true;
        const auto start = Clock::now();
        // Returns only when the book has closed, so the stamps in its members are complete
        // afterwards.
        book.DoModal();
        const auto closed = Clock::now();
        open.push_back(Ms(start, book.shown));
        commit.push_back(Ms(book.commitStart, book.committed));
        // Counts from the same start as the commit figure, so it contains the commit as well as
        // the closing.
        close.push_back(Ms(book.commitStart, closed));
        rows = book.rows;
        running = book.running;
    }
    std::printf("job book on %d saved and %d running jobs (%s):\n", kSaved, kRunning,
                base.c_str());
    std::printf("  open until shown   median %7.1f ms  (min %.1f, max %.1f; target 300 ms)\n",
                Median(open), *std::min_element(open.begin(), open.end()),
                *std::max_element(open.begin(), open.end()));
    std::printf("  commit (\"完了\")    median %7.1f ms  (min %.1f, max %.1f; target 200 ms)\n",
                Median(commit), *std::min_element(commit.begin(), commit.end()),
                *std::max_element(commit.begin(), commit.end()));
    std::printf("  \"完了\" until closed median %7.1f ms  (min %.1f, max %.1f; target 30 ms)\n",
                Median(close), *std::min_element(close.begin(), close.end()),
                *std::max_element(close.begin(), close.end()));
    // The count is read back from the job file, which shows whether the last commit kept all the
    // jobs.
    std::printf("  rows shown %d, running items %d, saved jobs after the last commit %d\n", rows,
                running, GETRECORDCOUNT(kJobFileName));

    // The blocks are freed only now, because every round's book asks the scheduler for them again.
    for (HGLOBAL h : scheduler->shown)
        GlobalFree(h);
    for (HGLOBAL h : scheduler->waiting)
        GlobalFree(h);
    scheduler->DestroyWindow();
    // Leaves the work folder before it is deleted.
    fs::current_path(base);
    fs::remove_all(work);
    return 0;
}
