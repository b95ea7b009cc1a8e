// Window geometry: showing, minimizing, moving and sizing, and the rectangles of windows.
#include "user_private.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cstring>

namespace win16::user {

// Keeps a window's rectangle and style bits in step with its widget and its published directory
// entry, and answers queries about them. Moving and sizing run through ApplyRect, minimizing and
// restoring through SetMinimized; both record the new state before they send messages. A sent
// message runs program code that may destroy the window, so handles are looked up again with Find
// before a Window is used after it. A child's rectangle is relative to its parent's client area, a
// top-level window's to the screen. QRect's right() and bottom() lie inside the rectangle, while
// RECT's edges lie just outside, hence the + 1 in conversions.
QRect ScreenRect() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 640, 480);
}

QRect IconRect(HWND h) {
    const QRect screen = ScreenRect();
    const int cx = GetSystemMetrics(SM_CXICONSPACING), cy = GetSystemMetrics(SM_CYICONSPACING);
    const int icon = GetSystemMetrics(SM_CXICON);
    // The lowest slot along the bottom of the screen that no other icon of the desktop takes.
    std::vector<int> taken;
    // The division undoes the placing below: with a spacing of 75 and an icon of 32, an icon at x
    // = 171 is in slot 2. A dragged icon blocks the slot its left edge falls in.
    for (const DirectoryEntry& e : LiveEntries())
        if (e.handle != h && e.parent == 0 && (e.style & WS_MINIMIZE))
            taken.push_back((e.rect.x() - screen.x()) / cx);
    int slot = 0;
    // Takes the first gap: with slots 0, 1 and 3 in use the icon goes to slot 2.
    while (std::find(taken.begin(), taken.end(), slot) != taken.end())
        ++slot;
    // The icon is centred in its slot, 2 pixels below the slot's top, matching the offsets
    // PaintIcon and EndMove use. On a screen 480 high with a spacing of 75, y is 407.
    return QRect(screen.x() + slot * cx + (cx - icon) / 2, screen.bottom() + 1 - cy + 2, icon,
                 icon);
}

void SetMinimized(HWND h, bool minimized) {
    Window* w = Find(h);
    // Leaving when the state is already right also protects normalRect: minimizing twice would
    // save the icon's rectangle as the one to come back to.
    if (!w || w->parent || IsMinimized(*w) == minimized)
        return;
    if (minimized) {
        // Has to be saved before IconRect's result replaces rect.
        w->normalRect = w->rect;
        w->style |= WS_MINIMIZE;
        w->style &= ~DWORD(WS_MAXIMIZE);
        w->rect = IconRect(h);
    } else {
        w->style &= ~DWORD(WS_MINIMIZE);
        w->rect = w->normalRect;
    }
    SyncFrameWidget(*w);
    Publish(*w);
    // Taken before the send, after which w may no longer exist.
    const QRect client = ClientRectIn(*w);
    if (minimized) {
        SendMessage(h, WM_SIZE, SIZE_MINIMIZED, 0);
    } else {
        SendMessage(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.width(), client.height()));
        InvalidateRect(h, nullptr, TRUE);
    }
}

void ApplyRect(HWND h, const QRect& rect, bool fromScreen) {
    Window* w = Find(h);
    if (!w)
        return;
    if (IsMinimized(*w)) {
        // The icon stays where it is and no message goes out; the program hears of the new size
        // through WM_SIZE when SetMinimized restores the window.
        w->normalRect = rect; // where it comes back to
        return;
    }
    const QRect old = w->rect;
    // An unchanged rectangle sends nothing and repaints nothing.
    if (old == rect)
        return;
    w->rect = rect;
    w->normalRect = rect;
    // A change that came from the screen is already in the widget, so it isn't pushed back there.
    if (!fromScreen)
        SyncFrameWidget(*w);
    if (old.size() != rect.size())
        RedrawNonClient(*w);
    Publish(*w);
    if (w->parent) {
        // Covers the old place as well as the new one, so the parent repaints what the child
        // uncovered. Moving a 20x20 child from (10, 10) to (30, 10) invalidates x from 10 up to
        // 50.
        const QRect parentArea = old.united(rect);
        RECT r{int16_t(parentArea.left()), int16_t(parentArea.top()),
               int16_t(parentArea.right() + 1), int16_t(parentArea.bottom() + 1)};
        InvalidateRect(w->parent, &r, TRUE);
    }
    const QRect client = ClientRectIn(*w);
    if (old.topLeft() != rect.topLeft()) {
        // WM_MOVE reports the corner of the client area, not that of the frame.
        const QPoint origin = rect.topLeft() + client.topLeft();
        SendMessage(h, WM_MOVE, 0, MAKELPARAM(origin.x(), origin.y()));
    }
    // The WM_MOVE handler may have destroyed the window; client is a copy and still good.
    if (old.size() != rect.size() && Find(h)) {
        SendMessage(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.width(), client.height()));
        if (Window* again = Find(h)) {
            const UINT style = again->cls->style;
            const bool all = ((style & CS_HREDRAW) && old.width() != rect.width()) ||
                             ((style & CS_VREDRAW) && old.height() != rect.height());
            // Growing in either direction repaints everything. Shrinking does so only if the class
            // asks for it: going from 200 to 150 wide without CS_HREDRAW invalidates nothing.
            if (all || old.width() < rect.width() || old.height() < rect.height())
                InvalidateRect(h, nullptr, TRUE);
        }
    }
}

} // namespace win16::user

