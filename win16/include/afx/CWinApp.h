// CWinApp: the one application object of a program, its start, message loop and end.
#pragma once

#include "afx/CObject.h"
#include "win16/user.h"

#include <string>

class CWnd;

class CWinApp : public CObject {
  public:
    // A program defines exactly one object of a class derived from CWinApp. A null name
    // takes the title from string resource 57344, or the program's file name.
    explicit CWinApp(LPCSTR appName = nullptr);
    ~CWinApp() override;

    HINSTANCE m_hInstance = 0;
    HINSTANCE m_hPrevInstance = 0; // nonzero while another instance runs on the desktop
    LPSTR m_lpCmdLine = nullptr;   // CP932, without the program's own name
    int m_nCmdShow = SW_SHOWNORMAL;
    LPCSTR m_pszAppName = nullptr; // CP932
    CWnd* m_pMainWnd = nullptr;    // its destruction ends the message loop

    // The dialogs' colours, set by SetDialogBkColor.
    COLORREF m_dialogBkColor = RGB(192, 192, 192);
    COLORREF m_dialogTextColor = RGB(0, 0, 0);
    BOOL m_bDialogColors = FALSE;

    virtual BOOL InitInstance();
    // The loop until WM_QUIT; returns the quit message's code.
    virtual int Run();
    // The value becomes the process's exit status.
    virtual int ExitInstance();
    // Called while no message waits; true asks for more idle calls.
    virtual BOOL OnIdle(LONG count);
    // A chance to take a message before it is dispatched (modeless dialogs); true when taken.
    virtual BOOL PreTranslateMessage(MSG* msg);

    void SetDialogBkColor(COLORREF background = RGB(192, 192, 192), COLORREF text = RGB(0, 0, 0));
    HICON LoadIcon(UINT id) const;
    HCURSOR LoadStandardCursor(LPCSTR name) const { return ::LoadCursor(0, name); }

    // The framework's start: fills the members above from the platform.
    void InitFromPlatform(int argc, char** argv);

  private:
    std::string m_title;
    int m_nQuitCode = 0;
};

CWinApp* AfxGetApp();
HINSTANCE AfxGetInstanceHandle();
LPCSTR AfxGetAppName();
CWnd* AfxGetMainWnd();

// The program's entry: platform start, InitInstance, Run, ExitInstance. A false InitInstance
// ends the program at once with status 1. Link win16_afxmain for a main() that calls it.
int AfxWinMain(int argc, char** argv);
