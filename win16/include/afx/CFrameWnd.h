// CFrameWnd: a top-level frame window; the framework deletes the object after its window.
#pragma once

#include "afx/CWnd.h"

class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)
  public:
    // The system's default position and size.
    static const RECT rectDefault;

    // Frames are made with new: the object deletes itself when its window is gone. A menu
    // name is accepted and ignored, since windows have no menu bar.
    BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style = WS_OVERLAPPEDWINDOW,
                const RECT& rect = rectDefault, CWnd* parent = nullptr, LPCSTR menuName = nullptr,
                DWORD exStyle = 0);
    // Without a class name the frame takes the framework's own frame class.
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

  protected:
    void PostNcDestroy() override;
};
