// CMainApp: start sequence, command line, the optional 3D library and the program's end.
#include "scheduler/CMainApp.h"

#include "afx/CWnd.h"
#include "common/AppTitle.h"
#include "common/datalock.h"
#include "common/datatrust.h"
#include "ctl3d_client.h"
#include "scheduler/CMainFrame.h"
#include "scheduler/CommandLine.h"
#include "scheduler/Globals.h"
#include "store/korva2.h"
#include "win16/codepage.h"
#include "win16/desktop.h"
#include "win16/gdi.h"
#include "win16/kernel.h"
#include "win16/menu.h"
#include "win16/user.h"

#include <climits>
#include <cstring>
#include <string>
#include <unistd.h>

// The one application object of the program.
CMainApp theApp;

namespace {

// The data folder (the current directory), its job file and profile must be the user's alone:
// their automatic program jobs run as this user.
bool DataFolderTrusted() {
    char folder[PATH_MAX];
    if (!getcwd(folder, sizeof folder))
        return true; // nothing to judge by; the store reports what it cannot open
    const auto distrust = common::FirstDistrusted(folder);
    if (!distrust)
        return true;
    using Why = common::Distrust::Why;
    const char* change = distrust->why == Why::OtherOwner
                             ? " は他のユーザーのものなので、自分のものにしてください。"
                         : distrust->why == Why::OthersWrite
                             ? " は他のユーザーも書き込めるので、その書き込み許可を外してください。"
                             : " は普通のファイルではないので、取り除いてください。";
    const std::string text = win16::Utf8ToCp932(distrust->path + change);
    MessageBox(0, text.c_str(), common::kAppTitle, MB_OK | MB_ICONSTOP);
    return false;
}

} // namespace

BOOL CMainApp::InitInstance() {
    // A second scheduler on the desktop ends without a word.
    if (m_hPrevInstance)
        return FALSE;
    if (!DataFolderTrusted())
        return FALSE;
    // One scheduler per data folder whatever its desktop, or every timer job would start twice;
    // korjob also asks this lock before it renumbers the jobs. Held until the process ends.
    static const auto* folderLock = new common::DataFolderLock(".", 2000);
    if (folderLock->state() == common::DataFolderLock::State::Busy) {
        MessageBox(0, SJ("このデータフォルダでは別の Korvan が動いています。"), common::kAppTitle,
                   MB_OK | MB_ICONINFORMATION);
        return FALSE;
    }
    // Alone on the desktop, the scheduler clears what crashed programs left, so their blocks
    // cannot use up the handles over many sessions.
    win16::SweepDesktop();
    if (!RegisterMainClass())
        return FALSE;
    if (m_lpCmdLine && m_lpCmdLine[0] && !ParseCommandLine())
        return FALSE;
    SetDialogBkColor(RGB(192, 192, 192), RGB(0, 0, 0));
    if (GETPROFILE3D() == 1) {
        g_hCtl3d = platform::LoadCtl3d(m_hInstance, common::kAppTitle);
        if (!g_hCtl3d)
            return FALSE;
    }
    DWORD style = WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    if (GETPROFILEICONIC() == 1)
        style |= WS_MINIMIZE;
    auto* frame = new CMainFrame;
    // A frame whose creation failed (no buttons) has been destroyed with its object, and the
    // scheduler does not go on without them.
    if (!frame->Create(kMainClassName, "Korvan", style))
        return FALSE;
    m_pMainWnd = frame;
    m_pMainFrame = frame;
    frame->DragAcceptFiles(TRUE);
    // After the frame is shown, so that a bar that starts minimized can go to the tray.
    frame->ApplyTraySetting();
    return TRUE;
}

int CMainApp::ExitInstance() {
    // The setting may have changed while the program ran; the library is loaded exactly then.
    if (GETPROFILE3D() == 1 && g_hCtl3d) {
        platform::FreeCtl3d(g_hCtl3d, m_hInstance);
        g_hCtl3d = 0;
    }
    return 1;
}

BOOL CMainApp::RegisterMainClass() {
    WNDCLASS wc;
    std::memset(&wc, 0, sizeof wc);
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = AfxWndProc;
    wc.hInstance = m_hInstance;
    wc.hIcon = ::LoadIcon(m_hInstance, MAKEINTRESOURCE(2));
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
    wc.lpszMenuName = "IDR_MAINFRAME"; // names no resource: the window has no menu bar
    wc.lpszClassName = kMainClassName;
    return RegisterClass(&wc) != 0;
}

BOOL CMainApp::ParseCommandLine() {
    const scheduler::CommandLineSwitches switches =
        scheduler::ScanCommandLine(m_lpCmdLine ? m_lpCmdLine : "");
    if (switches.debug)
        g_bDebug = 1;
    if (!switches.ok) {
        MessageBox(0, SJ("起動パラメタ /P はパス名が必要です"), common::kAppTitle,
                   MB_OK | MB_ICONSTOP);
        return FALSE;
    }
    if (!switches.boardDir.empty()) {
        std::memset(g_szBoardDir, 0, sizeof g_szBoardDir);
        std::memcpy(g_szBoardDir, switches.boardDir.data(), switches.boardDir.size());
    }
    return TRUE;
}
