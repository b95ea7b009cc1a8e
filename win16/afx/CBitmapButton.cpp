// CBitmapButton: four pictures for the normal, pressed, focused and disabled button.
#include "afx/CBitmapButton.h"
#include "afx_private.h"

#include <string>

// Draws a button from up to four bitmaps, of which only the normal one is required. AutoLoad
// attaches to an existing dialog control, loads pictures named after its caption and fits the
// window to the normal picture; DrawItem then picks one by state.
IMPLEMENT_DYNAMIC(CBitmapButton, CButton)

BOOL CBitmapButton::LoadBitmaps(LPCSTR up, LPCSTR down, LPCSTR focus, LPCSTR disabled) {
    // Old pictures go first, so a repeated call leaves none from the earlier set.
    for (CBitmap* b : {&m_bitmap, &m_bitmapSel, &m_bitmapFocus, &m_bitmapDisabled})
        b->DeleteObject();
    if (!up || !m_bitmap.LoadBitmap(up)) {
        qCWarning(lcAfx) << "CBitmapButton::LoadBitmaps: no picture" << (up ? up : "");
        return FALSE;
    }
    // A missing optional picture makes the result FALSE, but those that loaded stay usable.
    BOOL all = TRUE;
    if (down && !m_bitmapSel.LoadBitmap(down))
        all = FALSE;
    if (focus && !m_bitmapFocus.LoadBitmap(focus))
        all = FALSE;
    if (disabled && !m_bitmapDisabled.LoadBitmap(disabled))
        all = FALSE;
    return all;
}

BOOL CBitmapButton::AutoLoad(UINT id, CWnd* parent) {
    if (!parent || !SubclassWindow(::GetDlgItem(parent->m_hWnd, int16_t(id))))
        return FALSE;
    char name[64];
    const int n = GetWindowText(name, sizeof name);
    if (n <= 0)
        return FALSE;
    // The caption is the base name: "OK" loads OKU, OKD, OKF and OKX. If one is missing, the
    // button stays subclassed but is not resized.
    const std::string base(name, size_t(n));
    if (!LoadBitmaps((base + "U").c_str(), (base + "D").c_str(), (base + "F").c_str(),
                     (base + "X").c_str()))
        return FALSE;
    SizeToContent();
    return TRUE;
}

void CBitmapButton::SizeToContent() {
    BITMAP info{};
    if (!m_bitmap.m_hObject || !m_bitmap.GetBitmap(&info))
        return;
    ::SetWindowPos(m_hWnd, 0, 0, 0, info.bmWidth, info.bmHeight,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CBitmapButton::DrawItem(DRAWITEMSTRUCT* item) {
    // The pressed picture first, then the focused, then the disabled one, each if loaded.
    CBitmap* bitmap = &m_bitmap;
    if ((item->itemState & ODS_SELECTED) && m_bitmapSel.m_hObject)
        bitmap = &m_bitmapSel;
    else if ((item->itemState & ODS_FOCUS) && m_bitmapFocus.m_hObject)
        bitmap = &m_bitmapFocus;
    else if ((item->itemState & ODS_DISABLED) && m_bitmapDisabled.m_hObject)
        bitmap = &m_bitmapDisabled;
    if (!bitmap->m_hObject)
        return;
    const HDC memory = CreateCompatibleDC(item->hDC);
    const HGDIOBJ old = SelectObject(memory, bitmap->m_hObject);
    const RECT& r = item->rcItem;
    BitBlt(item->hDC, r.left, r.top, int16_t(r.right - r.left), int16_t(r.bottom - r.top), memory,
           0, 0, SRCCOPY);
    // The bitmap must leave the DC before the DC is deleted, as it belongs to the button and is
    // drawn again.
    SelectObject(memory, old);
    DeleteDC(memory);
}
