// CWnd's message dispatch: one switch from the message to its virtual handler, and the
// handlers' default behaviour.
#include "afx/CWinApp.h"
#include "afx/CWnd.h"
#include "afx_private.h"

namespace {

// Unpacks window messages and sends them to virtual handlers, whose base versions mostly call
// Default; an override that leaves out the base call suppresses the standard behaviour. Command,
// draw and measure messages arrive at the parent and are first offered to the control's object
// through ReflectToChild. OnNcDestroy parts object and window at the end. Mouse positions are read
// as signed 16-bit values, so a low word of 0xFFFB is x = -5.
POINT PointOf(LPARAM lParam) {
    return POINT{int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))};
}

} // namespace

LRESULT CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        // The result matters: -1 from OnCreate makes the window's creation fail.
        return OnCreate(reinterpret_cast<CREATESTRUCT*>(lParam));
    case WM_DESTROY:
        OnDestroy();
        return 0;
    case WM_NCDESTROY:
        OnNcDestroy();
        return 0;
    case WM_SIZE:
        OnSize(wParam, int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam)));
        return 0;
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_TIMER:
        OnTimer(wParam);
        return 0;
    case WM_LBUTTONDOWN:
        OnLButtonDown(wParam, PointOf(lParam));
        return 0;
    case WM_RBUTTONDOWN:
        OnRButtonDown(wParam, PointOf(lParam));
        return 0;
    case WM_SYSCOMMAND:
        OnSysCommand(wParam, lParam);
        return 0;
    case WM_COMMAND:
        // An unhandled command goes on to the former or default procedure.
        return OnCommand(wParam, lParam) ? 0 : Default();
    case WM_CLOSE:
        OnClose();
        return 0;
    case WM_DROPFILES:
        OnDropFiles(HDROP(wParam));
        return 0;
    case WM_DRAWITEM:
        OnDrawItem(int(wParam), reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_MEASUREITEM:
        OnMeasureItem(int(wParam), reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
        return TRUE;
    default:
        return DefWindowProc(message, wParam, lParam);
    }
}

BOOL CWnd::ReflectToChild(HWND child, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    CWnd* control = FromHandlePermanent(child);
    // Controls without a permanent object are declined, and a window is not sent its own notice.
    return control && control != this && control->OnChildNotify(message, wParam, lParam, result);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    // A control's notice carries the control's window in the low word of lParam.
    LRESULT ignored = 0;
    const HWND control = LOWORD(lParam);
    // A menu command has 0 there and so is not reflected.
    return control && ReflectToChild(control, WM_COMMAND, wParam, lParam, &ignored);
}

// FALSE tells the parent that the control did not handle the message.
BOOL CWnd::OnChildNotify(UINT, WPARAM, LPARAM, LRESULT*) {
    return FALSE;
}

int CWnd::OnCreate(CREATESTRUCT*) {
    return int(Default());
}

void CWnd::OnDestroy() {
    Default();
}

// The last message: the object lets go of the window, and the main window's end ends the
// message loop.
void CWnd::OnNcDestroy() {
    // Default comes first because it needs m_hWnd and m_pfnSuper, which Detach clears.
    Default();
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) {
        // Cleared so that AfxGetMainWnd does not return an object whose window is gone.
        app->m_pMainWnd = nullptr;
        PostQuitMessage(0);
    }
    Detach();
    // The note must precede PostNcDestroy, which may delete this object; nothing may touch it
    // after that call.
    AfxNoteObjectGone(this);
    PostNcDestroy();
}

void CWnd::OnSize(UINT, int, int) {
    Default();
}

void CWnd::OnPaint() {
    Default();
}

void CWnd::OnTimer(UINT) {
    Default();
}

void CWnd::OnLButtonDown(UINT, POINT) {
    Default();
}

void CWnd::OnRButtonDown(UINT, POINT) {
    Default();
}

void CWnd::OnSysCommand(UINT, LPARAM) {
    Default();
}

void CWnd::OnClose() {
    Default();
}

void CWnd::OnDropFiles(HDROP) {
    Default();
}

void CWnd::OnDrawItem(int idCtl, DRAWITEMSTRUCT* item) {
    LRESULT result = 0;
    // For a menu item, hwndItem holds a menu and not a control, so there is no child to ask.
    if (!item || item->CtlType == ODT_MENU ||
        !ReflectToChild(item->hwndItem, WM_DRAWITEM, WPARAM(idCtl), reinterpret_cast<LPARAM>(item),
                        &result))
        Default();
}

void CWnd::OnMeasureItem(int idCtl, MEASUREITEMSTRUCT* item) {
    LRESULT result = 0;
    // This structure carries no window, so the control is looked up by its id. A list box still
    // being created is not yet bound and ends in Default, which is why MeasureAgain asks later.
    const CWnd* child = item && item->CtlType != ODT_MENU ? GetDlgItem(idCtl) : nullptr;
    const HWND control = child ? child->m_hWnd : HWND(0);
    if (!control || !ReflectToChild(control, WM_MEASUREITEM, WPARAM(idCtl),
                                    reinterpret_cast<LPARAM>(item), &result))
        Default();
}
