// CMainFrame: the window's life — creation in its fixed order, size changes, destruction.
#include "scheduler/CMainFrame.h"

#include "common/AppTitle.h"
#include "scheduler/AddedJob.h"
#include "scheduler/CSplashDlg.h"
#include "scheduler/SecondStart.h"
#include "store/korva2.h"
#include "win16/codepage.h"
#include "win16/kernel.h"
#include "win16/menu.h"

CMainFrame::CMainFrame()
    : m_pMsgGlobal(new CGlobal("Msg Global")), m_pTimeGlobal(new CGlobal("Time Global")),
      m_pBoardGlobal(new CGlobal("Korbord HWND")) {}

CMainFrame::~CMainFrame() {
    // The lists' blocks go; the records and windows they name are not ours to end here.
    delete m_pMsgGlobal;
    delete m_pTimeGlobal;
    delete m_pBoardGlobal;
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
    if (!CFrameWnd::PreCreateWindow(cs))
        return FALSE;
    cs.lpszClass = kMainClassName;
    return TRUE;
}

LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (OnPrivateMessage(message, wParam, lParam, &result))
        return result;
    if (message == WM_KOR_ADDEDJOB)
        return scheduler::TakeAddedJob(this, wParam);
    if (message == kTrayClickMessage) {
        ToggleBarFromTray();
        return 0;
    }
    if (message == WM_KOR_SHOWBAR)
        return scheduler::ShowRunningBar(this);
    return CFrameWnd::WindowProc(message, wParam, lParam);
}

int CMainFrame::OnCreate(CREATESTRUCT* pCreate) {
    // 1. The framework's own creation.
    if (CFrameWnd::OnCreate(pCreate) == -1)
        return -1;
    // 2. The start-up window stays up for the whole creation.
    CSplashDlg splash;
    splash.Create();
    // 3. The system menu with the bar's items.
    BuildSystemMenu();
    // 4. Automatic start: boards and programs appear while only the start-up window shows.
    StartAutomaticJobsBesideLeftBoards();
    // 5. The buttons; the scheduler does not go on without them.
    if (!CreateButtons()) {
        ::MessageBox(m_hWnd, SJ("ﾎﾞﾀﾝﾀﾞｲｱﾛｸﾞの作成に失敗しました。"), SJ("エラー"),
                     MB_OK | MB_ICONINFORMATION);
        splash.DestroyWindow();
        return -1;
    }
    // 6. The launcher's list.
    if (GETPROFILERANCHA() == 1)
        LoadLauncherList();
    // 7. The start-up window goes.
    splash.DestroyWindow();
    return 0;
}

void CMainFrame::OnDestroy() {
    // However the scheduler ends, no board that is still starting is left without it; the
    // boards that have announced go on alone unless EXIT stopped them.
    EndBoards(false);
    RemoveTrayIcon(false);
    CFrameWnd::OnDestroy();
    if (GETPROFILERANCHA() == 1)
        SaveLauncherList();
    DestroyButtons();
    ReleaseWaitingJobs();
    // The next start counts its missed minutes from here.
    NoteScan(Now(), true);
}

void CMainFrame::OnSize(UINT nType, int cx, int cy) {
    CFrameWnd::OnSize(nType, cx, cy);
    // Minimizing the bar makes the icon the form of the next start.
    if (nType == SIZE_MINIMIZED) {
        SETPROFILEICONIC(1);
        CheckMenuItem(::GetSystemMenu(m_hWnd, FALSE), kCmdToggleButtons,
                      MF_BYCOMMAND | MF_UNCHECKED);
        ::DrawMenuBar(m_hWnd);
    }
}

void CMainFrame::ReleaseWaitingJobs() {
    // Waiting records are the scheduler's; shown ones belong to their boards and stay.
    for (int i = 0; i < m_pTimeGlobal->GetSize(); ++i)
        if (const HGLOBAL hJob = m_pTimeGlobal->GetAt(i))
            GlobalFree(hJob);
    m_pTimeGlobal->RemoveAll();
    if (m_nTimerID != -1)
        ::KillTimer(m_hWnd, kScanTimer);
}