using namespace win16::user;

// ---- ShowWindow: returns whether the window was visible before ----
BOOL ShowWindow(HWND h, int16_t show) {
    Window* w = Find(h);
    if (!w)
        return FALSE;
    const BOOL wasVisible = (w->style & WS_VISIBLE) ? TRUE : FALSE;
    switch (show) {
    case SW_HIDE:
        if (!wasVisible)
            return FALSE;
        // Sent while the window still counts as visible; the style bit is cleared further down.
        SendMessage(h, WM_SHOWWINDOW, FALSE, 0);
        break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
        SetMinimized(h, true);
        break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
        SetMinimized(h, false);
        break;
    case SW_SHOWMAXIMIZED:
        // Restored first, because ApplyRect only stores the rectangle of a window that is still
        // minimized.
        SetMinimized(h, false);
        if (Window* again = Find(h); again && !again->parent) {
            again->style |= WS_MAXIMIZE;
            ApplyRect(h, ScreenRect(), false);
        }
        break;
    default:
        break;
    }
    // The cases above send messages, so w from the start may be stale.
    w = Find(h);
    if (!w)
        return wasVisible;
    if (show == SW_HIDE) {
        w->style &= ~DWORD(WS_VISIBLE);
    } else if (!wasVisible) {
        SendMessage(h, WM_SHOWWINDOW, TRUE, 0);
        if (!(w = Find(h)))
            return wasVisible;
        w->style |= WS_VISIBLE;
        if (!w->parent)
            RaiseTopLevel(h);
        InvalidateRect(h, nullptr, TRUE);
    }
    ShowControl(*w);
    if (w->parent) {
        // A hidden child leaves its pixels in the parent's area, so the parent has to repaint
        // there.
        RECT r{int16_t(w->rect.left()), int16_t(w->rect.top()), int16_t(w->rect.right() + 1),
               int16_t(w->rect.bottom() + 1)};
        InvalidateRect(w->parent, &r, TRUE);
    }
    SyncFrameWidget(*w);
    Publish(*w);
    return wasVisible;
}

// ---- IsWindowVisible ----
BOOL IsWindowVisible(HWND h) {
    // A window is visible only if it and all its ancestors have the style bit; the walk ends with
    // TRUE at the top-level window.
    for (const Window* w = Find(h); w; w = Find(w->parent))
        if (!(w->style & WS_VISIBLE))
            return FALSE;
        else if (!w->parent)
            return TRUE;
    // Reached when the walk meets a handle that Find doesn't know; the directory entry of h then
    // decides.
    DirectoryEntry e;
    return LookUp(h, &e) && e.visible ? TRUE : FALSE;
}

// ---- IsIconic ----
BOOL IsIconic(HWND h) {
    if (const Window* w = Find(h))
        return IsMinimized(*w) ? TRUE : FALSE;
    DirectoryEntry e;
    return LookUp(h, &e) && (e.style & WS_MINIMIZE) ? TRUE : FALSE;
}

// ---- OpenIcon ----
BOOL OpenIcon(HWND h) {
    return Find(h) ? (ShowWindow(h, SW_RESTORE), TRUE) : FALSE;
}

// ---- SetWindowPos ----
BOOL SetWindowPos(HWND h, HWND insertAfter, int16_t x, int16_t y, int16_t cx, int16_t cy,
                  UINT flags) {
    Window* w = Find(h);
    if (!w)
        return FALSE;
    // A minimized window's rect is the icon's. Starting from normalRect keeps the part that
    // SWP_NOMOVE or SWP_NOSIZE leaves alone, and ApplyRect stores the result there again.
    QRect r = IsMinimized(*w) ? w->normalRect : w->rect;
    if (!(flags & SWP_NOMOVE))
        r.moveTo(x, y);
    if (!(flags & SWP_NOSIZE))
        r.setSize(QSize(std::max<int>(cx, 0), std::max<int>(cy, 0)));
    if (!(flags & SWP_NOZORDER) && !w->parent) {
        if (insertAfter == HWND_TOPMOST)
            w->exStyle |= WS_EX_TOPMOST;
        else if (insertAfter == HWND_NOTOPMOST)
            w->exStyle &= ~DWORD(WS_EX_TOPMOST);
    }
    ApplyRect(h, r, false);
    if (!(w = Find(h)))
        return TRUE;
    if (!(flags & SWP_NOZORDER) && w->parent && insertAfter != HWND_TOP &&
        insertAfter != HWND_TOPMOST && insertAfter != HWND_NOTOPMOST) {
        // A child goes behind a sibling (or to the bottom): the dialogs' tab order.
        std::vector<HWND>& siblings = Find(w->parent)->children;
        const auto after = std::find(siblings.begin(), siblings.end(), insertAfter);
        // An insertAfter that is no sibling, or is h itself, leaves the order unchanged.
        if (insertAfter == HWND_BOTTOM || (after != siblings.end() && *after != h)) {
            std::erase(siblings, h);
            // Searched again because the erase invalidates after. With A, B, C, putting A behind C
            // gives B, C, A; HWND_BOTTOM isn't in the list, so h goes to the end.
            const auto at = std::find(siblings.begin(), siblings.end(), insertAfter);
            siblings.insert(at == siblings.end() ? siblings.end() : at + 1, h);
        }
    } else if (!(flags & SWP_NOZORDER) && insertAfter != HWND_BOTTOM) {
        BringWindowToTop(h);
    }
    // Comes last, so that the window appears at its new place.
    if (flags & SWP_SHOWWINDOW)
        ShowWindow(h, SW_SHOWNA);
    else if (flags & SWP_HIDEWINDOW)
        ShowWindow(h, SW_HIDE);
    return TRUE;
}

