// CMainFrame: the job machinery — automatic start, dispatch, the timer scan, starting jobs.
#include "scheduler/CMainFrame.h"

#include "common/AppTitle.h"
#include "scheduler/CommandLine.h"
#include "scheduler/Globals.h"
#include "scheduler/TimeMatch.h"
#include "store/jobfile_commit.h"
#include "store/korva2.h"
#include "store/recordblock.h"
#include "store/recordlock.h"
#include "win16/codepage.h"
#include "win16/kernel.h"
#include "win16/menu.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Automatic starts between two turns of the queue when no board asks for one.
constexpr int kServeEvery = 64;

void ShowStartFailure(HWND owner, const char* program, UINT code) {
    char text[512];
    std::snprintf(text, sizeof text, SJ("%s の起動に失敗しました  CODE=%d\n"), program, int(code));
    ::MessageBox(owner, text, common::kAppTitle, MB_OK);
}

} // namespace

void CMainFrame::StartAutomaticJobs() {
    // One read of the whole file; a broken file still starts the jobs before the fault, and
    // the user is told once, when they have started. A job with start times only waits, so
    // its block is made as it is read, and the file's records are not held twice over; the
    // others are kept until their turn.
    korva2::RemoveLeftoverCommit(kJobFileName);
    struct AutoJob {
        HGLOBAL made; // the waiting job's block, else 0 and its record in others
        size_t other;
    };
    std::vector<AutoJob> jobs;
    std::vector<JOBRECORD> others;
    char failure[256] = {};
    const auto take = [&jobs, &others](const JOBRECORD& record) {
        if (record.AutoStart != 1)
            return;
        const HGLOBAL made = record.TimerFlag ? korva2::NewRecordBlock(record) : 0;
        jobs.push_back({made, others.size()});
        if (!made)
            others.push_back(record); // a block that cannot be had now is asked for in turn
    };
    if (korva2::ReadJobFile(kJobFileName, take) != 1)
        GETFILEERRORSTRING(failure);
    std::vector<HGLOBAL> waiting;
    m_dispatchEvent = korva2::HistoryEvent::StartAuto;
    int started = 0;
    const int boardsBefore = m_pMsgGlobal->GetSize();
    for (const AutoJob& job : jobs) {
        const int before = m_pTimeGlobal->GetSize();
        if (job.made)
            WaitUnlessShown(job.made);
        else
            StartUnlessShown(others[job.other]);
        for (int i = before; i < m_pTimeGlobal->GetSize(); ++i)
            waiting.push_back(m_pTimeGlobal->GetAt(i));
        // The boards started so far wait for the answer to their notice: answered between
        // starts, they go on while the rest start instead of all waiting for the last. A
        // look at the queue costs far less than serving it, so it is served only when a
        // board waits, or now and then for what else has come in; with no board started
        // there is nothing to look for.
        const bool boardsStarted = m_pMsgGlobal->GetSize() > boardsBefore;
        if (++started % kServeEvery == 0 ||
            (boardsStarted && (::GetQueueStatus(QS_SENDMESSAGE) & QS_SENDMESSAGE))) {
            MSG msg;
            ::PeekMessage(&msg, 0, 0, 0, PM_NOREMOVE);
        }
    }
    m_dispatchEvent = korva2::HistoryEvent::StartUser;
    if (failure[0])
        ::MessageBox(m_hWnd, failure, common::kAppTitle, MB_OK);
    StartJobsMissedSinceLastRun(waiting);
    RestoreSnoozedJobs();
}

