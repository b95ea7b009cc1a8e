// Finding windows on the desktop by point, and the system metrics (by name: remote.cpp).
#include "user_private.h"

#include <cstring>

namespace win16::user {
namespace {

// Descends one level per call, keeping the point in screen coordinates throughout; a handle that
// Find does not know, or a minimized window, comes back as it is.
HWND DeepestChild(HWND h, QPoint screen) {
    const Window* w = Find(h);
    if (!w || IsMinimized(*w))
        return h;
    // Child rectangles are relative to the parent's client area, so each is shifted by this origin
    // before the test.
    const QPoint origin = ClientOriginOnScreen(*w);
    for (HWND c : w->children) {
        const Window* child = Find(c);
        // The first visible child in list order that holds the point wins; later siblings are not
        // tried.
        if ((child->style & WS_VISIBLE) && child->rect.translated(origin).contains(screen))
            return DeepestChild(c, screen);
    }
    return h;
}

} // namespace

} // namespace win16::user

using namespace win16::user;

// ---- GetSystemMetrics: the look of a VGA desktop, with the real screen size ----
int16_t GetSystemMetrics(int16_t index) {
    switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
        // Must come before ScreenRect, since Qt knows the screen only once its application object
        // exists.
        EnsureApplication();
        return int16_t(ScreenRect().width());
    case SM_CYSCREEN:
        EnsureApplication();
        return int16_t(ScreenRect().height());
    case SM_CYFULLSCREEN:
        EnsureApplication();
        // The 20 matches SM_CYCAPTION: a screen 768 high gives 748.
        return int16_t(ScreenRect().height() - 20);
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
        return 17;
    case SM_CYCAPTION:
        return 20;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return 4;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return 4;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return 32;
    case SM_CYMENU:
    case SM_CXSIZE:
    case SM_CYSIZE:
        return 18;
    case SM_MOUSEPRESENT:
    case SM_DBCSENABLED:
        return 1;
    case SM_CXMIN:
    case SM_CXMINTRACK:
        return 100;
    case SM_CYMIN:
    case SM_CYMINTRACK:
        return 28;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
        return 4;
    case SM_CXICONSPACING:
        return 75;
    case SM_CYICONSPACING:
        return 72;
    }
    return 0;
}

// ---- WindowFromPoint: the topmost visible window of the desktop under a screen point ----
HWND WindowFromPoint(POINT point) {
    const QPoint p(point.x, point.y);
    HWND best = 0;
    long long bestZ = -1;
    for (const DirectoryEntry& e : LiveEntries()) {
        // Entries with a parent are left to DeepestChild.
        if (e.parent || !e.visible || !e.rect.contains(p))
            continue;
        const long long z = e.zStamp + ((e.style & WS_EX_TOPMOST) ? (1LL << 60) : 0);
        // Starting from -1 lets a stamp of 0 win; on a tie the earlier entry stays.
        if (z > bestZ) {
            bestZ = z;
            best = e.handle;
        }
    }
    // A window in the directory that Find does not know has no child list to search here, so its
    // top-level handle is the answer.
    return Find(best) ? DeepestChild(best, p) : best;
}

// ---- ChildWindowFromPoint: point in the parent's client coordinates ----
HWND ChildWindowFromPoint(HWND parent, POINT point) {
    const Window* w = Find(parent);
    if (!w)
        return 0;
    const QPoint p(point.x, point.y);
    // Moves the client rectangle to (0, 0) to match the point: one of 200 by 100 at (4, 24)
    // accepts (10, 10). A point outside gives 0, not the parent.
    if (!ClientRectIn(*w).translated(-ClientRectIn(*w).topLeft()).contains(p))
        return 0;
    // Looks at direct children only and, unlike DeepestChild, takes hidden ones too.
    for (HWND c : w->children)
        if (Find(c)->rect.contains(p))
            return c;
    return parent;
}
