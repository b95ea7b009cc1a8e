// CButton: the BUTTON control's object and its owner-drawn picture.
#include "afx/CButton.h"
#include "afx_private.h"

// Wraps a BUTTON window and turns the WM_DRAWITEM that its parent passes on through OnChildNotify
// into a call of the virtual DrawItem, which a derived class overrides to paint.
IMPLEMENT_DYNAMIC(CButton, CWnd)

BOOL CButton::Create(LPCSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create("BUTTON", caption, style, rect, parent, id);
}

void CButton::DrawItem(DRAWITEMSTRUCT*) {
    qCDebug(lcAfx) << "CButton::DrawItem: an owner-drawn button whose class draws nothing";
}

BOOL CButton::OnChildNotify(UINT message, WPARAM, LPARAM lParam, LRESULT* result) {
    if (message != WM_DRAWITEM || !lParam)
        return FALSE;
    DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
    // A caller that wants no message result may pass null.
    if (result)
        *result = TRUE;
    return TRUE;
}
