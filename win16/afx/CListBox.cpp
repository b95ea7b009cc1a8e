// CListBox: the LISTBOX control's object and the owner-draw hooks reached from its parent.
#include "afx/CListBox.h"
#include "afx_private.h"

// Wraps a LISTBOX window and hands the owner-draw messages reflected by its parent to
// AfxForwardOwnerDraw.
IMPLEMENT_DYNAMIC(CListBox, CWnd)

BOOL CListBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    if (!CWnd::Create("LISTBOX", "", style, rect, parent, id))
        return FALSE;
    // The object is bound after the control exists, so the height is asked for once more now.
    MeasureAgain();
    return TRUE;
}

void CListBox::MeasureItem(MEASUREITEMSTRUCT*) {}

void CListBox::DrawItem(DRAWITEMSTRUCT*) {
    qCDebug(lcAfx) << "CListBox::DrawItem: an owner-drawn list whose class draws nothing";
}

BOOL CListBox::OnChildNotify(UINT message, WPARAM, LPARAM lParam, LRESULT* result) {
    return AfxForwardOwnerDraw(*this, message, lParam, result);
}

void CListBox::MeasureAgain() {
    if (!(GetWindowLong(m_hWnd, GWL_STYLE) & LBS_OWNERDRAWFIXED))
        return;
    RECT r{};
    GetClientRect(&r);
    MEASUREITEMSTRUCT item{ODT_LISTBOX, UINT(GetDlgCtrlID()), 0, UINT(r.right - r.left), 0, 0};
    MeasureItem(&item);
    // A height of 0, which the base MeasureItem leaves, keeps the control's present item height.
    if (item.itemHeight > 0)
        Send(LB_SETITEMHEIGHT, 0, LPARAM(item.itemHeight));
}
