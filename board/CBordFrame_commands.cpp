// CBordFrame: the popup menu built at creation, the click that opens it, and its commands.
#include "board/CBordFrame.h"

#include "board/RecordLock.h"
#include "win16/codepage.h"

int CBordFrame::OnCreate() {
    m_hMenuPopup = CreatePopupMenu();
    if (!m_hMenuPopup)
        return -1;
    // Each label carries a Latin and a kana mnemonic between the two marker bytes.
    AppendMenu(m_hMenuPopup, MF_STRING, ID_BORD_OPTION, SJ("設定(\x1EO\x1Fﾗ)"));
    AppendMenu(m_hMenuPopup, MF_SEPARATOR, 0, nullptr);
    AppendMenu(m_hMenuPopup, MF_STRING, ID_BORD_ABOUT,
               SJ("Korvanの宣伝(\x1E"
                  "A\x1Fﾁ)..."));
    AppendMenu(m_hMenuPopup, MF_STRING, ID_BORD_HELP, SJ("Korvanのヘルプ(\x1EH\x1Fｸ)"));
    AppendMenu(m_hMenuPopup, MF_SEPARATOR, 0, nullptr);
    AppendMenu(m_hMenuPopup, MF_STRING, ID_BORD_EXIT,
               SJ("終了(\x1E"
                  "C\x1Fｿ)"));
    return 0;
}

void CBordFrame::OnLButtonDown(POINT point) {
    ClientToScreen(m_hWnd, &point);
    TrackPopupMenu(m_hMenuPopup, TPM_RIGHTBUTTON, point.x, point.y, 0, m_hWnd, nullptr);
}

BOOL CBordFrame::OnSysCommand(UINT id) {
    if ((id & 0xFFF0) != SC_CLOSE)
        return FALSE;
    CloseBoard();
    return TRUE;
}

BOOL CBordFrame::OnCommand(UINT id) {
    switch (id) {
    case ID_BORD_EXIT:
        CloseBoard();
        return TRUE;
    case ID_BORD_OPTION:
    case ID_BORD_ABOUT:
    case ID_BORD_HELP:
        qCWarning(lcBoard) << "stub: board command" << id << "is not built yet";
        return TRUE;
    default:
        return FALSE;
    }
}

// The edited record replaces the shown one; passes and time-signal state stay.
void CBordFrame::ReplaceOption(HGLOBAL hNewOption) {
    NotifyMain(WM_BORD_REPLACED, 0, MAKELPARAM(m_hOption, hNewOption));
    GlobalFree(m_hOption);
    m_hOption = hNewOption;
    InvalidateRect(m_hWnd, nullptr, TRUE);
    RebuildDisplay();
    StartTimer(m_hOption);
}
