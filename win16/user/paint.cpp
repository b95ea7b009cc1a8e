// Painting: update regions, WM_PAINT, BeginPaint/EndPaint and GetDC over the backing picture
// of the top-level window, so drawing outside WM_PAINT reaches the screen as well.
#include "user_private.h"

#include <QPainter>

namespace win16::user {
namespace {

// Update regions are kept in these coordinates, with the client area's own corner at 0,0.
QRect ClientArea(const Window& w) {
    const QRect c = ClientRectIn(w);
    return QRect(0, 0, c.width(), c.height());
}

Window* TopOf(Window* w) {
    while (w && w->parent)
        w = Find(w->parent);
    return w;
}

// Each ancestor must have WS_VISIBLE, but only the window without a parent is tested for being
// minimized.
bool Showing(const Window& w) {
    for (const Window* p = &w; p; p = Find(p->parent)) {
        if (!(p->style & WS_VISIBLE))
            return false;
        if (!p->parent && IsMinimized(*p))
            return false;
    }
    return true;
}

// Looks depth first, a parent before its children. The update region is left alone, so the same
// window is found again until BeginPaint or ValidateRect empties it. A hidden window is passed
// over with its whole subtree and keeps its region.
bool FindPaint(HWND h, MSG* msg) {
    const Window* w = Find(h);
    if (!w || !Showing(*w))
        return false;
    if (!w->update.isEmpty()) {
        *msg = MSG{h, WM_PAINT, 0, 0, GetTickCount(), {0, 0}};
        return true;
    }
    for (HWND c : w->children)
        if (FindPaint(c, msg))
            return true;
    return false;
}

// area is in w's client coordinates and is shifted into each child's before the recursion, which
// ends where nothing overlaps. For a child at 10,20 whose client area starts at 1,1 inside it, a
// 50 by 50 area at 0,0 moves to -11,-21, so at most 39 by 29 pixels of the child are marked.
void Invalidate(Window& w, const QRect& area, bool erase) {
    const QRect r = area & ClientArea(w);
    if (r.isEmpty())
        return;
    w.update += r;
    w.erase = w.erase || erase;
    if (w.style & WS_CLIPCHILDREN)
        return;
    // The parent paints over its children, so they paint again after it.
    for (HWND c : w.children) {
        Window* child = Find(c);
        const QRect inChild = r.translated(-child->rect.topLeft() - ClientRectIn(*child).topLeft());
        Invalidate(*child, inChild, erase);
    }
}

// An entry lives from BeginPaint to EndPaint; EraseBackground reads it to limit its fill.
std::map<HWND, QRect>& Painting() { // surface rectangles being painted now
    static std::map<HWND, QRect> painting;
    return painting;
}

} // namespace

// Nothing is removed here, whatever TakeNext was asked: a paint message is derived from the update
// regions and never queued.
bool TakePaint(MSG* msg) {
    for (HWND h : TopLevelWindows())
        if (FindPaint(h, msg))
            return true;
    return false;
}

// Walks up to the top-level window, adding offsets and cutting the visible part to each ancestor's
// client area. With a child at 10,20, its client area at 1,1 inside it and the parent's at 4,23,
// origin becomes 15,44 in the top-level picture.
QImage* SurfaceOf(HWND h, QPoint* origin, QRect* clip) {
    Window* w = Find(h);
    if (!w || w->control)
        return nullptr;
    Window* top = TopOf(w);
    QImage* image = BackingPicture(*top);
    if (!image)
        return nullptr;
    QPoint pos = ClientRectIn(*w).topLeft();
    QRect visible = QRect(pos, ClientRectIn(*w).size());
    for (Window* p = w; p->parent; p = Find(p->parent)) {
        const Window* parent = Find(p->parent);
        const QPoint shift = p->rect.topLeft() + ClientRectIn(*parent).topLeft();
        pos += shift;
        visible.translate(shift);
        visible &= ClientRectIn(*parent);
    }
    // The picture and origin are still returned, only with an empty clip.
    if (IsMinimized(*top))
        visible = QRect();
    if (origin)
        *origin = pos;
    if (clip)
        *clip = visible & image->rect();
    return image;
}

void EraseBackground(Window& w, HDC) {
    const HBRUSH brush = w.cls->background;
    if (!brush)
        return;
    QPoint origin;
    QRect clip;
    QImage* image = SurfaceOf(w.handle, &origin, &clip);
    if (!image)
        return;
    auto it = Painting().find(w.handle);
    // Between BeginPaint and EndPaint only the rectangle being painted is filled, otherwise the
    // whole visible client area.
    const QRect area = it != Painting().end() ? it->second & clip : clip;
    QBrush fill = BrushOf(brush);
    QPainter painter(image);
    painter.fillRect(area, fill);
    painter.end();
    WindowSurfaceChanged(w.handle, area);
}

} // namespace win16::user

namespace win16 {

QImage* WindowSurface(HWND window, QPoint* origin, QRect* clip) {
    return user::SurfaceOf(window, origin, clip);
}

// dirty is in the coordinates of the top-level window's picture, not the client coordinates of
// window.
void WindowSurfaceChanged(HWND window, const QRect& dirty) {
    user::Window* w = user::Find(window);
    while (w && w->parent)
        w = user::Find(w->parent);
    if (w && !dirty.isEmpty())
        user::ScreenChanged(*w, dirty);
}

} // namespace win16

using namespace win16::user;

