// The window tree: parents and owners, siblings in z-order, children by id, enumeration.
#include "user_private.h"

#include <algorithm>

using namespace win16::user;

// ---- GetParent ----
HWND GetParent(HWND h) {
    // Zero from parent means a top-level window, whose owner is given instead. A window of another
    // process has no Window here, so its directory entry answers.
    if (const Window* w = Find(h))
        return w->parent ? w->parent : w->owner;
    DirectoryEntry e;
    return LookUp(h, &e) ? e.parent : 0;
}

// ---- SetParent ----
HWND SetParent(HWND h, HWND newParent) {
    Window* w = Find(h);
    // Only a window that is already a child can move, and only to a parent of this process. Parent
    // 0 is refused too.
    if (!w || !w->parent || (newParent && !Find(newParent)) || !newParent)
        return 0; // moving between top level and child is not supported
    const HWND old = w->parent;
    std::erase(Find(old)->children, h);
    w->parent = newParent;
    // The child enters on top of its new siblings. Its rect is untouched, so it keeps the same
    // offset, now measured from the new parent's client corner.
    Find(newParent)->children.insert(Find(newParent)->children.begin(), h);
    InvalidateRect(old, nullptr, TRUE);
    InvalidateRect(h, nullptr, TRUE);
    Publish(*w);
    return old;
}

// ---- IsChild ----
BOOL IsChild(HWND parent, HWND h) {
    // Climbs from h towards the top level, so a grandchild counts, but a window is not its own
    // child. Owners are not followed.
    for (const Window* w = Find(h); w && w->parent; w = Find(w->parent))
        if (w->parent == parent)
            return TRUE;
    return FALSE;
}

// ---- GetWindow: siblings in z-order, the first child, the owner ----
HWND GetWindow(HWND h, UINT relation) {
    const Window* w = Find(h);
    if (!w)
        return 0;
    if (relation == GW_CHILD)
        return w->children.empty() ? 0 : w->children.front();
    if (relation == GW_OWNER)
        return w->owner;
    // The list is topmost first. With siblings 5, 9, 12 and h = 9, next gives 12 and previous 5;
    // next of 12 and previous of 5 give 0.
    const std::vector<HWND> siblings = w->parent ? Find(w->parent)->children : TopLevelWindows();
    auto it = std::find(siblings.begin(), siblings.end(), h);
    switch (relation) {
    case GW_HWNDFIRST:
        return siblings.front();
    case GW_HWNDLAST:
        return siblings.back();
    case GW_HWNDNEXT:
        return it + 1 < siblings.end() ? *(it + 1) : 0;
    case GW_HWNDPREV:
        return it != siblings.begin() ? *(it - 1) : 0;
    }
    return 0;
}

// ---- GetTopWindow ----
HWND GetTopWindow(HWND h) {
    if (h == 0 || h == kDesktopWindow)
        return TopLevelWindows().empty() ? 0 : TopLevelWindows().front();
    return GetWindow(h, GW_CHILD);
}

// ---- GetNextWindow ----
HWND GetNextWindow(HWND h, UINT direction) {
    return GetWindow(h, direction);
}

// ---- GetDlgItem: the child with that control id ----
HWND GetDlgItem(HWND parent, int16_t id) {
    if (const Window* w = Find(parent))
        for (HWND c : w->children)
            if (Find(c)->id == WORD(id))
                return c;
    return 0;
}

// ---- GetDlgCtrlID ----
int16_t GetDlgCtrlID(HWND h) {
    const Window* w = Find(h);
    return w ? int16_t(w->id) : 0;
}

// ---- EnumChildWindows: every descendant, depth first ----
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
    const Window* w = Find(parent);
    if (!w || !proc)
        return FALSE;
    // A copy, because the callback may create, destroy or reorder children during the walk.
    const std::vector<HWND> children = w->children;
    for (HWND c : children) {
        if (!Find(c))
            continue; // destroyed by the callback meanwhile
        if (!proc(c, lParam))
            return FALSE;
        // The callback may have destroyed c, hence the second look. A FALSE from any depth ends
        // the whole enumeration.
        if (Find(c) && !EnumChildWindows(c, proc, lParam))
            return FALSE;
    }
    return TRUE;
}

// ---- EnumWindows: the top-level windows of the desktop ----
BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam) {
    if (!proc)
        return FALSE;
    for (HWND h : TopLevelWindows())
        if (!proc(h, lParam))
            return FALSE;
    // This process's windows came first, so the owner test keeps them from being reported twice.
    for (const DirectoryEntry& e : LiveEntries())
        if (e.owner != ProcessToken() && e.parent == 0 && !proc(e.handle, lParam))
            return FALSE;
    return TRUE;
}

namespace {

RECT RectOf(const QRect& r) {
    // RECT's right and bottom lie one past the last pixel, while QRect::right() is the last pixel
    // itself: left 10 and width 100 give 110, not 109.
    return RECT{int16_t(r.left()), int16_t(r.top()), int16_t(r.left() + r.width()),
                int16_t(r.top() + r.height())};
}

} // namespace

std::vector<win16::TopLevelWindow> win16::TopLevelWindowsOfDesktop() {
    std::vector<TopLevelWindow> windows;
    for (HWND h : TopLevelWindows()) {
        const Window* w = Find(h);
        windows.push_back(
            {h, w->cls->name, RectOf(w->rect), (w->style & WS_VISIBLE) != 0, IsMinimized(*w)});
    }
    // Windows of other processes are described by their directory entries alone, so the minimized
    // state is read from the published style.
    for (const DirectoryEntry& e : LiveEntries())
        if (e.owner != ProcessToken() && e.parent == 0)
            windows.push_back(
                {e.handle, e.className, RectOf(e.rect), e.visible, (e.style & WS_MINIMIZE) != 0});
    return windows;
}
