// This process's windows as the desktop's directory and other processes reach them.
#include "user_private.h"

namespace win16::user {
namespace {

// Returns the first match in the order TopLevelWindows gives. A null className or windowName
// matches any window; class names compare without regard to ASCII case, titles exactly.
HWND FindTopLevel(LPCSTR className, LPCSTR windowName) {
    for (HWND h : TopLevelWindows()) {
        const Window* w = Find(h);
        if ((!className || SameName(w->cls->name, className)) &&
            (!windowName || w->title == windowName))
            return h;
    }
    return 0;
}

bool Owns(HWND h) {
    return Find(h) != nullptr;
}

LRESULT SendLocal(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Find(h);
    return w ? CallProc(*w, message, wParam, lParam) : 0;
}

// PostMessage also comes here with h 0, so the handle is queued without a lookup.
void PostLocal(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    Enqueue(MSG{h, message, wParam, lParam, GetTickCount(), {0, 0}});
}

// The clipboard hand-over is answered before the window lookup, so it does not depend on h naming
// a window here.
LRESULT SendFromPeer(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kClipboardHandOver)
        return TakeHandedClipboard(wParam, lParam);
    // AcceptFromPeer may rewrite lParam, so it has to run before CallProc reads it.
    if (Window* w = Find(h); w && AcceptFromPeer(*w, message, &lParam))
        return CallProc(*w, message, wParam, lParam);
    return 0;
}

void PostFromPeer(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    if (Window* w = Find(h); w && AcceptFromPeer(*w, message, &lParam))
        PostLocal(h, message, wParam, lParam);
}

} // namespace

// Pointers from another process mean nothing in this address space, so messages that carry one are
// refused; lParam is in and out.
bool AcceptFromPeer(const Window& w, UINT message, LPARAM* lParam) {
    switch (message) {
    case WM_CREATE:
    case WM_NCCREATE:
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_GETMINMAXINFO:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_COMPAREITEM:
    case WM_WINDOWPOSCHANGING:
    case WM_WINDOWPOSCHANGED:
    case WM_NCCALCSIZE:
    case WM_INITDIALOG:
        qCDebug(lcUserIpc) << "refused a message with a pointer from another process" << message;
        return false;
    // A timer message's lParam is a procedure address; cleared, the message still arrives but
    // names no code to call.
    case WM_TIMER:
        *lParam = 0;
        return true;
    }
    // The controls' own messages carry pointers too; a program's private ones do not.
    if (w.cls->builtIn && message >= WM_USER) {
        // WM_USER + 1, for example, stops here for a built-in class but reaches a program's own
        // class.
        qCDebug(lcUserIpc) << "refused a control message from another process" << message;
        return false;
    }
    return true;
}

namespace {

// Installed as the library loads, before any program code can send or post.
const bool g_installed = [] {
    LocalWindows local;
    local.findTopLevel = FindTopLevel;
    local.owns = Owns;
    local.send = SendLocal;
    local.post = PostLocal;
    local.sendFromPeer = SendFromPeer;
    local.postFromPeer = PostFromPeer;
    local.ensureApplication = EnsureApplication;
    InstallLocalWindows(local);
    return true;
}();

} // namespace

// The entry is a copy: FindWindow in other processes matches its class, title and parent, so a
// later change to w shows there only after another call.
void Publish(const Window& w) {
    DirectoryEntry e;
    e.handle = w.handle;
    e.owner = ProcessToken();
    e.className = w.cls ? w.cls->name : std::string();
    e.title = w.title;
    e.module = w.cls ? w.cls->modulePath : std::string();
    e.style = w.style;
    e.rect = w.rect;
    e.visible = (w.style & WS_VISIBLE) != 0;
    e.parent = w.parent;
    e.zStamp = w.z;
    PublishEntry(e);
}

} // namespace win16::user
