// CBordApp: start sequence of a board, its message loop and the program's end.
#include "board/CBordApp.h"

#include "board/CBordFrame.h"
#include "board/RecordLock.h"
#include "ctl3d_client.h"
#include "store/korva2.h"
#include "win16/codepage.h"
#include "win16/program.h"

#include <cctype>
#include <cstdio>

HINSTANCE g_hCtl3d = 0;

HGLOBAL board::ParseRecordHandle(LPCSTR cmdLine) {
    unsigned int value = 0;
    if (!cmdLine || std::sscanf(cmdLine, "%x", &value) != 1 || value > 0xFFFF)
        return 0;
    return HGLOBAL(value);
}

std::string board::ParseLateTime(LPCSTR cmdLine) {
    unsigned int handle = 0, hour = 0, minute = 0;
    int start = 0, end = 0;
    if (!cmdLine ||
        std::sscanf(cmdLine, "%x %n%2u:%2u%n", &handle, &start, &hour, &minute, &end) != 3)
        return {};
    // Exactly two digits, a colon and two digits, and nothing after them.
    const char* word = cmdLine + start;
    if (end - start != 5 || word[2] != ':' || !std::isdigit(uint8_t(word[0])) ||
        !std::isdigit(uint8_t(word[3])) || hour > 23 || minute > 59 ||
        (cmdLine[end] && !std::isspace(uint8_t(cmdLine[end]))))
        return {};
    return std::string(word, 5);
}

std::string board::Caption(const std::string& lateTime) {
    return lateTime.empty() ? std::string(kBordTitle) : std::string(kBordTitle) + " - " + lateTime;
}

CBordApp::CBordApp() : CWinApp(nullptr) {}

CBordApp::~CBordApp() = default;

BOOL CBordApp::RegisterBordClass() {
    WNDCLASS wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = AfxWndProc;
    wc.hInstance = m_hInstance;
    wc.hIcon = ::LoadIcon(m_hInstance, MAKEINTRESOURCE(2));
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
    wc.lpszClassName = kBordClassName;
    return RegisterClass(&wc) != 0;
}

BOOL CBordApp::InitInstance() {
    // Many boards stand at once; none shows a tray icon, and none need hear the others start.
    Win16WithoutTrayIcon();
    SetDialogBkColor(RGB(192, 192, 192), RGB(0, 0, 0));
    if (!m_hPrevInstance && !RegisterBordClass())
        return FALSE;
    if (GETPROFILE3D() == 1) {
        g_hCtl3d = platform::LoadCtl3d(m_hInstance, kBordTitle);
        if (!g_hCtl3d)
            return FALSE;
    }
    const HGLOBAL hOption = board::ParseRecordHandle(m_lpCmdLine);
    RECT rect{};
    {
        board::RecordLock record(hOption);
        if (!record) {
            MessageBox(0, SJ("引数: OPTIONｸﾞﾛｰﾊﾞﾙ の指定がありません。"), kBordTitle,
                       MB_OK | MB_ICONSTOP);
            return FALSE;
        }
        rect.right = record->WindowWidth;
        rect.bottom = record->WindowHeight;
    }
    auto* frame = new CBordFrame;
    if (!frame->Create(rect))
        return FALSE; // the framework has deleted the frame with its window
    const HWND hWnd = frame->GetSafeHwnd();
    const std::string lateTime = board::ParseLateTime(m_lpCmdLine);
    if (!lateTime.empty())
        ::SetWindowText(hWnd, board::Caption(lateTime).c_str());
    m_pBordFrame = frame;
    m_pMainWnd = frame;
    ::SendMessage(hWnd, WM_KOR_SHOWJOB, hOption, 0);
    // A board that could not start its timer has already ended.
    if (!IsWindow(hWnd)) {
        m_pBordFrame = nullptr;
        return TRUE;
    }
    if (frame->ShowsWindow())
        ::ShowWindow(hWnd, SW_SHOW);
    return TRUE;
}

int CBordApp::ExitInstance() {
    if (g_hCtl3d) {
        platform::FreeCtl3d(g_hCtl3d, m_hInstance);
        g_hCtl3d = 0;
    }
    CWinApp::ExitInstance();
    return 0; // the process's exit status: a board that has run has succeeded
}
