// Per-window and per-class values: window and class words, properties, enabling, focus.
#include "../kernel/modules.h"
#include "user_private.h"

#include <QCursor>
#include <QWidget>

#include <cstring>

namespace win16::user {
namespace {

// Reads and writes the values that windows and classes carry, and tracks the focus, capture and
// active window of this process. Named indexes reach fields of the Window or its class, while
// other indexes are byte offsets into the extra bytes. Longs are built from two words, and the
// pointer-sized calls fall back to the long ones. The three handles below may outlast their
// windows, so the getters check them with Find and give 0 for one that is gone.
HWND g_focus = 0;
HWND g_capture = 0;
HWND g_active = 0;

// Extra bytes of a window or class, read and written as little-endian words.
bool ExtraWord(std::vector<BYTE>& extra, int index, WORD* value, bool write) {
    // Both bytes must fit: with 4 extra bytes, index 2 is accepted and 3 refused. The negative
    // test comes first, as the cast to size_t would turn -1 into a huge number.
    if (index < 0 || size_t(index) + 2 > extra.size())
        return false;
    if (write) {
        // Low byte first: 0x1234 is stored as 0x34, 0x12.
        extra[size_t(index)] = BYTE(*value & 0xFF);
        extra[size_t(index) + 1] = BYTE(*value >> 8);
    } else {
        *value = WORD(extra[size_t(index)] | (extra[size_t(index) + 1] << 8));
    }
    return true;
}

bool ExtraLong(std::vector<BYTE>& extra, int index, LONG* value, bool write) {
    // 0x00012345 splits into 0x2345 at index and 0x0001 two bytes further. When reading, both
    // halves are overwritten before use.
    WORD lo = WORD(*value & 0xFFFF), hi = WORD(uint32_t(*value) >> 16);
    if (!ExtraWord(extra, index, &lo, write) || !ExtraWord(extra, index + 2, &hi, write))
        return false;
    if (!write)
        *value = LONG(uint32_t(lo) | uint32_t(hi) << 16);
    return true;
}

// A property named by an atom is kept under "#<atom>".
std::string PropKey(LPCSTR name) {
    // Atom 5 becomes "#5", the same key as the string "#5".
    return IS_INTRESOURCE(name) ? "#" + std::to_string(reinterpret_cast<uintptr_t>(name))
                                : std::string(name);
}

} // namespace
} // namespace win16::user

using namespace win16::user;

// ---- GetClassWord: also GCW_HMODULE of another process's window (for screen savers) ----
WORD GetClassWord(HWND h, int16_t index) {
    Window* w = Find(h);
    if (!w) {
        DirectoryEntry e;
        // For a window of another process only the module can be told, and only when its entry
        // names a file.
        if (index == GCW_HMODULE && LookUp(h, &e) && !e.module.empty())
            return win16::kernel::ModuleForPath(e.module);
        return 0;
    }
    // Shared by all windows of the class.
    WindowClass& c = *w->cls;
    switch (index) {
    case GCW_HMODULE:
        return c.instance;
    case GCW_HICON:
        return c.icon;
    case GCW_HCURSOR:
        return c.cursor;
    case GCW_HBRBACKGROUND:
        return c.background;
    case GCW_CBWNDEXTRA:
        return WORD(c.cbWndExtra);
    case GCW_CBCLSEXTRA:
        return WORD(c.cbClsExtra);
    case GCW_STYLE:
        return WORD(c.style);
    }
    WORD value = 0;
    // An index out of range leaves value at 0.
    ExtraWord(c.extra, index, &value, false);
    return value;
}

// ---- SetClassWord ----
WORD SetClassWord(HWND h, int16_t index, WORD value) {
    Window* w = Find(h);
    if (!w)
        return 0;
    // A change here is seen by every window that shares the class, not only by h.
    WindowClass& c = *w->cls;
    // Read before the switch overwrites it.
    const WORD old = GetClassWord(h, index);
    switch (index) {
    case GCW_HICON:
        c.icon = value;
        break;
    case GCW_HCURSOR:
        c.cursor = value;
        break;
    case GCW_HBRBACKGROUND:
        c.background = value;
        break;
    case GCW_STYLE:
        c.style = value;
        break;
    default:
        // The module and the two size fields have no case above, so they end here and are refused
        // as negative offsets. A result of 0 may mean failure or an old value of 0.
        if (!ExtraWord(c.extra, index, &value, true))
            return 0;
    }
    return old;
}

