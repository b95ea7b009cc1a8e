// Windows of this process: creation, destruction, the parent and child tree, text and words.
#include "user_private.h"

#include <QDateTime>
#include <QWidget>

#include <algorithm>
#include <cstring>

namespace win16::user {
namespace {

// Keeps the windows of this process in a table by handle, and creates, measures, raises and
// destroys them. CreateWindowEx stores and links a new window before it sends the creation
// messages, and DestroyWindow sends its messages before it unlinks and frees. The table owns the
// Window objects; the sibling lists hold handles only. A window procedure may destroy windows
// during a message, so code looks a handle up again afterwards instead of keeping the pointer.
// Text and class name queries turn to the desktop directory for windows of other processes.
std::map<HWND, std::unique_ptr<Window>>& Table() {
    static std::map<HWND, std::unique_ptr<Window>> table;
    return table;
}

std::vector<HWND>& TopLevels() { // top of the z-order first
    static std::vector<HWND> order;
    return order;
}

// Where a window asked for with CW_USEDEFAULT goes: a cascade from the top-left corner.
QRect DefaultRect(int x, int y, int cx, int cy) {
    static int cascade = 0;
    const QRect screen = ScreenRect();
    if (x == CW_USEDEFAULT) {
        // Eight steps of 24 pixels, 0 to 168, then from the corner again. A default x makes y
        // meaningless, so both are set.
        const int step = 24 * (cascade++ % 8);
        x = step;
        y = step;
    }
    // A default width replaces the height as well: a screen of 1024 by 768 gives 768 by 576.
    if (cx == CW_USEDEFAULT) {
        cx = screen.width() * 3 / 4;
        cy = screen.height() * 3 / 4;
    }
    return QRect(x, y, std::max(cx, 0), std::max(cy, 0));
}

void Unlink(Window& w) {
    if (w.parent) {
        // A parent that is already gone has no list to clean.
        if (Window* p = Find(w.parent))
            std::erase(p->children, w.handle);
    } else {
        std::erase(TopLevels(), w.handle);
    }
}

} // namespace

Window* Find(HWND handle) {
    // The pointer holds until DestroyWindow erases the entry; other insertions and removals do not
    // move the Window.
    auto it = Table().find(handle);
    return it == Table().end() ? nullptr : it->second.get();
}

std::vector<HWND> TopLevelWindows() {
    // Returned by value, so callers may loop over it while windows come and go.
    return TopLevels();
}

void RaiseTopLevel(HWND h) {
    Window* w = Find(h);
    if (!w || w->parent)
        return;
    // Stamps grow with the clock, so that the latest raise of any process is on top.
    static long long last = 0;
    // Milliseconds times 1000 leave room for many raises within one tick of the clock.
    const long long now = QDateTime::currentMSecsSinceEpoch() * 1000;
    // Strictly growing even when the clock stands still or steps back: a second raise in the same
    // millisecond gets the first stamp plus one. The stamp is not published here; CreateWindowEx
    // does so after this call.
    w->z = last = std::max(last + 1, now);
    std::erase(TopLevels(), h);
    TopLevels().insert(TopLevels().begin(), h);
}

bool IsMinimized(const Window& w) {
    return (w.style & WS_MINIMIZE) != 0;
}

NonClient NonClientOf(DWORD style, DWORD exStyle) {
    NonClient nc;
    int frame = 0;
    // The first match decides, thickest frame first. WS_CAPTION is WS_BORDER and WS_DLGFRAME
    // together, so the dialog test needs WS_DLGFRAME without WS_BORDER, and a plain captioned
    // window falls through to the thin border.
    if (style & WS_THICKFRAME)
        frame = GetSystemMetrics(SM_CXFRAME);
    else if ((exStyle & WS_EX_DLGMODALFRAME) || (style & WS_CAPTION) == WS_DLGFRAME)
        frame = GetSystemMetrics(SM_CXDLGFRAME);
    else if (style & WS_BORDER)
        frame = GetSystemMetrics(SM_CXBORDER);
    nc.left = nc.right = nc.top = nc.bottom = frame;
    // Both bits must be set; either one alone gives a border without a caption.
    if ((style & WS_CAPTION) == WS_CAPTION)
        nc.caption = GetSystemMetrics(SM_CYCAPTION);
    return nc;
}

QRect ClientRectIn(const Window& w) {
    // An icon has no frame, so all of it counts as client area.
    if (IsMinimized(w))
        return QRect(0, 0, w.rect.width(), w.rect.height());
    const NonClient nc = NonClientOf(w.style, w.exStyle);
    // A window of 200 by 100 with frame 4 and caption 20 has its client area at (4, 24), sized 192
    // by 72. A window smaller than its frame gets 0, not a negative size.
    const int cx = std::max(0, w.rect.width() - nc.left - nc.right);
    const int cy = std::max(0, w.rect.height() - nc.top - nc.bottom - nc.caption);
    return QRect(nc.left, nc.top + nc.caption, cx, cy);
}

QPoint ClientOriginOnScreen(const Window& w) {
    QPoint origin = w.rect.topLeft() + ClientRectIn(w).topLeft();
    // A child's rect is relative to its parent's client area, so each ancestor adds its corner and
    // frame. The top-level rect is in screen coordinates and ends the sum.
    for (const Window* p = Find(w.parent); p; p = Find(p->parent))
        origin += p->rect.topLeft() + ClientRectIn(*p).topLeft();
    return origin;
}

} // namespace win16::user

