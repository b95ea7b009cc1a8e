// CWnd: the handle map, creation through the framework's window procedure, and the dispatch.
#include "afx/CWnd.h"
#include "afx/CDC.h"
#include "afx/CMenu.h"
#include "afx/CWinApp.h"
#include "afx_private.h"

#include <algorithm>
#include <map>
#include <vector>
#include <memory>

// Ties CWnd objects to windows and brings window messages to them. CreateEx leaves the object in
// g_creating, and the first message to AfxWndProc binds it; a window whose class has its own
// procedure is bound afterwards by Attach, which subclasses it. AfxWndProc records the message in
// g_current and calls the virtual WindowProc, so that a handler's Default can pass the original
// message on. FromHandle falls back on temporary wrappers, which last until the temp cleaners run.
Q_LOGGING_CATEGORY(lcAfx, "win16.afx")

IMPLEMENT_DYNCREATE(CWnd, CObject)

namespace {

// These pointers do not own their objects. Detach must remove an entry before its object dies, or
// messages would reach freed memory.
std::map<HWND, CWnd*>& Permanent() {
    static std::map<HWND, CWnd*> map;
    return map;
}

// Never detached: CWnd::Detach would drop the permanent object the window may have got since.
AfxTempMap<HWND, CWnd>& Temporary() {
    static AfxTempMap<HWND, CWnd> map(false);
    return map;
}

// The object whose window CreateEx is making; the window's first message binds it.
CWnd* g_creating = nullptr;

// Objects inside CreateEx; a window that fails during creation may delete its object (a
// frame does) before CreateEx returns, which must then not touch it.
struct Creation {
    CWnd* object;
    // Set through AfxNoteObjectGone before PostNcDestroy gets the chance to delete the object.
    bool gone;
};
// The entries point to locals of running CreateEx calls, so each call must remove its own before
// it returns.
std::vector<Creation*>& Creations() {
    static std::vector<Creation*> creations;
    return creations;
}

// The message each nested dispatch is handling, for Default().
MSG g_current{};

bool RegisterFrameworkClass(LPCSTR name, UINT style, HBRUSH background) {
    // Registered in every process: asking first would wait for an earlier instance.
    WNDCLASS wc{};
    wc.style = style;
    wc.lpfnWndProc = AfxWndProc;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = background;
    wc.lpszClassName = name;
    WNDCLASS known{};
    // Registration fails when the class already exists, which is good enough if the class can be
    // found.
    return RegisterClass(&wc) != 0 || GetClassInfo(AfxGetInstanceHandle(), name, &known);
}

} // namespace

LPCSTR AfxFrameClassName() {
    // The static runs the registration once, at first use, and remembers a failure too. It reads
    // the instance handle, so the first call belongs after InitFromPlatform.
    static const bool ok = RegisterFrameworkClass(
        "KorvanAfxFrame", CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS, HBRUSH(COLOR_WINDOW + 1));
    return ok ? "KorvanAfxFrame" : nullptr;
}

LPCSTR AfxWndClassName() {
    // With no background brush, default processing erases nothing, and a window of this class
    // paints its own background.
    static const bool ok = RegisterFrameworkClass("KorvanAfxWnd", CS_DBLCLKS, 0);
    return ok ? "KorvanAfxWnd" : nullptr;
}

LRESULT CALLBACK AfxWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* wnd = CWnd::FromHandlePermanent(window);
    if (!wnd && g_creating) {
        wnd = g_creating;
        // Cleared before the dispatch, so windows that the handler creates do not bind to this
        // object.
        g_creating = nullptr;
        wnd->m_hWnd = window;
        Permanent()[window] = wnd;
    }
    if (!wnd)
        return ::DefWindowProc(window, message, wParam, lParam);
    // A handler can cause further messages that re-enter this procedure. Restoring the outer
    // message afterwards keeps a later Default in the outer handler correct.
    const MSG saved = g_current;
    g_current = MSG{window, message, wParam, lParam, 0, {0, 0}};
    const LRESULT result = wnd->WindowProc(message, wParam, lParam);
    // The handler may have deleted wnd, so it must not be used from here on.
    g_current = saved;
    return result;
}

CWnd::CWnd() = default;

CWnd::~CWnd() {
    // Temporary wrappers leave their window alone. At this point the object is a plain CWnd, so
    // the window's last messages run CWnd's handlers, and a derived PostNcDestroy cannot delete
    // the object again.
    if (m_hWnd && !m_bTemporary && Permanent().count(m_hWnd)) {
        qCDebug(lcAfx) << "window" << m_hWnd << "destroyed with its object";
        ::DestroyWindow(m_hWnd);
        // OnNcDestroy normally detaches already; if the window was not destroyed, this keeps a
        // dead pointer out of the map.
        if (m_hWnd)
            Detach();
    }
}

CWnd* CWnd::FromHandlePermanent(HWND window) {
    const auto it = Permanent().find(window);
    return it == Permanent().end() ? nullptr : it->second;
}

CWnd* CWnd::FromHandle(HWND window) {
    if (!window)
        return nullptr;
    if (CWnd* wnd = FromHandlePermanent(window))
        return wnd;
    return Temporary().Wrap(window, &CWnd::m_hWnd, &CWnd::m_bTemporary);
}

