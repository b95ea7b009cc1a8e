// CComboBox: a COMBOBOX control behind the object; owner-drawn items reach MeasureItem and
// DrawItem from the parent's messages.
#pragma once

#include "afx/CWnd.h"
#include "win16/controls.h"

class CComboBox : public CWnd {
    DECLARE_DYNAMIC(CComboBox)
  public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    int GetCount() const { return int(Send(CB_GETCOUNT)); }
    int GetCurSel() const { return int(Send(CB_GETCURSEL)); }
    int SetCurSel(int index) { return int(Send(CB_SETCURSEL, WPARAM(index))); }
    int AddString(LPCSTR text) { return int(Send(CB_ADDSTRING, 0, LPARAM(text))); }
    int InsertString(int index, LPCSTR text) {
        return int(Send(CB_INSERTSTRING, WPARAM(index), LPARAM(text)));
    }
    int DeleteString(UINT index) { return int(Send(CB_DELETESTRING, WPARAM(index))); }
    void ResetContent() { Send(CB_RESETCONTENT); }
    int GetLBText(int index, LPSTR buffer) const {
        return int(Send(CB_GETLBTEXT, WPARAM(index), LPARAM(buffer)));
    }
    int GetLBTextLen(int index) const { return int(Send(CB_GETLBTEXTLEN, WPARAM(index))); }
    intptr_t GetItemData(int index) const { return Send(CB_GETITEMDATA, WPARAM(index)); }
    int SetItemData(int index, intptr_t data) {
        return int(Send(CB_SETITEMDATA, WPARAM(index), LPARAM(data)));
    }
    // A case-insensitive prefix search after start (-1: from the top); CB_ERR when none.
    int FindString(int start, LPCSTR text) const {
        return int(Send(CB_FINDSTRING, WPARAM(start), LPARAM(text)));
    }
    int SelectString(int start, LPCSTR text) {
        return int(Send(CB_SELECTSTRING, WPARAM(start), LPARAM(text)));
    }
    int SetItemHeight(int index, UINT height) {
        return int(Send(CB_SETITEMHEIGHT, WPARAM(index), LPARAM(height)));
    }
    BOOL LimitText(int bytes) { return Send(CB_LIMITTEXT, WPARAM(bytes)) != 0; }

    virtual void MeasureItem(MEASUREITEMSTRUCT* item);
    virtual void DrawItem(DRAWITEMSTRUCT* item);

    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    // After binding to a template's control: an owner-drawn box is measured by this object.
    void MeasureAgain();

  private:
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return ::SendMessage(m_hWnd, message, wParam, lParam);
    }
};