// ---- GetWindowWord ----
WORD GetWindowWord(HWND h, int16_t index) {
    Window* w = Find(h);
    if (!w)
        return 0;
    switch (index) {
    case GWW_HINSTANCE:
        return w->instance;
    case GWW_HWNDPARENT:
        // The same rule as GetParent: the owner stands in for a missing parent.
        return w->parent ? w->parent : w->owner;
    case GWW_ID:
        return w->id;
    }
    WORD value = 0;
    ExtraWord(w->extra, index, &value, false);
    return value;
}

// ---- SetWindowWord ----
WORD SetWindowWord(HWND h, int16_t index, WORD value) {
    Window* w = Find(h);
    if (!w)
        return 0;
    const WORD old = GetWindowWord(h, index);
    if (index == GWW_ID)
        w->id = value;
    else if (index == GWW_HINSTANCE)
        w->instance = value;
    else if (index < 0 || !ExtraWord(w->extra, index, &value, true))
        return 0;
    return old;
}

// ---- GetWindowLong ----
LONG GetWindowLong(HWND h, int16_t index) {
    Window* w = Find(h);
    if (!w)
        return 0;
    if (index == GWL_STYLE)
        return LONG(w->style);
    if (index == GWL_EXSTYLE)
        return LONG(w->exStyle);
    LONG value = 0;
    ExtraLong(w->extra, index, &value, false);
    return value;
}

// ---- SetWindowLong ----
LONG SetWindowLong(HWND h, int16_t index, LONG value) {
    Window* w = Find(h);
    if (!w)
        return 0;
    const LONG old = GetWindowLong(h, index);
    if (index == GWL_STYLE) {
        // These bits record state that other calls manage, so the caller's values for them are
        // ignored: a visible window given a style without WS_VISIBLE stays visible.
        const DWORD keep = WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE | WS_DISABLED;
        w->style = (DWORD(value) & ~keep) | (w->style & keep);
        // The frame widths and caption follow from the style, so the frame is drawn anew.
        RedrawNonClient(*w);
    } else if (index == GWL_EXSTYLE) {
        w->exStyle = DWORD(value);
    } else if (!ExtraLong(w->extra, index, &value, true)) {
        return 0;
    }
    return old;
}

// ---- GetWindowLongPtr: the window procedure and the program's own pointer ----
intptr_t GetWindowLongPtr(HWND h, int16_t index) {
    Window* w = Find(h);
    if (!w)
        return 0;
    if (index == GWLP_WNDPROC)
        return reinterpret_cast<intptr_t>(w->proc);
    if (index == GWLP_USERDATA)
        return w->userData;
    // Any other index is read as a long and widened to pointer size.
    return GetWindowLong(h, index);
}

// ---- SetWindowLongPtr ----
intptr_t SetWindowLongPtr(HWND h, int16_t index, intptr_t value) {
    Window* w = Find(h);
    if (!w)
        return 0;
    const intptr_t old = GetWindowLongPtr(h, index);
    if (index == GWLP_WNDPROC) {
        // A null procedure is refused and the present one stays.
        if (!value)
            return 0;
        // Only this window changes; the class keeps its procedure for windows created later. The
        // old one is returned, so that the new procedure can pass messages on to it.
        w->proc = reinterpret_cast<WNDPROC>(value);
    } else if (index == GWLP_USERDATA) {
        w->userData = value;
    } else {
        // The value is cut to a LONG, and the result is the old value or 0 as SetWindowLong gives
        // it.
        return SetWindowLong(h, index, LONG(value));
    }
    return old;
}

