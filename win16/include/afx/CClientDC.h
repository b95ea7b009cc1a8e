// CClientDC: the client area's device context for the life of the object.
#pragma once

#include "afx/CDC.h"

class CWnd;

class CClientDC : public CDC {
  public:
    explicit CClientDC(CWnd* window);
    ~CClientDC() override;

  protected:
    HWND m_hWnd = 0;
};
