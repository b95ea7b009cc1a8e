// CWnd: a window object bound to its HWND, whose messages reach virtual handlers.
#pragma once

#include "afx/CObject.h"
#include "win16/menu.h"
#include "win16/user.h"

class CDC;
class CMenu;

// The window procedure of every framework window: registered classes name it, and windows of
// other classes that a CWnd creates or attaches are subclassed with it.
LRESULT CALLBACK AfxWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

class CWnd : public CObject {
    DECLARE_DYNCREATE(CWnd)
  public:
    CWnd();
    // Destroys a window still attached, unless the object is only a temporary wrapper.
    ~CWnd() override;

    HWND m_hWnd = 0;
    operator HWND() const { return m_hWnd; }
    HWND GetSafeHwnd() const { return m_hWnd; }

    // The object attached to window; otherwise a temporary one, valid until the next idle time.
    static CWnd* FromHandle(HWND window);
    static CWnd* FromHandlePermanent(HWND window);
    // Binds the object to an existing window and subclasses it; false when either is taken.
    BOOL Attach(HWND window);
    HWND Detach();
    BOOL SubclassWindow(HWND window) { return Attach(window); }

    // Creation: PreCreateWindow may change every field, the class name too.
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    BOOL CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                  int width, int height, HWND parent, HMENU menuOrId, void* param = nullptr);
    virtual BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect,
                        CWnd* parent, UINT id, void* param = nullptr);
    virtual BOOL DestroyWindow();
    // After the last message: frames delete themselves here.
    virtual void PostNcDestroy();

    // The one entry of every message; override it for private WM_USER messages and call the
    // base for the rest.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The message being handled, passed on unchanged to the default handling.
    LRESULT Default();
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // WM_COMMAND: true when handled. The default passes a control's notice to the control's
    // object (OnChildNotify) and returns false otherwise.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    // A notice of this control that its parent passed on; true when the control handled it.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

    // ---- Forwards to the window functions ----
    BOOL ShowWindow(int show) { return ::ShowWindow(m_hWnd, int16_t(show)); }
    void UpdateWindow() { ::UpdateWindow(m_hWnd); }
    void Invalidate(BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, nullptr, erase); }
    void InvalidateRect(const RECT* rect, BOOL erase = TRUE) {
        ::InvalidateRect(m_hWnd, rect, erase);
    }
    void ValidateRect(const RECT* rect) { ::ValidateRect(m_hWnd, rect); }
    void GetClientRect(RECT* rect) const { ::GetClientRect(m_hWnd, rect); }
    void GetWindowRect(RECT* rect) const { ::GetWindowRect(m_hWnd, rect); }
    void ClientToScreen(POINT* point) const { ::ClientToScreen(m_hWnd, point); }
    void ScreenToClient(POINT* point) const { ::ScreenToClient(m_hWnd, point); }
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);
    void SetWindowText(LPCSTR text) { ::SetWindowText(m_hWnd, text); }
    int GetWindowText(LPSTR text, int size) const;
    BOOL EnableWindow(BOOL enable = TRUE) { return ::EnableWindow(m_hWnd, enable); }
    BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
    BOOL IsIconic() const { return ::IsIconic(m_hWnd); }
    CWnd* SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
    CWnd* GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
    CWnd* GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, int16_t(id))); }
    int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        return ::SendMessage(m_hWnd, message, wParam, lParam);
    }
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        return ::PostMessage(m_hWnd, message, wParam, lParam);
    }
    UINT SetTimer(UINT id, UINT elapse, TIMERPROC proc = nullptr) {
        return ::SetTimer(m_hWnd, id, elapse, proc);
    }
    BOOL KillTimer(UINT id) { return ::KillTimer(m_hWnd, id); }
    // A temporary wrapper of the window's system menu (null after revert).
    CMenu* GetSystemMenu(BOOL revert) const;
    void DrawMenuBar() { ::DrawMenuBar(m_hWnd); }
    void DragAcceptFiles(BOOL accept = TRUE) { ::DragAcceptFiles(m_hWnd, accept); }
    CDC* GetDC();
    int ReleaseDC(CDC* dc);
    int MessageBox(LPCSTR text, LPCSTR caption = nullptr, UINT type = MB_OK);

  protected:
    // ---- Handlers; each default passes the message on to the default handling ----
    virtual int OnCreate(CREATESTRUCT* cs);
    virtual void OnDestroy();
    virtual void OnNcDestroy();
    virtual void OnSize(UINT type, int cx, int cy);
    virtual void OnPaint();
    virtual void OnTimer(UINT id);
    virtual void OnLButtonDown(UINT flags, POINT point);
    virtual void OnRButtonDown(UINT flags, POINT point);
    virtual void OnSysCommand(UINT id, LPARAM lParam);
    virtual void OnClose();
    virtual void OnDropFiles(HDROP drop);
    // Owner-drawn controls: the defaults pass the request to the control's object.
    virtual void OnDrawItem(int idCtl, DRAWITEMSTRUCT* item);
    virtual void OnMeasureItem(int idCtl, MEASUREITEMSTRUCT* item);

    // The dispatch from WindowProc into the handlers.
    LRESULT OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam);
    // A control notice for the child window that sent it: true when that child's object took it.
    BOOL ReflectToChild(HWND child, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

    WNDPROC m_pfnSuper = nullptr; // the window's own procedure when it was subclassed

    friend LRESULT CALLBACK AfxWndProc(HWND, UINT, WPARAM, LPARAM);
    friend void AfxDeleteTempObjects();
    bool m_bTemporary = false;
};
