// CMainFrame: the window's life — creation in its fixed order, size changes, destruction.
#include "scheduler/CMainFrame.h"

#include "scheduler/AppTitle.h"
#include "scheduler/CSplashDlg.h"
#include "store/korva2.h"
#include "win16/codepage.h"
#include "win16/kernel.h"
#include "win16/menu.h"

#include <map>

namespace {

// Windows of this class and their objects; the object being created binds at its first message.
std::map<HWND, CMainFrame*> g_frames;
CMainFrame* g_creating = nullptr;

constexpr int kButtonCount = 5;
constexpr int kButtonSize = 32; // the buttons' pictures are 32 x 32

} // namespace

LRESULT CALLBACK MainFrameProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto it = g_frames.find(hWnd);
    if (it == g_frames.end()) {
        if (!g_creating)
            return DefWindowProc(hWnd, message, wParam, lParam);
        it = g_frames.emplace(hWnd, g_creating).first;
        g_creating->m_hWnd = hWnd;
        g_creating = nullptr;
    }
    CMainFrame* frame = it->second;
    const LRESULT result = frame->WindowProc(message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        g_frames.erase(hWnd);
        frame->m_hWnd = 0;
        delete frame; // the window owned its object
    }
    return result;
}

CMainFrame::CMainFrame()
    : m_pMsgGlobal(new CGlobal("Msg Global")), m_pTimeGlobal(new CGlobal("Time Global")),
      m_pBoardGlobal(new CGlobal("Korbord HWND")) {}

CMainFrame::~CMainFrame() {
    // The lists' blocks go; the records and windows they name are not ours to end here.
    delete m_pMsgGlobal;
    delete m_pTimeGlobal;
    delete m_pBoardGlobal;
}

BOOL CMainFrame::Create(LPCSTR title, DWORD style) {
    g_creating = this;
    const HWND hWnd = CreateWindow(kMainClassName, title, style, CW_USEDEFAULT, CW_USEDEFAULT,
                                   CW_USEDEFAULT, CW_USEDEFAULT, 0, 0, 0, nullptr);
    g_creating = nullptr;
    return hWnd != 0;
}

LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (OnPrivateMessage(message, wParam, lParam, &result))
        return result;
    switch (message) {
    case WM_CREATE:
        return OnCreate(reinterpret_cast<CREATESTRUCT*>(lParam));
    case WM_DESTROY:
        OnDestroy();
        return 0;
    case WM_SIZE:
        OnSize(wParam, int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam)));
        return 0;
    case WM_TIMER:
        OnTimer(wParam);
        return 0;
    default:
        return DefWindowProc(m_hWnd, message, wParam, lParam);
    }
}

int CMainFrame::OnCreate(CREATESTRUCT*) {
    // 1. The frame itself exists once this message arrives.
    // 2. The start-up window stays up for the whole creation.
    CSplashDlg splash;
    splash.Create();
    // 3. System menu items come with the bar's commands.
    // 4. Automatic start: boards and programs appear while only the start-up window shows.
    StartAutomaticJobs();
    // 5. The buttons; the scheduler does not go on without them.
    if (!CreateButtons()) {
        MessageBox(m_hWnd, SJ("ﾎﾞﾀﾝﾀﾞｲｱﾛｸﾞの作成に失敗しました。"), SJ("エラー"),
                   MB_OK | MB_ICONINFORMATION);
        splash.DestroyWindow();
        return -1;
    }
    // 6. The launcher's list comes with the launcher.
    // 7. The start-up window goes.
    splash.DestroyWindow();
    return 0;
}

void CMainFrame::OnDestroy() {
    DestroyButtons();
    ReleaseWaitingJobs();
    PostQuitMessage(0);
}

void CMainFrame::OnSize(UINT nType, int, int) {
    // Minimizing the bar makes the icon the form of the next start.
    if (nType == SIZE_MINIMIZED) {
        SETPROFILEICONIC(1);
        CheckMenuItem(GetSystemMenu(m_hWnd, FALSE), 111, MF_BYCOMMAND | MF_UNCHECKED);
        DrawMenuBar(m_hWnd);
    }
}

BOOL CMainFrame::CreateButtons() {
    // The buttons and the launcher are not made yet: only the bar's place and size.
    const int w = kButtonSize;
    const int h = kButtonSize;
    const int outerWidth = kButtonCount * w + GetSystemMetrics(SM_CXBORDER);
    const int outerHeight = h + GetSystemMetrics(SM_CYCAPTION);
    SetWindowPos(m_hWnd, 0, 0, 0, int16_t(outerWidth), int16_t(outerHeight), SWP_NOZORDER);
    return TRUE;
}

BOOL CMainFrame::CreateBitmapButton(CBitmapButton** ppButton, UINT, LPCSTR) {
    if (ppButton)
        *ppButton = nullptr;
    return FALSE;
}

void CMainFrame::DestroyButtons() {
    for (CBitmapButton*& button : m_apButton)
        button = nullptr;
    m_pLauncher = nullptr;
    m_pGoButton = nullptr;
    m_pInButton = nullptr;
}

void CMainFrame::ReleaseWaitingJobs() {
    // Waiting records are the scheduler's; shown ones belong to their boards and stay.
    for (int i = 0; i < m_pTimeGlobal->GetSize(); ++i)
        if (const HGLOBAL hJob = m_pTimeGlobal->GetAt(i))
            GlobalFree(hJob);
    m_pTimeGlobal->RemoveAll();
    if (m_nTimerID != -1)
        KillTimer(m_hWnd, kScanTimer);
}
