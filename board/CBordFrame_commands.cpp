// CBordFrame: the popup menu built at creation, the click that opens it, and its commands.
#include "board/CBordFrame.h"

#include "board/RecordLock.h"
#include "win16/codepage.h"

int CBordFrame::OnCreate(CREATESTRUCT* cs) {
    if (CFrameWnd::OnCreate(cs) == -1 || !m_menuPopup.CreatePopupMenu())
        return -1;
    // Each label carries a Latin and a kana mnemonic between the two marker bytes.
    m_menuPopup.AppendMenu(MF_STRING, ID_BORD_OPTION, SJ("設定(\x1EO\x1Fﾗ)"));
    m_menuPopup.AppendMenu(MF_SEPARATOR, 0, nullptr);
    m_menuPopup.AppendMenu(MF_STRING, ID_BORD_ABOUT,
                           SJ("Korvanの宣伝(\x1E"
                              "A\x1Fﾁ)..."));
    m_menuPopup.AppendMenu(MF_STRING, ID_BORD_HELP, SJ("Korvanのヘルプ(\x1EH\x1Fｸ)"));
    m_menuPopup.AppendMenu(MF_SEPARATOR, 0, nullptr);
    m_menuPopup.AppendMenu(MF_STRING, ID_BORD_EXIT,
                           SJ("終了(\x1E"
                              "C\x1Fｿ)"));
    return 0;
}

void CBordFrame::OnLButtonDown(UINT, POINT point) {
    ClientToScreen(&point);
    ::TrackPopupMenu(m_menuPopup, TPM_RIGHTBUTTON, point.x, point.y, 0, m_hWnd, nullptr);
    Default();
}

void CBordFrame::OnSysCommand(UINT id, LPARAM) {
    if ((id & 0xFFF0) == SC_CLOSE)
        CloseBoard();
    else
        Default();
}

// However the window is asked to close, the scheduler must hear of the end.
void CBordFrame::OnClose() {
    CloseBoard();
}

BOOL CBordFrame::OnCommand(WPARAM wParam, LPARAM lParam) {
    switch (wParam) {
    case ID_BORD_EXIT:
        CloseBoard();
        return TRUE;
    case ID_BORD_OPTION:
    case ID_BORD_ABOUT:
    case ID_BORD_HELP:
        qCWarning(lcBoard) << "stub: board command" << wParam << "is not built yet";
        return FALSE;
    default:
        return CFrameWnd::OnCommand(wParam, lParam);
    }
}

// The edited record replaces the shown one; passes and time-signal state stay.
void CBordFrame::ReplaceOption(HGLOBAL hNewOption) {
    NotifyMain(WM_BORD_REPLACED, 0, MAKELPARAM(m_hOption, hNewOption));
    GlobalFree(m_hOption);
    m_hOption = hNewOption;
    Invalidate(TRUE);
    RebuildDisplay();
    StartTimer(m_hOption);
}