// ---- InvalidateRect: 0 as the window invalidates every window of the program ----
void InvalidateRect(HWND h, const RECT* rect, BOOL erase) {
    if (h == 0) {
        for (HWND top : TopLevelWindows())
            InvalidateRect(top, nullptr, erase);
        return;
    }
    Window* w = Find(h);
    if (!w)
        return;
    // RECT excludes its right and bottom edges while QRect's corner points are inclusive, hence
    // the - 1: 0,0,10,10 becomes 10 by 10 pixels.
    const QRect area =
        rect ? QRect(QPoint(rect->left, rect->top), QPoint(rect->right - 1, rect->bottom - 1))
             : ClientArea(*w);
    Invalidate(*w, area, erase != 0);
    // No message is queued for a paint, so a delivery has to be asked for to get the regions
    // looked at.
    ScheduleDelivery();
}

// ---- ValidateRect ----
void ValidateRect(HWND h, const RECT* rect) {
    Window* w = Find(h);
    if (!w)
        return;
    if (!rect) {
        w->update = QRegion();
        w->erase = false;
        return;
    }
    w->update -= QRect(QPoint(rect->left, rect->top), QPoint(rect->right - 1, rect->bottom - 1));
}

// ---- GetUpdateRect ----
BOOL GetUpdateRect(HWND h, RECT* rect, BOOL erase) {
    Window* w = Find(h);
    if (!w)
        return FALSE;
    const QRect r = w->update.boundingRect();
    if (rect)
        *rect = RECT{int16_t(r.left()), int16_t(r.top()), int16_t(r.left() + r.width()),
                     int16_t(r.top() + r.height())};
    if (erase && w->erase && !r.isEmpty()) {
        HDC dc = GetDC(h);
        SendMessage(h, WM_ERASEBKGND, dc, 0);
        ReleaseDC(h, dc);
        // The window is looked up again because its procedure may have destroyed it during the
        // erase.
        if ((w = Find(h)))
            w->erase = false;
    }
    return r.isEmpty() ? FALSE : TRUE;
}

// ---- UpdateWindow: paints now what waits ----
void UpdateWindow(HWND h) {
    Window* w = Find(h);
    if (!w)
        return;
    // The message goes straight to the procedure, ahead of anything posted. m.hwnd may be a
    // descendant of h, and stays 0 when nothing waits.
    MSG m{};
    if (FindPaint(h, &m))
        SendMessage(m.hwnd, WM_PAINT, 0, 0);
    if (Find(m.hwnd) && m.hwnd)
        ValidateRect(m.hwnd, nullptr);
    // The children are walked in a copy, since a procedure called on the way may create or destroy
    // windows.
    if ((w = Find(h)))
        for (HWND c : std::vector<HWND>(w->children))
            UpdateWindow(c);
}

// ---- BeginPaint ----
HDC BeginPaint(HWND h, PAINTSTRUCT* ps) {
    Window* w = Find(h);
    if (!w || !ps)
        return 0;
    *ps = PAINTSTRUCT{};
    const QRect paint = w->update.boundingRect() & ClientArea(*w);
    const bool erase = w->erase;
    // Region and flag are taken before WM_ERASEBKGND is sent, so a search for paints during that
    // send does not find this same request again.
    w->update = QRegion();
    w->erase = false;
    QPoint origin;
    QRect clip;
    QImage* image = SurfaceOf(h, &origin, &clip);
    const QRect area = paint.translated(origin) & clip;
    // Must be set before the erase message below, whose default handling reads it. It is in
    // picture coordinates, while rcPaint stays in client coordinates.
    Painting()[h] = area;
    HDC dc = 0;
    if (image)
        dc = win16::CreateSurfaceDC(h, image, origin, area);
    ps->hdc = dc;
    ps->rcPaint =
        RECT{int16_t(paint.left()), int16_t(paint.top()), int16_t(paint.left() + paint.width()),
             int16_t(paint.top() + paint.height())};
    ps->fErase = TRUE;
    if (erase && SendMessage(h, WM_ERASEBKGND, dc, 0))
        ps->fErase = FALSE;
    return dc;
}

// ---- EndPaint ----
void EndPaint(HWND h, const PAINTSTRUCT* ps) {
    QRect dirty;
    if (ps && ps->hdc)
        dirty = win16::DeleteSurfaceDC(ps->hdc);
    auto it = Painting().find(h);
    if (it != Painting().end()) {
        // The background was filled directly in the picture, not through this DC, so the whole
        // painted rectangle counts as changed.
        dirty |= it->second;
        Painting().erase(it);
    }
    win16::WindowSurfaceChanged(h, dirty);
}

// ---- GetDC: draws into the window's picture at any time ----
HDC GetDC(HWND h) {
    if (h == 0 || h == kDesktopWindow) {
        // The screen itself is not ours to draw on; this one serves for measuring text.
        static QImage screen(1, 1, QImage::Format_RGB32);
        return win16::CreateSurfaceDC(0, &screen, QPoint(0, 0), QRect());
    }
    QPoint origin;
    QRect clip;
    QImage* image = SurfaceOf(h, &origin, &clip);
    // The clip is the visible client area, not the update region, and what waits to be painted
    // stays waiting.
    return image ? win16::CreateSurfaceDC(h, image, origin, clip) : 0;
}

// ---- ReleaseDC ----
int16_t ReleaseDC(HWND h, HDC dc) {
    if (!dc)
        return 0;
    const QRect dirty = win16::DeleteSurfaceDC(dc);
    // The screen's DC drew on a one-pixel picture of its own, so there is no window to refresh.
    if (h && h != kDesktopWindow)
        win16::WindowSurfaceChanged(h, dirty);
    return 1;
}
