// Pages come and go inside the frame: their controls are made from a template, in its order.
#include "editor_private.h"

#include "win16/kernel.h"

#include <vector>

namespace editor {
namespace {

// Swaps the controls of one page for those of another while the frame window stays open. ClearPage
// destroys the frame's children that overlap the page area, and BuildPage then creates a dialog
// template's controls as direct children of the frame. ShowPage calls them in that order and
// afterwards hands the page its WM_INITDIALOG, so the page procedure finds its controls already
// there. The ID_PAGE_AREA child marks the place and outlives the change.
typedef BOOL(WINAPI* SubclassProc)(HWND);

SubclassProc Ctl3dSubclass(HWND frame) {
    const HINSTANCE ctl3d = HINSTANCE(GetProp(frame, kPropCtl3d));
    return ctl3d ? reinterpret_cast<SubclassProc>(
                       reinterpret_cast<void*>(GetProcAddress(ctl3d, "Ctl3dSubclassCtl")))
                 : nullptr;
}

} // namespace

void ClearPage(HWND frame) {
    const HWND area = GetDlgItem(frame, ID_PAGE_AREA);
    if (!area)
        return;
    RECT areaRect;
    GetWindowRect(area, &areaRect);
    std::vector<HWND> doomed;
    // Windows are collected first and destroyed afterwards, because GW_HWNDNEXT can't continue
    // from a child that no longer exists.
    for (HWND child = GetWindow(frame, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT rect, common;
        GetWindowRect(child, &rect);
        if (child != area && IntersectRect(&common, &rect, &areaRect))
            doomed.push_back(child);
    }
    for (HWND child : doomed)
        DestroyWindow(child);
}

void BuildPage(HWND frame, int16_t templateId, bool subclass3d) {
    const auto page = win16::LoadDialogTemplate(LibraryInstance(), MAKEINTRESOURCE(templateId));
    if (!page)
        return;
    const HFONT font = HFONT(SendMessage(frame, WM_GETFONT, 0, 0));
    const SubclassProc subclass = subclass3d ? Ctl3dSubclass(frame) : nullptr;
    HWND previous = GetDlgItem(frame, ID_PAGE_AREA);
    for (const win16::DialogItemTemplate& item : page->items) {
        // The frame has its own page area, and GetDlgItem must keep finding that one under this
        // id.
        if (item.id == WORD(ID_PAGE_AREA))
            continue;
        RECT rect{item.x, item.y, int16_t(item.x + item.cx), int16_t(item.y + item.cy)};
        MapDialogRect(frame, &rect);
        const HWND control = CreateWindowEx(
            WS_EX_NOPARENTNOTIFY, item.className.c_str(), item.text.c_str(), item.style, rect.left,
            rect.top, int16_t(rect.right - rect.left), int16_t(rect.bottom - rect.top), frame,
            HMENU(item.id), LibraryInstance(),
            item.extra.empty() ? nullptr : const_cast<BYTE*>(item.extra.data()));
        if (!control)
            break;
        SendMessage(control, WM_SETFONT, font, FALSE);
        // Each control goes directly behind the one before it in the z-order, which is also the
        // tab order, so Tab follows the template.
        SetWindowPos(control, previous ? previous : HWND_TOP, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        if (subclass)
            subclass(control);
        previous = control;
    }
    InvalidateRect(frame, nullptr, TRUE);
}

} // namespace editor
