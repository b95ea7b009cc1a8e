// CMainFrame: the private messages of the boards and the job book, with their results.
#include "scheduler/CMainFrame.h"

#include "afx/CDialog.h"
#include "common/AppTitle.h"
#include "store/korva2.h"
#include "store/recordlock.h"
#include "win16/kernel.h"
#include "win16/menu.h"

#include <cstring>

namespace {

// Every search compares 16-bit values and takes the first equal entry from index 0 on.
WORD Word(uintptr_t value) {
    return WORD(value & 0xFFFF);
}

// The entry at index, 0 when the list is shorter (no report: a missing board is normal).
WORD EntryOrZero(CGlobal* list, int index) {
    return index >= 0 && index < list->GetSize() ? list->GetAt(index) : 0;
}

} // namespace

BOOL CMainFrame::OnPrivateMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    switch (message) {
    case WM_KOR_BOARDEND: {
        // The pair goes by the job's index, or by the board's when the job is not listed.
        const int shown = m_pMsgGlobal->Find(wParam);
        const WORD board = Word(lParam);
        const int index = shown >= 0 ? shown : board ? m_pBoardGlobal->Find(board) : -1;
        if (index >= 0 && index < m_pMsgGlobal->GetSize())
            RemoveShownJob(index);
        else if (index >= 0)
            m_pBoardGlobal->Remove(index);
        if (shown >= 0 && m_pJobBook && m_pJobBook->m_hWnd)
            ::SendMessage(m_pJobBook->m_hWnd, message, wParam, lParam);
        *pResult = 1;
        return TRUE;
    }
    case WM_KOR_REPLACED: {
        const WORD oldJob = LOWORD(lParam);
        const WORD newJob = HIWORD(lParam);
        if (m_pMsgGlobal->Find(oldJob) >= 0) {
            if (m_pJobBook && m_pJobBook->m_hWnd)
                ::SendMessage(m_pJobBook->m_hWnd, message, 0, lParam);
            // The job book's loop may have moved the entry: look for it again.
            const int index = m_pMsgGlobal->Find(oldJob);
            if (index >= 0) {
                m_pMsgGlobal->Modify(index, newJob);
                FollowReplacedCopy(oldJob, newJob);
            }
        }
        *pResult = 1;
        return TRUE;
    }
    case WM_KOR_BOARDSTART: {
        // A board whose job was stopped while it was starting is closed, not listed: it
        // would otherwise take another starting board's place.
        if (Word(lParam) && m_pMsgGlobal->Find(Word(lParam)) < 0) {
            ::PostMessage(wParam, WM_KOR_STOPBOARD, 0, 0);
            *pResult = 1;
            return TRUE;
        }
        const int slot = BoardSlotFor(Word(lParam));
        if (slot >= 0)
            m_pBoardGlobal->Modify(slot, wParam);
        else
            m_pBoardGlobal->Add(wParam);
        WatchBoards();
        *pResult = 1;
        return TRUE;
    }
    case WM_KOR_MSGAT:
        *pResult = EntryOrZero(m_pMsgGlobal, wParam);
        return TRUE;
    case WM_KOR_TIMEAT:
        *pResult = EntryOrZero(m_pTimeGlobal, wParam);
        return TRUE;
    case WM_KOR_RUNNOW: {
        const int index = m_pTimeGlobal->Find(wParam);
        if (index >= 0)
            RunWaitingJobNow(index);
        *pResult = 0;
        return TRUE;
    }
    case WM_KOR_STOPJOB: {
        const int shown = m_pMsgGlobal->Find(wParam);
        if (shown >= 0) {
            // A job shown in debug mode has no board to close.
            const HWND board = EntryOrZero(m_pBoardGlobal, shown);
            NoteHistory(HGLOBAL(wParam), korva2::HistoryEvent::EndUser);
            if (board)
                ::SendMessage(board, WM_KOR_STOPBOARD, 0, 0);
            // The board's close may have let other notices in: look for the job again.
            const int index = m_pMsgGlobal->Find(wParam);
            if (index >= 0)
                RemoveShownJob(index);
            *pResult = 0;
            return TRUE;
        }
        const int waiting = m_pTimeGlobal->Find(wParam);
        if (waiting >= 0) {
            GlobalFree(wParam);
            m_pTimeGlobal->Remove(waiting);
            ForgetWaitingJob(wParam);
            *pResult = 0;
            return TRUE;
        }
        *pResult = 1;
        return TRUE;
    }
    case WM_KOR_HANDOVER: {
        const int index = m_pMsgGlobal->Find(wParam);
        if (index >= 0) {
            const HGLOBAL waiting = WaitingJobOf(wParam);
            // The board leaves without an end notice, so its window goes with its job.
            RemoveShownJob(index);
            // The sender keeps its block. A copy of a job that still waits gives that job its
            // new version, held as it was; otherwise the waiting list gets a copy of our own.
            if (waiting && CopyRecordInto(wParam, waiting)) {
                *pResult = 1;
                return TRUE;
            }
            if (const HGLOBAL copy = CopyJob(wParam))
                AddTimerJob(copy);
            else
                ::MessageBox(m_hWnd, "CMainFrame::OnHandOver GlobalAlloc ERROR", common::kAppTitle,
                             MB_OK | MB_ICONEXCLAMATION);
        }
        *pResult = 1;
        return TRUE;
    }
    case WM_KOR_SNOOZE:
        *pResult = SnoozeJob(HGLOBAL(wParam), lParam) ? 1 : 0;
        return TRUE;
    case WM_KOR_SNOOZEDUE:
        *pResult = LRESULT(SnoozeDueOf(HGLOBAL(wParam)) / 60);
        return TRUE;
    case WM_KOR_EDITED: {
        const int index = m_pMsgGlobal->Find(wParam);
        if (index < 0) {
            *pResult = 1;
            return TRUE;
        }
        if (const HWND board = EntryOrZero(m_pBoardGlobal, index))
            ::SendMessage(board, WM_KOR_EDITED, wParam, 0);
        *pResult = 0;
        return TRUE;
    }
    default:
        return FALSE;
    }
}
