// CBordFrame: the time signal — on the hour and half hour one pass shows the time instead.
#include "board/CBordFrame.h"

#include "board/RecordLock.h"
#include "win16/codepage.h"

#include <cstdio>
#include <ctime>

// Puts a picture of the time in place of the message when a check falls in minute 0 or 30, and
// returns TRUE only then. m_nTimeSignal goes from 0 to 1 while the time shows, to 2 when the
// message returns, and back to 0 at the following check. That resting check keeps the time from
// showing twice running.
BOOL CBordFrame::CheckTimeSignal() {
    {
        board::RecordLock record(m_hOption);
        if (!record || record->TimeSignal == 0)
            return FALSE;
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    switch (m_nTimeSignal) {
    case 0:
        if (local.tm_min != 0 && local.tm_min != 30)
            return FALSE;
        CreateTimeSignalBitmap(local.tm_hour, local.tm_min);
        m_pSavedBitmap = m_pBitmap;
        m_pBitmap = m_pTimeBitmap;
        m_nTimeSignal = 1;
        return TRUE;
    case 1:
        EndTimeSignal();
        return FALSE;
    default:
        m_nTimeSignal = 0;
        return FALSE;
    }
}

void CBordFrame::EndTimeSignal() {
    m_pBitmap = m_pSavedBitmap;
    m_cxText = m_sizeSavedText.cx;
    m_cyText = m_sizeSavedText.cy;
    delete m_pTimeBitmap;
    m_pSavedBitmap = nullptr;
    m_pTimeBitmap = nullptr;
    m_nTimeSignal = 2;
}

void CBordFrame::CreateTimeSignalBitmap(int hour, int minute) {
    board::RecordLock record(m_hOption);
    if (!record)
        return;
    // RenderText overwrites both sizes, so the message's are kept first for EndTimeSignal to put
    // back.
    m_sizeSavedText = {m_cxText, m_cyText};
    char text[32];
    std::snprintf(text, sizeof(text), SJ("%02d時%02d分です "), hour, minute);
    m_pTimeBitmap = RenderText(*record, text);
}
