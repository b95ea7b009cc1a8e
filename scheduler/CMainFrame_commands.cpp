// CMainFrame: the commands of the bar's buttons and the system menu.
#include "scheduler/CMainFrame.h"

#include "afx/CMenu.h"
#include "afx/CWinApp.h"
#include "common/AppTitle.h"
#include "common/CAboutDlg.h"
#include "ctl3d_client.h"
#include "optioneditor.h"
#include "scheduler/CEnvDlg.h"
#include "scheduler/CExtSettingsDlg.h"
#include "scheduler/Globals.h"
#include "store/korva2.h"
#include "win16/codepage.h"
#include "win16/dialogs.h"
#include "win16/menu.h"

// The high word of lParam holds the notification code, so the launcher's other notifications pass
// on to CFrameWnd.
BOOL CMainFrame::OnCommand(WPARAM wParam, LPARAM lParam) {
    // Buttons say BN_CLICKED; a command sent without a control says 0, the same value.
    if (HIWORD(lParam) == BN_CLICKED && RunCommand(wParam))
        return TRUE;
    return CFrameWnd::OnCommand(wParam, lParam);
}

BOOL CMainFrame::RunCommand(UINT id) {
    switch (id) {
    case kCmdJob:
        OnJob();
        return TRUE;
    case kCmdJobBook:
        OpenJobBook();
        return TRUE;
    case kCmdEnvironment:
        OnEnvironment();
        return TRUE;
    case kCmdHelp:
        OnHelp();
        return TRUE;
    case kCmdExit:
        OnExit();
        return TRUE;
    case kCmdAbout:
        OnAbout();
        return TRUE;
    case kCmdExtSettings: {
        // Its settings are read where they are used; the tray icon is the one thing shown
        // from them, so it is put as they now say.
        CExtSettingsDlg dialog;
        if (dialog.DoModal() == IDOK)
            ApplyTraySetting();
        return TRUE;
    }
    case kCmdToggle3D:
        Toggle3D();
        return TRUE;
    case kCmdToggleButtons:
        ToggleButtons();
        return TRUE;
    case kCmdTrayBar:
        if (!HasTrayIcon())
            return FALSE;
        ToggleBarFromTray();
        return TRUE;
    case kCmdGo:
        if (!m_pLauncher)
            return FALSE;
        OnGo();
        return TRUE;
    case kCmdIn:
        if (!m_pLauncher)
            return FALSE;
        OnIn();
        return TRUE;
    default:
        return FALSE;
    }
}

void CMainFrame::OnSysCommand(UINT nID, LPARAM) {
    SysCommand(nID);
}

void CMainFrame::SysCommand(UINT nID) {
    // Restoring the icon makes a new job instead: the bar comes back only by item 111 or the
    // environment dialog.
    if (nID == kCmdJob || (nID & 0xFFF0) == SC_RESTORE) {
        if (CMenu* menu = GetSystemMenu(FALSE))
            menu->EnableMenuItem(SC_RESTORE, MF_BYCOMMAND | MF_ENABLED);
        DrawMenuBar();
        OnJob();
        return;
    }
    // With the tray icon the bar hides to it instead of becoming an icon.
    if ((nID & 0xFFF0) == SC_MINIMIZE && HasTrayIcon()) {
        SetBarShown(false);
        return;
    }
    switch (nID) {
    case kCmdToggle3D:
    case kCmdToggleButtons:
    case kCmdJobBook:
    case kCmdHelp:
    case kCmdEnvironment:
    case kCmdExit:
    case kCmdAbout:
    case kCmdExtSettings:
        if (RunCommand(nID))
            return;
        break;
    default:
        break;
    }
    Default();
}

void CMainFrame::OnJob() {
    const HGLOBAL hJob = _SHOWOPTIONDIALOG(m_hWnd, 0, g_hCtl3d);
    if (!hJob)
        return;
    // Saving comes first because DispatchJob may free the record: a program job's block is gone
    // when it returns.
    SaveJob(hJob);
    DispatchJob(hJob);
}

void CMainFrame::OnEnvironment() {
    const int16_t wasIconic = GETPROFILEICONIC();
    const int16_t was3D = GETPROFILE3D();
    CEnvDlg dialog;
    if (dialog.DoModal() != IDOK)
        return;
    const int16_t iconic = GETPROFILEICONIC();
    if (iconic != wasIconic) {
        ShowBarForm(iconic != 0);
        if (CMenu* menu = GetSystemMenu(FALSE))
            menu->CheckMenuItem(kCmdToggleButtons,
                                MF_BYCOMMAND | (iconic != 1 ? MF_CHECKED : MF_UNCHECKED));
        DrawMenuBar();
    }
    // Entries registered since the start reach the profile before their list goes.
    if (m_pLauncher)
        SaveLauncherList();
    DestroyButtons();
    if (!CreateButtons()) {
        // The scheduler does not go on without its buttons.
        ::MessageBox(m_hWnd, SJ("ﾎﾞﾀﾝﾀﾞｲｱﾛｸﾞの作成に失敗しました。"), SJ("エラー"),
                     MB_OK | MB_ICONINFORMATION);
        DestroyWindow();
        return;
    }
    if (GETPROFILERANCHA() == 1)
        LoadLauncherList();
    const int16_t threeD = GETPROFILE3D();
    if (threeD != was3D) {
        if (threeD == 0)
            Disable3D();
        else
            Enable3D();
    }
}

void CMainFrame::OnHelp() {
    ::WinHelp(m_hWnd, kHelpFileName, HELP_INDEX, 0);
}

void CMainFrame::OnExit() {
    // Every board closes without an end notice, also one still starting, then the scheduler
    // goes.
    EndBoards(true);
    DestroyWindow();
}

void CMainFrame::OnAbout() {
    CAboutDlg dialog;
    dialog.DoModal();
}

void CMainFrame::Toggle3D() {
    if (GETPROFILE3D() == 1)
        Disable3D();
    else
        Enable3D();
}

void CMainFrame::Enable3D() {
    CMenu* menu = GetSystemMenu(FALSE);
    if (!g_hCtl3d) {
        g_hCtl3d = platform::LoadCtl3d(AfxGetInstanceHandle(), common::kAppTitle, m_hWnd);
        if (!g_hCtl3d) {
            // The environment dialog may have written 1 already; without the library the
            // next start would fail on it.
            SETPROFILE3D(0);
            if (menu)
                menu->CheckMenuItem(kCmdToggle3D, MF_BYCOMMAND | MF_UNCHECKED);
            DrawMenuBar();
            return;
        }
    }
    if (menu)
        menu->CheckMenuItem(kCmdToggle3D, MF_BYCOMMAND | MF_CHECKED);
    DrawMenuBar();
    SETPROFILE3D(1);
}

void CMainFrame::Disable3D() {
    if (g_hCtl3d) {
        platform::FreeCtl3d(g_hCtl3d, AfxGetInstanceHandle());
        // Clearing the handle makes a later Enable3D load the library again and keeps OnJob from
        // passing on a freed one.
        g_hCtl3d = 0;
    }
    if (CMenu* menu = GetSystemMenu(FALSE))
        menu->CheckMenuItem(kCmdToggle3D, MF_BYCOMMAND | MF_UNCHECKED);
    DrawMenuBar();
    SETPROFILE3D(0);
}

void CMainFrame::ToggleButtons() {
    SetBarShown(GETPROFILEICONIC() == 1);
}
