// CMainFrame: boards whose process ended without their end notice (killed, crashed).
#include "scheduler/CMainFrame.h"

#include "afx/CDialog.h"
#include "store/korva2.h"
#include "win16/kernel.h"

void CMainFrame::WatchBoards() {
    if (!m_bWatchingBoards)
        m_bWatchingBoards = ::SetTimer(m_hWnd, kBoardWatchTimer, kBoardWatchInterval, nullptr) != 0;
}

void CMainFrame::ReapDeadBoards() {
    // Entry i of "Korbord HWND" shows entry i of "Msg Global". The lists are read anew at every
    // step: the job book's notice below may run a loop that changes them.
    int i = 0;
    while (i < m_pBoardGlobal->GetSize()) {
        const HWND board = m_pBoardGlobal->GetAt(i);
        // A placeholder is a board still starting, not a dead one.
        if (!board || ::IsWindow(board)) {
            ++i;
            continue;
        }
        const HGLOBAL hJob = i < m_pMsgGlobal->GetSize() ? m_pMsgGlobal->GetAt(i) : 0;
        const bool copy = hJob && IsCopyOfWaitingJob(hJob);
        if (hJob)
            RemoveShownJob(i);
        else
            m_pBoardGlobal->Remove(i);
        if (!hJob)
            continue;
        // As if the board had sent its end notice; its record is ours now, since nobody else
        // will free it.
        if (m_pJobBook && m_pJobBook->m_hWnd)
            ::SendMessage(m_pJobBook->m_hWnd, WM_KOR_BOARDEND, hJob, MAKELPARAM(board, 0));
        if (GlobalSize(hJob) == 0)
            continue;
        // A copy's job is waiting already (or was dropped).
        if (ISTIMER(hJob) && !copy) {
            // Back to waiting, as a hand-over would do, but not again in the minute it was
            // reaped: a board that keeps crashing must not be restarted every few seconds.
            m_heldMinute[hJob] = MinuteOf(CurrentTime());
            AddTimerJob(hJob);
        } else {
            GlobalFree(hJob);
        }
    }
    if (m_pBoardGlobal->GetSize() == 0 && m_bWatchingBoards) {
        ::KillTimer(m_hWnd, kBoardWatchTimer);
        m_bWatchingBoards = false;
    }
}

bool CMainFrame::IsHeldThisMinute(HGLOBAL hJob, long minute) {
    const auto held = m_heldMinute.find(hJob);
    if (held == m_heldMinute.end())
        return false;
    // Kept after its minute: a clock set back into it does not start the job again.
    return held->second == minute;
}

long CMainFrame::MinuteOf(std::tm time) {
    return long(mktime(&time) / 60);
}
