// The editor's page list: one 32x32 picture and a label per page, owner-drawn by the frame.
#include "editor_private.h"

#include "win16/codepage.h"
#include "win16/gdi.h"
#include "win16/menu.h"

#include <cstdio>
#include <cstring>

namespace editor {
namespace {

// Held across runs of the editor, released when the next run loads them again.
HBITMAP g_pictures[kPageCount] = {};

// InitFrame adds each item with its picture id as the value, which comes back as itemData when
// drawing. Id 111, for example, gives index 2, the timer page; an id that no page has gives -1.
int IndexOfPicture(uintptr_t picture) {
    for (int i = 0; i < kPageCount; ++i)
        if (kPages[i].picture == int16_t(picture))
            return i;
    return -1;
}

HBITMAP LoadPicture(int index) {
    return LoadBitmap(LibraryInstance(), MAKEINTRESOURCE(kPages[index].picture));
}

// Loads on demand, so measuring works even before LoadPagePictures has run. A failed load leaves
// the slot empty and is tried again on the next call.
HBITMAP Picture(int index) {
    if (!g_pictures[index])
        g_pictures[index] = LoadPicture(index);
    return g_pictures[index];
}

// A null or unreadable bitmap yields 0 by 0, which MeasurePageList takes as a failed load.
SIZE PictureSize(HBITMAP picture) {
    BITMAP info{};
    if (!picture || !GetObject(picture, sizeof info, &info))
        return {0, 0};
    return {info.bmWidth, info.bmHeight};
}

} // namespace

void LoadPagePictures(HWND frame) {
    for (int i = 0; i < kPageCount; ++i) {
        if (g_pictures[i]) {
            DeleteObject(g_pictures[i]);
            g_pictures[i] = 0;
        }
        g_pictures[i] = LoadPicture(i);
        // A missing picture is reported but doesn't stop the loop, so the other pages still get
        // theirs.
        if (!g_pictures[i]) {
            char text[64];
            std::snprintf(text, sizeof text, "%s Load Error", kPages[i].pictureName);
            ShowError(frame, text);
        }
    }
}

void MeasurePageList(HWND frame, MEASUREITEMSTRUCT* measure) {
    const HDC dc = GetDC(frame);
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    ReleaseDC(frame, dc);
    // Set before the picture is looked at, so the early return below still leaves the row one text
    // line high.
    measure->itemHeight = UINT(metrics.tmHeight);
    const SIZE size = PictureSize(Picture(PAGE_MESSAGE));
    if (size.cy == 0) {
        ShowError(frame, "IDB_MSG LoadError");
        return;
    }
    // Picture above, label below: a 32 pixel picture and a 16 pixel font give 32 + 16 + 1 = 49.
    measure->itemHeight = UINT(size.cy + metrics.tmHeight + 1);
}

void DrawPageList(const DRAWITEMSTRUCT* draw) {
    if (int16_t(draw->itemID) == -1) {
        DrawFocusRect(draw->hDC, &draw->rcItem);
        return;
    }
    if (draw->itemAction & ODA_DRAWENTIRE) {
        const int index = IndexOfPicture(draw->itemData);
        const SIZE size = PictureSize(Picture(PAGE_MESSAGE));
        if (index >= 0) {
            if (const HBITMAP picture = Picture(index)) {
                const HDC memory = CreateCompatibleDC(draw->hDC);
                const HGDIOBJ old = SelectObject(memory, picture);
                BitBlt(draw->hDC, int16_t(draw->rcItem.left + 2), draw->rcItem.top,
                       int16_t(size.cx), int16_t(size.cy), memory, 0, 0, SRCCOPY);
                SelectObject(memory, old);
                DeleteDC(memory);
            }
            // The label in the list's own font, as the list draws its text; it starts under the
            // picture, a column clear of the focus frame, so its first stroke is never lost in it.
            const HFONT font = HFONT(SendMessage(draw->hwndItem, WM_GETFONT, 0, 0));
            const HGDIOBJ oldFont = font ? SelectObject(draw->hDC, font) : 0;
            const char* label = win16::Cp932Literal(kPages[index].label);
            SetBkMode(draw->hDC, TRANSPARENT);
            TextOut(draw->hDC, int16_t(draw->rcItem.left + 2),
                    int16_t(draw->rcItem.top + size.cy + 2), label, int16_t(std::strlen(label)));
            if (oldFont)
                SelectObject(draw->hDC, oldFont);
        }
        if (draw->itemState & ODS_FOCUS)
            DrawFocusRect(draw->hDC, &draw->rcItem);
    } else if (draw->itemAction & ODA_FOCUS) {
        DrawFocusRect(draw->hDC, &draw->rcItem);
    }
}

} // namespace editor
