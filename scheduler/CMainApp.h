// CMainApp: the scheduler's application — one instance, switches, 3D library, main window.
#pragma once

#include "win16/types.h"

class CMainFrame;

class CMainApp {
  public:
    CMainApp(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPCSTR lpCmdLine);
    virtual ~CMainApp() = default;
    CMainApp(const CMainApp&) = delete;
    CMainApp& operator=(const CMainApp&) = delete;

    // The start sequence; false ends the program at once.
    virtual BOOL InitInstance();
    // The message loop until the main window is destroyed; returns the exit code.
    virtual int Run();
    virtual int ExitInstance();
    virtual BOOL RegisterMainClass();
    // False when "/P" lacks its directory (after telling the user).
    virtual BOOL ParseCommandLine();

    CMainFrame* m_pMainFrame = nullptr;
    HINSTANCE m_hInstance;
    HINSTANCE m_hPrevInstance;
    LPCSTR m_lpCmdLine;
};

namespace scheduler {

// The program's instance handle, for classes and resources.
HINSTANCE AppInstance();

} // namespace scheduler
