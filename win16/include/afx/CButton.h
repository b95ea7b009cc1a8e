// CButton: a BUTTON control behind the object, with its check state and owner-drawn picture.
#pragma once

#include "afx/CWnd.h"
#include "win16/controls.h"

class CButton : public CWnd {
    DECLARE_DYNAMIC(CButton)
  public:
    BOOL Create(LPCSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id);

    int GetCheck() const { return int(::SendMessage(m_hWnd, BM_GETCHECK, 0, 0)); }
    void SetCheck(int check) { ::SendMessage(m_hWnd, BM_SETCHECK, WPARAM(check), 0); }
    UINT GetState() const { return UINT(::SendMessage(m_hWnd, BM_GETSTATE, 0, 0)); }
    void SetState(BOOL highlight) { ::SendMessage(m_hWnd, BM_SETSTATE, WPARAM(highlight), 0); }

    // An owner-drawn button's picture, reached from its parent's WM_DRAWITEM.
    virtual void DrawItem(DRAWITEMSTRUCT* item);

    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};