// ---- SetProp ----
BOOL SetProp(HWND h, LPCSTR name, HANDLE data) {
    Window* w = Find(h);
    if (!w || !name)
        return FALSE;
    // A second call with the same name replaces the value.
    w->props[PropKey(name)] = data;
    return TRUE;
}

// ---- GetProp ----
HANDLE GetProp(HWND h, LPCSTR name) {
    const Window* w = Find(h);
    if (!w || !name)
        return 0;
    auto it = w->props.find(PropKey(name));
    return it == w->props.end() ? 0 : it->second;
}

// ---- RemoveProp ----
HANDLE RemoveProp(HWND h, LPCSTR name) {
    Window* w = Find(h);
    // Taken before the erase, and 0 when the window or the property does not exist.
    const HANDLE old = GetProp(h, name);
    if (w && old)
        w->props.erase(PropKey(name));
    return old;
}

// ---- EnableWindow: returns whether the window was disabled before ----
BOOL EnableWindow(HWND h, BOOL enable) {
    Window* w = Find(h);
    if (!w)
        return FALSE;
    const BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
    // Nothing to change, so no WM_ENABLE: enabling an enabled window compares true with true and
    // returns FALSE.
    if (bool(enable) == !wasDisabled)
        return wasDisabled;
    if (enable)
        w->style &= ~DWORD(WS_DISABLED);
    else
        w->style |= WS_DISABLED;
    if (w->control)
        w->control->setEnabled(enable != 0);
    // A disabled window must not keep the keyboard, nor may a descendant of it. WM_KILLFOCUS thus
    // arrives before WM_ENABLE.
    if (!enable && (g_focus == h || IsChild(h, g_focus)))
        SetFocus(0);
    SendMessage(h, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled;
}

// ---- IsWindowEnabled ----
BOOL IsWindowEnabled(HWND h) {
    const Window* w = Find(h);
    return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

// ---- SetFocus ----
HWND SetFocus(HWND h) {
    const HWND old = g_focus;
    // An unknown handle leaves the focus where it is, while 0 takes it from every window.
    if (h && !Find(h))
        return 0;
    if (old == h)
        return old;
    // Set before the messages, so that a handler calling GetFocus sees the new window and one
    // calling SetFocus with the same handle returns at once.
    g_focus = h;
    if (old && Find(old))
        SendMessage(old, WM_KILLFOCUS, h, 0);
    // The WM_KILLFOCUS handler may have destroyed h.
    if (h && Find(h)) {
        if (Window* w = Find(h); w->control)
            w->control->setFocus();
        SendMessage(h, WM_SETFOCUS, old, 0);
    }
    return old;
}

// ---- GetFocus ----
HWND GetFocus(void) {
    return Find(g_focus) ? g_focus : 0;
}

// ---- SetActiveWindow ----
HWND SetActiveWindow(HWND h) {
    const HWND old = g_active;
    Window* w = Find(h);
    // Only a top-level window of this process can be active; for others the old one stays and the
    // result is 0.
    if (!w || w->parent)
        return 0;
    g_active = h;
    if (w->widget) {
        w->widget->raise();
        w->widget->activateWindow();
    }
    return old;
}

// ---- GetActiveWindow ----
HWND GetActiveWindow(void) {
    return Find(g_active) ? g_active : 0;
}

// ---- SetCapture ----
HWND SetCapture(HWND h) {
    const HWND old = g_capture;
    // An unknown handle, or 0, ends the capture.
    g_capture = Find(h) ? h : 0;
    return old;
}

// ---- ReleaseCapture ----
void ReleaseCapture(void) {
    g_capture = 0;
}

// ---- GetCapture ----
HWND GetCapture(void) {
    return Find(g_capture) ? g_capture : 0;
}

// ---- GetCursorPos ----
void GetCursorPos(POINT* point) {
    if (!point)
        return;
    // QCursor needs the Qt application to exist, and a program may ask for the position before it
    // creates a window.
    EnsureApplication();
    const QPoint p = QCursor::pos();
    point->x = int16_t(p.x());
    point->y = int16_t(p.y());
}