void CMainFrame::StartJobFromRecord(JOBRECORD record) {
    const HGLOBAL hJob = korva2::NewRecordBlock(record);
    if (!hJob) {
        // The job is skipped; the others still start.
        ::MessageBox(m_hWnd, "CMainFrame::StartJobFromRecord GlobalAlloc ERROR", common::kAppTitle,
                     MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The block is a copy nobody else knows yet: its flag is the record's.
    if (record.TimerFlag)
        AddTimerJob(hJob);
    else
        DispatchJob(hJob);
}

void CMainFrame::DispatchJob(HGLOBAL hJob) {
    if (ISTIMER(hJob)) {
        AddTimerJob(hJob);
        return;
    }
    if (ISEXECUTEMSG(hJob))
        RunMessageJob(hJob, m_dispatchEvent);
    else
        RunProgramJob(hJob, m_dispatchEvent);
}

bool CMainFrame::RunMessageJob(HGLOBAL hJob, korva2::HistoryEvent event) {
    // Read first: the board may end, and free the record, before we come back.
    const std::optional<JOBRECORD> record = RecordOf(hJob);
    if (!StartMessageJob(hJob)) {
        GlobalFree(hJob);
        return false;
    }
    NoteHistory(record, event);
    return true;
}

void CMainFrame::RunProgramJob(HGLOBAL hJob, korva2::HistoryEvent event) {
    // Nothing refers to a program job's record once its start was tried.
    if (StartProgramJob(hJob))
        NoteHistory(hJob, event);
    GlobalFree(hJob);
}

void CMainFrame::AddTimerJob(HGLOBAL hJob) {
    // Boards still linked to a freed block of this handle show another job.
    for (auto& link : m_waitingOfShown)
        if (link.second == hJob)
            link.second = 0;
    m_pTimeGlobal->Add(hJob);
    if (m_nTimerID != -1)
        return;
    // Minutes before the scans began were not skipped by them.
    m_previousScan = Now();
    m_nTimerID = int16_t(::SetTimer(m_hWnd, kScanTimer, kScanInterval, nullptr));
    // Failure leaves 0: no second try, so waiting jobs do not fire in this run.
    if (m_nTimerID == 0)
        ::MessageBox(m_hWnd, SJ("TIMERの設定に失敗しました"), common::kAppTitle, MB_OK);
}

void CMainFrame::OnTimer(UINT nIDEvent) {
    if (nIDEvent == kBoardWatchTimer) {
        ReapDeadBoards();
        return;
    }
    // Message boxes and sends inside this loop may run another scan or change the list, so
    // its size and entries are read anew at every step.
    m_scanTime = CurrentTime();
    const long minute = MinuteOf(m_scanTime);
    std::tm local = m_scanTime;
    const std::time_t now = mktime(&local);
    const std::time_t previous = m_previousScan;
    m_previousScan = now;
    NoteScan(now);
    StartDueSnoozes(now);
    RefreshTray();
    // Whole minutes passed without a scan (a sleep, a stop, a clock set forward).
    const bool skipped = previous != 0 && minute - long(previous / 60) > 1;
    // Until the first start the list is as read here, and only a candidate can start on time.
    const std::vector<WORD> waiting = m_pTimeGlobal->Values();
    FindScanCandidates(waiting);
    const std::optional<LateWindows> windows =
        skipped ? std::optional(LateWindows::Read()) : std::nullopt;
    bool startedAny = false;
    int i = 0;
    while (i < (startedAny ? m_pTimeGlobal->GetSize() : int(waiting.size()))) {
        const HGLOBAL hJob = startedAny ? m_pTimeGlobal->GetAt(i) : waiting[i];
        ++i;
        if (!windows && !startedAny && !m_isScanCandidate[hJob])
            continue;
        if (IsHeldThisMinute(hJob, minute) || IsShowingCopyOf(hJob) || SnoozeDueOf(hJob))
            continue;
        std::time_t late = 0;
        if (!IsTimeMatched(hJob) && (!windows || !(late = LateMinuteOf(hJob, previous, now, *windows))))
            continue;
        // A matching job has start times that come again: it stays waiting, held for its
        // minute before anything below can run another scan.
        m_heldMinute[hJob] = late ? long(late / 60) : minute;
        m_scanCandidatesValid = false;
        startedAny = true;
        const bool started = StartDueJob(hJob, late);
        // A job that starts only once has left the list.
        if (i > 0 && (i > m_pTimeGlobal->GetSize() || m_pTimeGlobal->GetAt(i - 1) != hJob))
            --i;
        if (!started)
            return; // the rest wait for the next tick
    }
    m_scanCandidatesValid = false;
}

void CMainFrame::FindScanCandidates(const std::vector<WORD>& waiting) {
    for (const HGLOBAL hJob : m_scanCandidates)
        m_isScanCandidate[hJob] = false;
    m_scanCandidates.clear();
    const int count = int(waiting.size());
    std::vector<void*> records(count);
    std::vector<DWORD> sizes(count);
    GlobalLockBlocks(waiting.data(), count, records.data(), sizes.data());
    for (int i = 0; i < count; ++i)
        if (records[i] && sizes[i] >= JOBRECORD_SIZE &&
            scheduler::SlotsMatch(*static_cast<const JOBRECORD*>(records[i]), m_scanTime)) {
            m_scanCandidates.push_back(waiting[i]);
            m_isScanCandidate[waiting[i]] = true;
        }
    GlobalUnlockBlocks(waiting.data(), count, records.data());
    m_scanCandidatesValid = true;
}

namespace {

// The board of "/P", else the one beside this program: a bare name would be looked up in PATH,
// where another program of that name may stand first.
std::string BoardProgramPath() {
    if (g_szBoardDir[0])
        return std::string(g_szBoardDir) + "\\" + kBoardProgram;
    char self[1024] = {};
    const int16_t n = GetModuleFileName(0, self, sizeof self);
    const std::string_view path(self, n > 0 ? size_t(n) : 0);
    const size_t slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return kBoardProgram;
    return scheduler::QuotedWord(std::string(path.substr(0, slash + 1)) + kBoardProgram);
}

} // namespace

BOOL CMainFrame::StartMessageJob(HGLOBAL hJob) {
    if (g_bDebug == 1) {
        char text[64];
        std::snprintf(text, sizeof text, "[DEBUG] hOption %04x", unsigned(hJob));
        m_pMsgGlobal->Add(hJob);
        ::MessageBox(m_hWnd, text, SJ("情報"), MB_OK | MB_ICONINFORMATION);
        return TRUE;
    }
    // A late board is told the minute it stands for, after the record.
    char late[16] = "";
    if (m_lateMinute) {
        std::tm local{};
        localtime_r(&m_lateMinute, &local);
        std::strftime(late, sizeof late, " %H:%M", &local);
    }
    char argument[32];
    std::snprintf(argument, sizeof argument, " %x%s", unsigned(hJob), late);
    int32_t process = 0;
    const UINT result = WinExecProcess((BoardProgramPath() + argument).c_str(), SW_SHOW, &process);
    if (result < 32) {
        ShowStartFailure(m_hWnd, kBoardProgram, result);
        return FALSE;
    }
    // Boards start in parallel and announce in any order; the placeholder keeps the job's
    // index in "Korbord HWND" until its board's window comes.
    m_pMsgGlobal->Add(hJob);
    m_pBoardGlobal->Add(0);
    NoteStartingBoard(hJob, process);
    return TRUE;
}

void CMainFrame::RemoveShownJob(int index) {
    // A job shown in debug mode has no entry in "Korbord HWND".
    if (index < m_pBoardGlobal->GetSize())
        m_pBoardGlobal->Remove(index);
    m_waitingOfShown.erase(m_pMsgGlobal->GetAt(index));
    m_pMsgGlobal->Remove(index);
}

int CMainFrame::BoardSlotFor(WORD record) {
    const int shown = record ? m_pMsgGlobal->Find(record) : -1;
    if (shown >= 0 && shown < m_pBoardGlobal->GetSize())
        return shown;
    // A board that does not name its record takes the oldest placeholder, in starting order.
    return m_pBoardGlobal->Find(0);
}

BOOL CMainFrame::StartProgramJob(HGLOBAL hJob) {
    char commandLine[sizeof(JOBRECORD::ProgramName) + 1] = {};
    {
        const korva2::RecordLock record(hJob);
        if (record)
            std::memcpy(commandLine, record->ProgramName, sizeof record->ProgramName);
    }
    const UINT result = WinExec(commandLine, SW_SHOW);
    if (result < 32) {
        ShowStartFailure(m_hWnd, commandLine, result);
        return FALSE;
    }
    return TRUE;
}

std::tm CMainFrame::CurrentTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

BOOL CMainFrame::IsTimeMatched(HGLOBAL hJob) {
    // Asked by the scan's loop only, whose jobs were all looked at before it.
    if (m_scanCandidatesValid && !m_isScanCandidate[hJob])
        return FALSE;
    const korva2::RecordLock record(hJob);
    return record && scheduler::IsTimeMatched(*record, m_scanTime);
}

void CMainFrame::SaveJob(HGLOBAL hJob) {
    const korva2::RecordLock record(hJob);
    if (!record || record->SaveFlag == 0)
        return;
    if (KORFILESAVE(kJobFileName, &*record) != 1) {
        char text[256] = {};
        GETFILEERRORSTRING(text);
        ::MessageBox(m_hWnd, text, common::kAppTitle, MB_OK);
    }
}

void CMainFrame::CloseScreenSaver() {
    POINT point{10, 10};
    const HWND hWnd = WindowFromPoint(point);
    if (hWnd && IsScreenSaverWindow(hWnd))
        ::SendMessage(hWnd, WM_CLOSE, 0, 0);
}

BOOL CMainFrame::IsScreenSaverWindow(HWND hWnd) {
    const HMODULE module = GetClassWord(hWnd, GCW_HMODULE);
    char path[256] = {};
    if (!module || GetModuleFileName(module, path, sizeof path) <= 0)
        return FALSE;
    // Drive and directory end at the last separator; the extension starts at the last dot.
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == '/' || *p == ':')
            name = p + 1;
    const char* extension = std::strrchr(name, '.');
    return extension && std::strcmp(extension, ".SCR") == 0;
}
