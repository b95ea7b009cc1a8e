// CMainFrame: jobs that missed their minute while no scan ran, the last scan's minute, history.
#include "scheduler/CMainFrame.h"

#include "common/AppTitle.h"
#include "scheduler/LateStart.h"
#include "scheduler/TimeMatch.h"
#include "store/jobextension.h"
#include "store/korva2.h"
#include "store/laststate.h"
#include "store/recordlock.h"
#include "win16/kernel.h"

using korva2::HistoryEvent;

std::time_t CMainFrame::Now() {
    std::tm local = CurrentTime();
    return mktime(&local);
}

std::optional<JOBRECORD> CMainFrame::RecordOf(HGLOBAL hJob) {
    const korva2::RecordLock record(hJob);
    if (!record)
        return std::nullopt;
    return *record;
}

void CMainFrame::NoteHistory(const std::optional<JOBRECORD>& record, HistoryEvent event) {
    // The history is for the user's eyes; a full disk must not stop a job.
    if (record)
        korva2::AppendHistory(event, *record);
}

void CMainFrame::NoteHistory(HGLOBAL hJob, HistoryEvent event) {
    NoteHistory(RecordOf(hJob), event);
}

void CMainFrame::NoteScan(std::time_t now, bool always) {
    const long minute = long(now / 60);
    if (!always && minute == m_savedMinute)
        return;
    if (korva2::WriteLastScan(now))
        m_savedMinute = minute;
}

CMainFrame::LateWindows CMainFrame::LateWindows::Read() {
    return {korva2::GetLateMessageMinutes(), korva2::GetLateProgramMinutes()};
}

std::time_t CMainFrame::LateMinuteOf(HGLOBAL hJob, std::time_t previous, std::time_t now,
                                     const LateWindows& windows) {
    const std::optional<JOBRECORD> record = RecordOf(hJob);
    return record ? LateMinuteOf(hJob, *record, previous, now, windows) : 0;
}

std::time_t CMainFrame::LateMinuteOf(HGLOBAL hJob, const JOBRECORD& record, std::time_t previous,
                                     std::time_t now, const LateWindows& windows) {
    const int window = record.JobType == JOB_MESSAGE ? windows.message : windows.program;
    const int rule = korva2::JobExtension::Read(record).lateRule;
    const std::optional<std::time_t> late =
        scheduler::LateStartMinute(previous, now, record, window, rule);
    if (!late)
        return 0;
    // A minute that fired already, before the clock went back, does not fire again.
    const auto held = m_heldMinute.find(hJob);
    if (held != m_heldMinute.end() && held->second == long(*late / 60))
        return 0;
    return *late;
}

bool CMainFrame::StartDueJob(HGLOBAL hJob, std::time_t lateMinute) {
    const HistoryEvent event = lateMinute ? HistoryEvent::StartLate : HistoryEvent::StartTime;
    const std::time_t wasLate = m_lateMinute;
    m_lateMinute = lateMinute;
    struct Restore {
        std::time_t& target;
        std::time_t value;
        ~Restore() { target = value; }
    } restore{m_lateMinute, wasLate};

    bool once = false;
    int16_t recordNo = JOB_RECORD_NEW;
    bool saved = false;
    {
        const korva2::RecordLock record(hJob);
        once = record && korva2::JobExtension::Read(*record).once;
        if (once) {
            // Its time came once: it neither waits on nor comes back at the next start.
            record->TimerFlag = 0;
            record->AutoStart = 0;
            recordNo = record->RecordNo;
            saved = record->SaveFlag != 0;
        }
    }
    if (once) {
        const int index = m_pTimeGlobal->Find(hJob);
        if (index >= 0)
            m_pTimeGlobal->Remove(index);
        ForgetWaitingJob(hJob);
        // Only the two flags: the file may hold what others changed since the job began waiting.
        if (saved && korva2::SaveStartFlags(kJobFileName, recordNo, 0, 0) == -2) {
            char text[256] = {};
            GETFILEERRORSTRING(text);
            ::MessageBox(m_hWnd, text, common::kAppTitle, MB_OK);
        }
        if (!ISEXECUTEMSG(hJob)) {
            RunProgramJob(hJob, event);
            return true;
        }
        CloseScreenSaver();
        return RunMessageJob(hJob, event);
    }
    const std::optional<JOBRECORD> record = RecordOf(hJob);
    if (ISEXECUTEMSG(hJob)) {
        CloseScreenSaver();
        if (!StartCopyOf(hJob))
            return false;
    } else if (!StartProgramJob(hJob)) {
        return true;
    }
    NoteHistory(record, event);
    return true;
}

std::vector<bool> CMainFrame::FindLateJobs(const std::vector<HGLOBAL>& jobs, std::time_t previous,
                                           std::time_t now, const LateWindows& windows) {
    const int count = int(jobs.size());
    std::vector<void*> records(count);
    std::vector<DWORD> sizes(count);
    GlobalLockBlocks(jobs.data(), count, records.data(), sizes.data());
    std::vector<bool> late(count, false);
    for (int i = 0; i < count; ++i)
        late[i] = records[i] && sizes[i] >= JOBRECORD_SIZE &&
                  LateMinuteOf(jobs[i], *static_cast<const JOBRECORD*>(records[i]), previous, now,
                               windows) != 0;
    GlobalUnlockBlocks(jobs.data(), count, records.data());
    return late;
}

void CMainFrame::StartJobsMissedSinceLastRun(const std::vector<HGLOBAL>& waiting) {
    const std::time_t now = Now();
    // The first run of all has no minute to miss.
    if (const std::optional<std::time_t> lastRun = korva2::ReadLastScan()) {
        const LateWindows windows = LateWindows::Read();
        // The jobs still waiting, seen anew after every start: a box of a start, or the
        // messages served after it, may have let a stop in.
        std::vector<bool> stillWaiting;
        const auto seeWaiting = [&] {
            stillWaiting.assign(0x10000, false);
            for (int i = 0; i < m_pTimeGlobal->GetSize(); ++i)
                stillWaiting[m_pTimeGlobal->GetAt(i)] = true;
        };
        seeWaiting();
        // Until the first start nothing can change a waiting record, so they are all read in
        // one go first; from then on each is read anew at its turn.
        const std::vector<bool> lateBefore = FindLateJobs(waiting, *lastRun, now, windows);
        bool startedAny = false;
        for (size_t i = 0; i < waiting.size(); ++i) {
            const HGLOBAL hJob = waiting[i];
            if (!startedAny && !lateBefore[i])
                continue;
            if (!stillWaiting[hJob] || IsShowingCopyOf(hJob))
                continue;
            const std::time_t late = LateMinuteOf(hJob, *lastRun, now, windows);
            if (!late)
                continue;
            m_heldMinute[hJob] = long(late / 60);
            startedAny = true;
            StartDueJob(hJob, late);
            MSG msg;
            ::PeekMessage(&msg, 0, 0, 0, PM_NOREMOVE);
            seeWaiting();
        }
    }
    m_previousScan = now;
    NoteScan(now, true);
}