using namespace win16::user;

// ---- CreateWindow ----
HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int16_t x, int16_t y,
                  int16_t width, int16_t height, HWND parent, HMENU menu, HINSTANCE instance,
                  void* param) {
    return CreateWindowEx(0, className, windowName, style, x, y, width, height, parent, menu,
                          instance, param);
}

// ---- CreateWindowEx ----
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int16_t x,
                    int16_t y, int16_t width, int16_t height, HWND parent, HMENU menu,
                    HINSTANCE instance, void* param) {
    // Classes are found by name only; an atom is refused.
    if (!className || IS_INTRESOURCE(className))
        return 0;
    EnsureApplication();
    auto cls = FindClass(className);
    if (!cls) {
        qCWarning(lcUser) << "CreateWindow: no class" << className;
        return 0;
    }
    const bool child = (style & WS_CHILD) != 0;
    if (child && !Find(parent)) {
        qCWarning(lcUser) << "CreateWindow: a child window needs a parent of this process";
        return 0;
    }
    StartListening();
    // Claimed after the checks on class and parent, so a call they refuse uses up no handle.
    const HWND h = ClaimHandle();
    if (!h)
        return 0;

    auto owned = std::make_unique<Window>();
    Window& w = *owned;
    w.handle = h;
    w.cls = cls;
    w.title = windowName && !IS_INTRESOURCE(windowName) ? windowName : "";
    // The window starts hidden and in normal form; ShowWindow or SetMinimized applies these bits
    // at the end, once the procedure has seen its creation.
    w.style = style & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
    w.exStyle = exStyle;
    // The same argument is the parent of a child but the owner of a top-level window. Likewise
    // menu carries the control id of a child.
    w.parent = child ? parent : 0;
    w.owner = child ? 0 : parent;
    w.id = child ? WORD(menu) : 0;
    w.instance = instance ? instance : cls->instance;
    w.proc = cls->proc;
    w.extra.assign(size_t(cls->cbWndExtra), 0);
    w.acceptFiles = (exStyle & WS_EX_ACCEPTFILES) != 0;
    if (child) {
        w.rect = QRect(x == CW_USEDEFAULT ? 0 : x, y == CW_USEDEFAULT ? 0 : y,
                       width == CW_USEDEFAULT ? 0 : std::max<int>(width, 0),
                       height == CW_USEDEFAULT ? 0 : std::max<int>(height, 0));
    } else {
        w.rect = DefaultRect(x, y, width, height);
    }
    w.normalRect = w.rect;
    // Only the pointer moves, so w stays valid. The entry must exist before the first message, as
    // handlers look the window up.
    Table()[h] = std::move(owned);
    if (child)
        Find(parent)->children.insert(Find(parent)->children.begin(), h);
    else
        TopLevels().insert(TopLevels().begin(), h);
    if (!child) {
        RaiseTopLevel(h);
        CreateFrameWidget(w);
    }
    Publish(w);

    CREATESTRUCT cs{};
    cs.lpCreateParams = param;
    cs.hInstance = w.instance;
    cs.hMenu = menu;
    cs.hwndParent = parent;
    // Position and size are those chosen, with CW_USEDEFAULT already resolved, while style is
    // passed on as the caller gave it.
    cs.x = int16_t(w.rect.x());
    cs.y = int16_t(w.rect.y());
    cs.cx = int16_t(w.rect.width());
    cs.cy = int16_t(w.rect.height());
    cs.style = LONG(style);
    cs.lpszName = windowName;
    cs.lpszClass = className;
    cs.dwExStyle = exStyle;
    // Zero from WM_NCCREATE refuses, and WM_CREATE is then not sent; WM_CREATE itself refuses with
    // -1.
    if (!SendMessage(h, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) ||
        SendMessage(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        qCDebug(lcUser) << "creation refused by the window procedure";
        DestroyWindow(h);
        return 0;
    }
    if (!Find(h))
        return 0; // destroyed during its own creation
    const QRect client = ClientRectIn(*Find(h));
    SendMessage(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.width(), client.height()));
    if (Window* again = Find(h)) {
        // The client corner: on the screen for a top-level window, in the parent's client area for
        // a child.
        const QPoint origin = again->rect.topLeft() + client.topLeft();
        SendMessage(h, WM_MOVE, 0, MAKELPARAM(origin.x(), origin.y()));
    }
    if (child && !(exStyle & WS_EX_NOPARENTNOTIFY))
        SendMessage(parent, WM_PARENTNOTIFY, WM_CREATE, MAKELPARAM(h, WORD(menu)));
    // WS_MINIMIZE wins over WS_MAXIMIZE. A hidden window is only turned into an icon, without
    // being shown.
    if (Find(h) && (style & WS_MINIMIZE)) {
        if (style & WS_VISIBLE)
            ShowWindow(h, SW_SHOWMINNOACTIVE);
        else
            SetMinimized(h, true);
    } else if (Find(h) && (style & WS_VISIBLE)) {
        ShowWindow(h, (style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : SW_SHOW);
    }
    return Find(h) ? h : 0;
}

// ---- DestroyWindow: WM_DESTROY while the children still exist, then the children, then gone
BOOL DestroyWindow(HWND h) {
    Window* w = Find(h);
    // The flag stops a second run when a handler calls DestroyWindow on the window being
    // destroyed.
    if (!w || w->destroying)
        return FALSE;
    w->destroying = true;
    if (w->style & WS_VISIBLE)
        ShowWindow(h, SW_HIDE);
    if (Window* again = Find(h); again && again->parent && !(again->exStyle & WS_EX_NOPARENTNOTIFY))
        SendMessage(again->parent, WM_PARENTNOTIFY, WM_DESTROY, MAKELPARAM(h, again->id));
    SendMessage(h, WM_DESTROY, 0, 0);
    if (Window* again = Find(h)) {
        // A copy, since each destroyed child removes itself from the parent's list.
        const std::vector<HWND> children = again->children;
        for (HWND c : children)
            DestroyWindow(c);
    }
    KillTimersOf(h);
    RemoveTrayIconOf(h);
    SendMessage(h, WM_NCDESTROY, 0, 0);
    w = Find(h);
    if (!w)
        return TRUE;
    // After WM_NCDESTROY, so that messages posted by that last handler go too.
    DropMessagesFor(h);
    Unlink(*w);
    Unpublish(h);
    if (w->widget)
        DestroyFrameWidget(*w);
    if (w->control) {
        w->control->hide();
        // Deleted later by Qt's event loop, because the control may be in the middle of its own
        // event that led here.
        w->control->deleteLater();
    }
    Table().erase(h);
    if (GetFocus() == h)
        SetFocus(0);
    if (GetCapture() == h)
        ReleaseCapture();
    return TRUE;
}

// ---- IsWindow: a window of any live process of the desktop ----
BOOL IsWindow(HWND h) {
    if (h == kDesktopWindow || Find(h))
        return TRUE;
    return LookUp(h, nullptr) ? TRUE : FALSE;
}

// ---- SetWindowText ----
void SetWindowText(HWND h, LPCSTR text) {
    // Sent as a message so that the window procedure can handle the text. Windows of other
    // processes are left alone.
    if (Find(h))
        SendMessage(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : ""));
}