BOOL CWnd::Attach(HWND window) {
    if (!window || m_hWnd || FromHandlePermanent(window) || !::IsWindow(window))
        return FALSE;
    m_hWnd = window;
    Permanent()[window] = this;
    Temporary().Erase(window);
    const auto proc = reinterpret_cast<WNDPROC>(GetWindowLongPtr(window, GWLP_WNDPROC));
    if (proc && proc != AfxWndProc) {
        m_pfnSuper = proc;
        SetWindowLongPtr(window, GWLP_WNDPROC, reinterpret_cast<intptr_t>(&AfxWndProc));
    }
    return TRUE;
}

HWND CWnd::Detach() {
    const HWND window = m_hWnd;
    if (window) {
        // The former procedure goes back only while the window still exists; the map entry is
        // removed either way.
        if (m_pfnSuper && ::IsWindow(window))
            SetWindowLongPtr(window, GWLP_WNDPROC, reinterpret_cast<intptr_t>(m_pfnSuper));
        Permanent().erase(window);
    }
    m_pfnSuper = nullptr;
    m_hWnd = 0;
    return window;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs) {
    if (!cs.lpszClass)
        cs.lpszClass = AfxWndClassName();
    return TRUE;
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menuOrId, void* param) {
    if (m_hWnd)
        return FALSE;
    CREATESTRUCT cs{};
    cs.dwExStyle = exStyle;
    cs.lpszClass = className;
    cs.lpszName = windowName;
    cs.style = LONG(style);
    cs.x = int16_t(x);
    cs.y = int16_t(y);
    cs.cx = int16_t(width);
    cs.cy = int16_t(height);
    cs.hwndParent = parent;
    cs.hMenu = menuOrId;
    cs.hInstance = AfxGetInstanceHandle();
    cs.lpCreateParams = param;
    // PreCreateWindow may change cs or veto the window, so the call below reads cs and not the
    // arguments.
    if (!PreCreateWindow(cs) || !cs.lpszClass)
        return FALSE;
    CWnd* const outer = g_creating;
    g_creating = this;
    // A frame refused during creation deletes itself; then nothing here may touch it.
    Creation creation{this, false};
    Creations().push_back(&creation);
    const HWND window =
        ::CreateWindowEx(cs.dwExStyle, cs.lpszClass, cs.lpszName, DWORD(cs.style), cs.x, cs.y,
                         cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    std::erase(Creations(), &creation);
    // Still set when no message came through AfxWndProc, as with a control class; the next
    // framework window would otherwise bind to this object.
    if (g_creating == this)
        g_creating = outer;
    if (creation.gone)
        return window ? TRUE : FALSE;
    if (!window) {
        // A window that failed during creation has gone through its last message already.
        if (m_hWnd)
            Detach();
        return FALSE;
    }
    if (m_hWnd != window)
        Attach(window); // a class with a procedure of its own: subclass it now
    return TRUE;
}

BOOL CWnd::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                  UINT id, void* param) {
    // A child window has no menu, so the menu argument carries its control id. A rect of 10, 10,
    // 90, 35 gives a width of 80 and a height of 25.
    return CreateEx(0, className, windowName, style | WS_CHILD, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top,
                    parent ? parent->m_hWnd : HWND(0), HMENU(id), param);
}

BOOL CWnd::DestroyWindow() {
    return m_hWnd ? ::DestroyWindow(m_hWnd) : FALSE;
}

// Nothing is freed by default, so a plain CWnd may be a local or a member; CFrameWnd overrides
// this to delete itself.
void CWnd::PostNcDestroy() {}

void AfxNoteObjectGone(CWnd* object) {
    for (Creation* c : Creations())
        if (c->object == object)
            c->gone = true;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return OnWndMsg(message, wParam, lParam);
}

LRESULT CWnd::Default() {
    // Without a message under way for this window there is nothing to pass on.
    if (g_current.hwnd != m_hWnd)
        return 0;
    return DefWindowProc(g_current.message, g_current.wParam, g_current.lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // A subclassed window falls back on its former procedure, which gives a control its normal
    // behaviour.
    if (m_pfnSuper)
        return ::CallWindowProc(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProc(m_hWnd, message, wParam, lParam);
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
    ::MoveWindow(m_hWnd, int16_t(x), int16_t(y), int16_t(width), int16_t(height), repaint);
}

BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags) {
    // A null insertAfter becomes handle 0, which is HWND_TOP.
    return ::SetWindowPos(m_hWnd, insertAfter ? insertAfter->m_hWnd : HWND(0), int16_t(x),
                          int16_t(y), int16_t(cx), int16_t(cy), flags);
}

int CWnd::GetWindowText(LPSTR text, int size) const {
    return ::GetWindowText(m_hWnd, text, int16_t(size));
}

CMenu* CWnd::GetSystemMenu(BOOL revert) const {
    return CMenu::FromHandle(::GetSystemMenu(m_hWnd, revert));
}

// The wrapper is temporary, so pair this with ReleaseDC before control returns to the message
// loop.
CDC* CWnd::GetDC() {
    return CDC::FromHandle(::GetDC(m_hWnd));
}

int CWnd::ReleaseDC(CDC* dc) {
    // Detach empties the wrapper, so it no longer shows a DC that has been given back.
    return dc ? ::ReleaseDC(m_hWnd, dc->Detach()) : 0;
}

int CWnd::MessageBox(LPCSTR text, LPCSTR caption, UINT type) {
    return ::MessageBox(m_hWnd, text, caption ? caption : AfxGetAppName(), type);
}
