// CComboBox: the COMBOBOX control's object and the owner-draw hooks reached from its parent.
#include "afx/CComboBox.h"
#include "afx_private.h"

IMPLEMENT_DYNAMIC(CComboBox, CWnd)

BOOL CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    if (!CWnd::Create("COMBOBOX", "", style, rect, parent, id))
        return FALSE;
    MeasureAgain();
    return TRUE;
}

void CComboBox::MeasureItem(MEASUREITEMSTRUCT*) {}

void CComboBox::DrawItem(DRAWITEMSTRUCT*) {
    qCDebug(lcAfx) << "CComboBox::DrawItem: an owner-drawn box whose class draws nothing";
}

BOOL CComboBox::OnChildNotify(UINT message, WPARAM, LPARAM lParam, LRESULT* result) {
    return AfxForwardOwnerDraw(*this, message, lParam, result);
}

void CComboBox::MeasureAgain() {
    if (!(GetWindowLong(m_hWnd, GWL_STYLE) & CBS_OWNERDRAWFIXED))
        return;
    RECT r{};
    GetClientRect(&r);
    // The selection field (-1) and the items of the list, as at the control's creation.
    for (const int index : {-1, 0}) {
        MEASUREITEMSTRUCT item{
            ODT_COMBOBOX, UINT(GetDlgCtrlID()), UINT(index), UINT(r.right - r.left), 0, 0};
        MeasureItem(&item);
        if (item.itemHeight > 0)
            Send(CB_SETITEMHEIGHT, WPARAM(index), LPARAM(item.itemHeight));
    }
}
