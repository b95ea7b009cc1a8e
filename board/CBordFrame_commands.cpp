// CBordFrame: the popup menu built at creation, the click that opens it, and its commands.
#include "board/CBordFrame.h"

#include "board/CBordApp.h"
#include "board/EditorModule.h"
#include "board/RecordLock.h"
#include "common/CAboutDlg.h"
#include "editor/optioneditor.h"
#include "store/korva2.h"
#include "win16/codepage.h"
#include "win16/dialogs.h"

#include <cstring>

int CBordFrame::OnCreate(CREATESTRUCT* cs) {
    if (CFrameWnd::OnCreate(cs) == -1 || !m_menuPopup.CreatePopupMenu())
        return -1;
    // Each label carries a Latin and a kana mnemonic between the two marker bytes.
    m_menuPopup.AppendMenu(MF_STRING, ID_BORD_OPTION, SJ("設定(\x1EO\x1Fﾗ)"));
    m_hSnoozeMenu = ::CreatePopupMenu();
    if (m_hSnoozeMenu) {
        BuildSnoozeMenu(m_hSnoozeMenu);
        m_menuPopup.AppendMenu(MF_STRING | MF_POPUP, UINT(m_hSnoozeMenu), SJ("あとで(\x1EL\x1Fｱ)"));
    }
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
    OpenMenuAt(point);
    Default();
}

// The right button is where users look for a window's menu first.
void CBordFrame::OnRButtonDown(UINT, POINT point) {
    OpenMenuAt(point);
    Default();
}

void CBordFrame::OpenMenuAt(POINT point) {
    if (m_hSnoozeMenu)
        BuildSnoozeMenu(m_hSnoozeMenu);
    ClientToScreen(&point);
    ::TrackPopupMenu(m_menuPopup, TPM_RIGHTBUTTON, point.x, point.y, 0, m_hWnd, nullptr);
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
        OnOption();
        return TRUE;
    case ID_BORD_LATER:
        Snooze(SnoozeMinutes());
        return TRUE;
    case ID_BORD_ABOUT: {
        CAboutDlg about; // the board's own template 100, the scheduler's texts
        about.DoModal();
        return TRUE;
    }
    case ID_BORD_HELP:
        ::WinHelp(m_hWnd, kHelpFileName, HELP_INDEX, 0);
        return TRUE;
    default:
        if (OnSnoozeCommand(UINT(wParam)))
            return TRUE;
        return CFrameWnd::OnCommand(wParam, lParam);
    }
}

// The editor works on a copy: a cancel leaves the shown record as it was.
void CBordFrame::OnOption() {
    // Ticks and the scheduler's requests go on while the editor is open; a board that ended
    // meanwhile is gone with its frame, and the edited record has no one to take it.
    const HWND self = m_hWnd;
    std::string error;
    const std::optional<editor::EditedCopy> opened = board::EditOnCopy(
        self, m_hOption, g_hCtl3d, [self] { return IsWindow(self) != 0; }, &error);
    if (!opened) {
        qCWarning(lcBoard) << "the option editor cannot be loaded:" << error.c_str();
        ::MessageBox(m_hWnd, ("CBordFrame::OnOption " + error).c_str(), kBordTitle,
                     MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const editor::EditedCopy edit = *opened;
    if (edit.outcome == editor::CopyEdit::NoCopy) {
        ::MessageBox(m_hWnd, "CBordFrame::OnOption GlobalAlloc ERROR", kBordTitle,
                     MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (edit.outcome != editor::CopyEdit::Edited)
        return;
    const HGLOBAL edited = edit.block;
    SaveOption(edited);
    if (ISTIMER(edited)) {
        // The scheduler keeps a copy of its own in its waiting list.
        NotifyMain(WM_KOR_REPLACED, 0, MAKELPARAM(m_hOption, edited));
        NotifyMain(WM_KOR_HANDOVER, edited, 0);
        GlobalFree(edited);
        m_bHandedOver = TRUE;
        CloseBoard();
    } else if (ISEXECUTEMSG(edited)) {
        ReplaceOption(edited);
    } else {
        // A program job now: the board goes on with the message it shows. Where the program
        // job took the shown job's place in the file, the message has no place there any more:
        // its later saves (its size, another edit) make a job of their own. Its save flag stays
        // as the user set it.
        int16_t savedAt = JOB_RECORD_NEW;
        if (board::RecordLock saved{edited}; saved && saved->SaveFlag)
            savedAt = saved->RecordNo;
        GlobalFree(edited);
        if (board::RecordLock shown{m_hOption};
            shown && savedAt != JOB_RECORD_NEW && shown->RecordNo == savedAt)
            shown->RecordNo = JOB_RECORD_NEW;
    }
}

// The edited record replaces the shown one; passes and time-signal state stay.
void CBordFrame::ReplaceOption(HGLOBAL hNewOption) {
    NotifyMain(WM_KOR_REPLACED, 0, MAKELPARAM(m_hOption, hNewOption));
    GlobalFree(m_hOption);
    m_hOption = hNewOption;
    Invalidate(TRUE);
    RebuildDisplay();
    StartTimer(m_hOption);
}
