// CMainApp: the scheduler's application — one instance, switches, 3D library, main window.
#pragma once

#include "afx/CWinApp.h"

class CMainFrame;

class CMainApp : public CWinApp {
  public:
    CMainApp() = default;

    // The start sequence; false ends the program at once.
    BOOL InitInstance() override;
    int ExitInstance() override;
    virtual BOOL RegisterMainClass();
    // False when "/P" lacks its directory (after telling the user).
    virtual BOOL ParseCommandLine();

    CMainFrame* m_pMainFrame = nullptr;
};
