// CFrameWnd: creation with the framework's frame class and self-deletion at the end.
#include "afx/CFrameWnd.h"
#include "afx_private.h"

// Creates frame windows under the framework's frame class and ties the object's life to the
// window's. Create turns a RECT into position and size for CreateEx, which has PreCreateWindow
// fill in a missing class. PostNcDestroy deletes the object, so a frame must come from new and
// must not be used after its window ends.
IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

const RECT CFrameWnd::rectDefault = {CW_USEDEFAULT, CW_USEDEFAULT, 0, 0};

BOOL CFrameWnd::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect,
                       CWnd* parent, LPCSTR menuName, DWORD exStyle) {
    if (menuName && !IS_INTRESOURCE(menuName))
        qCDebug(lcAfx) << "frame menu" << menuName << "ignored: windows have no menu bar";
    int x = rect.left, y = rect.top;
    int width = rect.right - rect.left, height = rect.bottom - rect.top;
    // The left edge alone selects default placement; rectDefault's width would otherwise come out
    // as 0 - CW_USEDEFAULT.
    if (rect.left == CW_USEDEFAULT)
        x = y = width = height = CW_USEDEFAULT;
    return CreateEx(exStyle, className, windowName, style, x, y, width, height,
                    parent ? parent->m_hWnd : HWND(0), 0);
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
    if (!cs.lpszClass)
        cs.lpszClass = AfxFrameClassName();
    return cs.lpszClass != nullptr;
}

void CFrameWnd::PostNcDestroy() {
    delete this;
}