// ---- GetWindowText: also of another process's window ----
int16_t GetWindowText(HWND h, LPSTR text, int16_t size) {
    if (!text || size <= 0)
        return 0;
    if (Find(h))
        return int16_t(SendMessage(h, WM_GETTEXT, WPARAM(size), reinterpret_cast<LPARAM>(text)));
    DirectoryEntry e;
    // An unknown handle leaves an empty string, not old buffer contents.
    text[0] = 0;
    if (!LookUp(h, &e))
        return 0;
    // One byte is kept for the terminator: size 5 and title "Notepad" give "Note" and the result
    // 4.
    const size_t n = std::min(e.title.size(), size_t(size - 1));
    std::memcpy(text, e.title.data(), n);
    text[n] = 0;
    return int16_t(n);
}

// ---- GetWindowTextLength ----
int16_t GetWindowTextLength(HWND h) {
    if (Find(h))
        return int16_t(SendMessage(h, WM_GETTEXTLENGTH, 0, 0));
    DirectoryEntry e;
    return LookUp(h, &e) ? int16_t(e.title.size()) : 0;
}

// ---- GetClassName ----
int16_t GetClassName(HWND h, LPSTR name, int16_t size) {
    if (!name || size <= 0)
        return 0;
    std::string cls;
    DirectoryEntry e;
    if (const Window* w = Find(h))
        cls = w->cls->name;
    else if (LookUp(h, &e))
        cls = e.className;
    // An unknown handle leaves cls empty, so the buffer gets an empty string and the result is 0.
    const size_t n = std::min(cls.size(), size_t(size - 1));
    std::memcpy(name, cls.data(), n);
    name[n] = 0;
    return int16_t(n);
}
