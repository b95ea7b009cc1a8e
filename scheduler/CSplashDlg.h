// CSplashDlg: the start-up window shown while the main window is being created.
#pragma once

#include "win16/types.h"

// Modeless and ownerless: the program's icon, "Korvan  Version" and the version text.
class CSplashDlg {
  public:
    CSplashDlg() = default;
    ~CSplashDlg();
    CSplashDlg(const CSplashDlg&) = delete;
    CSplashDlg& operator=(const CSplashDlg&) = delete;

    BOOL Create();
    void DestroyWindow();
    HWND GetSafeHwnd() const { return m_hWnd; }

  private:
    HWND m_hWnd = 0;
};
