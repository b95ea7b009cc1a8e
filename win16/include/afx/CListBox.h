// CListBox: a LISTBOX control behind the object; owner-drawn rows reach MeasureItem and
// DrawItem from the parent's messages.
#pragma once

#include "afx/CWnd.h"
#include "win16/controls.h"

class CListBox : public CWnd {
    DECLARE_DYNAMIC(CListBox)
  public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    int GetCount() const { return int(Send(LB_GETCOUNT)); }
    int GetCurSel() const { return int(Send(LB_GETCURSEL)); }
    int SetCurSel(int index) { return int(Send(LB_SETCURSEL, WPARAM(index))); }
    int AddString(LPCSTR text) { return int(Send(LB_ADDSTRING, 0, LPARAM(text))); }
    int InsertString(int index, LPCSTR text) {
        return int(Send(LB_INSERTSTRING, WPARAM(index), LPARAM(text)));
    }
    int DeleteString(UINT index) { return int(Send(LB_DELETESTRING, WPARAM(index))); }
    void ResetContent() { Send(LB_RESETCONTENT); }
    int GetText(int index, LPSTR buffer) const {
        return int(Send(LB_GETTEXT, WPARAM(index), LPARAM(buffer)));
    }
    int GetTextLen(int index) const { return int(Send(LB_GETTEXTLEN, WPARAM(index))); }
    intptr_t GetItemData(int index) const { return Send(LB_GETITEMDATA, WPARAM(index)); }
    int SetItemData(int index, intptr_t data) {
        return int(Send(LB_SETITEMDATA, WPARAM(index), LPARAM(data)));
    }
    BOOL SetTabStops(int count, const int16_t* stops) {
        return Send(LB_SETTABSTOPS, WPARAM(count), LPARAM(stops)) != 0;
    }
    int GetItemRect(int index, RECT* rect) const {
        return int(Send(LB_GETITEMRECT, WPARAM(index), LPARAM(rect)));
    }

    virtual void MeasureItem(MEASUREITEMSTRUCT* item);
    virtual void DrawItem(DRAWITEMSTRUCT* item);

    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    // After binding to a template's control: rows of a fixed owner-drawn list are measured
    // by this object, as if it had been there when the control was made.
    void MeasureAgain();

  private:
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return ::SendMessage(m_hWnd, message, wParam, lParam);
    }
};