// ---- MoveWindow ----
BOOL MoveWindow(HWND h, int16_t x, int16_t y, int16_t width, int16_t height, BOOL repaint) {
    if (!Find(h))
        return FALSE;
    ApplyRect(h, QRect(x, y, std::max<int>(width, 0), std::max<int>(height, 0)), false);
    // ApplyRect sends messages, so the window may be gone by now; the call still reports success.
    if (repaint && Find(h))
        InvalidateRect(h, nullptr, TRUE);
    return TRUE;
}

// ---- BringWindowToTop ----
BOOL BringWindowToTop(HWND h) {
    Window* w = Find(h);
    if (!w)
        return FALSE;
    std::vector<HWND>* siblings = nullptr;
    if (w->parent)
        siblings = &Find(w->parent)->children;
    if (siblings) {
        // Front means topmost: TargetAt searches the children in this order.
        std::erase(*siblings, h);
        siblings->insert(siblings->begin(), h);
        InvalidateRect(h, nullptr, TRUE);
    } else {
        RaiseTopLevel(h);
        if (w->widget)
            w->widget->raise();
        Publish(*w);
    }
    return TRUE;
}

// ---- GetWindowRect: screen coordinates, also of another process's window ----
void GetWindowRect(HWND h, RECT* rect) {
    if (!rect)
        return;
    // Stays empty for an unknown handle, which yields 0, 0, 0, 0.
    QRect r;
    DirectoryEntry e;
    if (h == kDesktopWindow) {
        r = ScreenRect();
    } else if (const Window* w = Find(h)) {
        r = w->rect;
        if (const Window* p = Find(w->parent))
            r.translate(ClientOriginOnScreen(*p));
    } else if (LookUp(h, &e)) {
        r = e.rect;
    }
    *rect = RECT{int16_t(r.left()), int16_t(r.top()), int16_t(r.left() + r.width()),
                 int16_t(r.top() + r.height())};
}

// ---- GetClientRect ----
void GetClientRect(HWND h, RECT* rect) {
    if (!rect)
        return;
    // A minimized window has no client area and, like an unknown handle, gives all zeros.
    QRect r;
    if (h == kDesktopWindow)
        r = ScreenRect();
    else if (const Window* w = Find(h); w && !IsMinimized(*w))
        r = ClientRectIn(*w);
    *rect = RECT{0, 0, int16_t(r.width()), int16_t(r.height())};
}

// ---- ClientToScreen ----
void ClientToScreen(HWND h, POINT* point) {
    const Window* w = Find(h);
    if (!w || !point)
        return;
    const QPoint origin = ClientOriginOnScreen(*w);
    point->x = int16_t(point->x + origin.x());
    point->y = int16_t(point->y + origin.y());
}

// ---- ScreenToClient ----
void ScreenToClient(HWND h, POINT* point) {
    const Window* w = Find(h);
    if (!w || !point)
        return;
    const QPoint origin = ClientOriginOnScreen(*w);
    point->x = int16_t(point->x - origin.x());
    point->y = int16_t(point->y - origin.y());
}

// ---- AdjustWindowRect ----
void AdjustWindowRect(RECT* rect, DWORD style, BOOL menu) {
    AdjustWindowRectEx(rect, style, menu, 0);
}

// ---- AdjustWindowRectEx: the outer rectangle for a client rectangle ----
void AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle) {
    if (!rect)
        return;
    // The rectangle grows outward on all sides. With borders of 4, a caption of 20 and a menu bar
    // of 20, a client area of 0, 0, 100, 50 becomes -4, -44, 104, 54.
    const NonClient nc = NonClientOf(style, exStyle);
    rect->left = int16_t(rect->left - nc.left);
    rect->right = int16_t(rect->right + nc.right);
    rect->top = int16_t(rect->top - nc.top - nc.caption - (menu ? GetSystemMetrics(SM_CYMENU) : 0));
    rect->bottom = int16_t(rect->bottom + nc.bottom);
}

// ---- GetDesktopWindow ----
HWND GetDesktopWindow(void) {
    return kDesktopWindow;
}
