// CMainFrame: jobs with start times wait on after each start; their boards show copies.
#include "scheduler/CMainFrame.h"

#include "common/AppTitle.h"
#include "scheduler/TimeMatch.h"
#include "store/korva2.h"
#include "store/recordblock.h"
#include "store/recordlock.h"
#include "win16/kernel.h"
#include "win16/user.h"

#include <cstring>

void CMainFrame::RunWaitingJobNow(int index) {
    const HGLOBAL hJob = m_pTimeGlobal->GetAt(index);
    bool repeats = false;
    {
        const korva2::RecordLock record(hJob);
        repeats = record && scheduler::HasStartTimes(*record);
    }
    const korva2::HistoryEvent event = korva2::HistoryEvent::StartUser;
    if (repeats) {
        // Started by hand, it still waits for its next start time.
        const std::optional<JOBRECORD> record = RecordOf(hJob);
        if (ISEXECUTEMSG(hJob) ? StartCopyOf(hJob) : StartProgramJob(hJob))
            NoteHistory(record, event);
        return;
    }
    m_pTimeGlobal->Remove(index);
    ForgetWaitingJob(hJob);
    if (ISEXECUTEMSG(hJob))
        RunMessageJob(hJob, event);
    else
        RunProgramJob(hJob, event);
}

BOOL CMainFrame::StartCopyOf(HGLOBAL hJob) {
    const HGLOBAL copy = CopyJob(hJob);
    if (!copy) {
        ::MessageBox(m_hWnd, "CMainFrame::StartCopyOf GlobalAlloc ERROR", common::kAppTitle,
                     MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    // Linked before the start: a box the start shows may let another scan in.
    m_waitingOfShown[copy] = hJob;
    if (StartMessageJob(copy))
        return TRUE;
    m_waitingOfShown.erase(copy);
    GlobalFree(copy);
    return FALSE;
}

HGLOBAL CMainFrame::CopyJob(HGLOBAL hJob) {
    return korva2::DuplicateRecord(hJob);
}

bool CMainFrame::IsShowingCopyOf(HGLOBAL hJob) {
    for (const auto& [shown, waiting] : m_waitingOfShown)
        if (waiting == hJob && m_pMsgGlobal->Find(shown) >= 0)
            return true;
    return false;
}

void CMainFrame::ForgetWaitingJob(HGLOBAL hJob) {
    m_heldMinute.erase(hJob);
    ForgetSnooze(hJob);
    // Its boards show on, as copies of a job that no longer waits.
    for (auto& link : m_waitingOfShown)
        if (link.second == hJob)
            link.second = 0;
}

HGLOBAL CMainFrame::WaitingJobOf(HGLOBAL hShown) {
    const auto link = m_waitingOfShown.find(hShown);
    if (link == m_waitingOfShown.end() || !link->second)
        return 0;
    return m_pTimeGlobal->Find(link->second) >= 0 ? link->second : 0;
}

bool CMainFrame::IsCopyOfWaitingJob(HGLOBAL hShown) {
    return m_waitingOfShown.count(hShown) != 0;
}

void CMainFrame::FollowReplacedCopy(HGLOBAL hOld, HGLOBAL hNew) {
    const auto link = m_waitingOfShown.find(hOld);
    if (link == m_waitingOfShown.end())
        return;
    const HGLOBAL waiting = link->second;
    m_waitingOfShown.erase(link);
    if (ISTIMER(hNew)) {
        m_waitingOfShown[hNew] = waiting;
        return;
    }
    // The board's edit took the job off its start times: it waits no longer.
    const int index = waiting ? m_pTimeGlobal->Find(waiting) : -1;
    if (index < 0)
        return;
    m_pTimeGlobal->Remove(index);
    ForgetWaitingJob(waiting);
    GlobalFree(waiting);
}

bool CMainFrame::CopyRecordInto(HGLOBAL hSource, HGLOBAL hTarget) {
    return korva2::CopyRecord(hSource, hTarget);
}
