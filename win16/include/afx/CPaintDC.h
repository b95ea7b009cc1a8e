// CPaintDC: BeginPaint when made, EndPaint when gone; for OnPaint.
#pragma once

#include "afx/CDC.h"

class CWnd;

class CPaintDC : public CDC {
  public:
    explicit CPaintDC(CWnd* window);
    ~CPaintDC() override;

    PAINTSTRUCT m_ps{};

  protected:
    HWND m_hWnd = 0;
};
