// CProcComboBox: measuring and drawing of the launcher's rows.
#include "scheduler/CProcComboBox.h"

#include "afx/CWinApp.h"
#include "win16/dialogs.h"
#include "win16/gdi.h"
#include "win16/user.h"

#include <string>

namespace {

// Our generic program picture, for a command line whose file gives no icon.
constexpr char kProgramPicture[] = "PROGRAM";

// The entry's text, however long it is.
std::string EntryText(HWND combo, UINT index) {
    const LRESULT length = SendMessage(combo, CB_GETLBTEXTLEN, index, 0);
    if (length <= 0)
        return {};
    std::string text(size_t(length) + 1, '\0');
    const LRESULT copied =
        SendMessage(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text.data()));
    text.resize(copied > 0 ? size_t(copied) : 0);
    return text;
}

} // namespace

void CProcComboBox::MeasureItem(LPMEASUREITEMSTRUCT lpMIS) {
    lpMIS->itemHeight = UINT(GetSystemMetrics(SM_CYICON) + 2);
}

void CProcComboBox::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
    // An empty list asks only for the focus.
    if (int16_t(lpDIS->itemID) == -1) {
        DrawFocus(lpDIS);
        return;
    }
    if (lpDIS->itemAction & ODA_DRAWENTIRE) {
        DrawEntireItem(lpDIS);
        if (lpDIS->itemState & ODS_SELECTED)
            DrawSelection(lpDIS);
        if (lpDIS->itemState & ODS_FOCUS)
            DrawFocus(lpDIS);
        return;
    }
    if (lpDIS->itemAction & ODA_SELECT)
        DrawSelection(lpDIS);
    if (lpDIS->itemAction & ODA_FOCUS)
        DrawFocus(lpDIS);
}

void CProcComboBox::DrawSelection(LPDRAWITEMSTRUCT lpDIS) {
    const RECT text{int16_t(GetSystemMetrics(SM_CXICON) + 3), lpDIS->rcItem.top,
                    lpDIS->rcItem.right, lpDIS->rcItem.bottom};
    InvertRect(lpDIS->hDC, &text);
}

void CProcComboBox::DrawFocus(LPDRAWITEMSTRUCT lpDIS) {
    DrawFocusRect(lpDIS->hDC, &lpDIS->rcItem);
}

void CProcComboBox::DrawEntireItem(LPDRAWITEMSTRUCT lpDIS) {
    RECT rect = lpDIS->rcItem;
    InflateRect(&rect, -1, -1);
    const std::string text = EntryText(lpDIS->hwndItem, lpDIS->itemID);
    // The icon is made anew for every drawing and let go right after it.
    const HINSTANCE instance = AfxGetInstanceHandle();
    HICON icon = ExtractIcon(instance, text.c_str(), 0);
    const bool extracted = icon > 1;
    if (!extracted)
        icon = LoadIcon(instance, kProgramPicture);
    if (icon > 1)
        DrawIcon(lpDIS->hDC, rect.left, rect.top, icon);
    if (extracted)
        DestroyIcon(icon);
    TextOut(lpDIS->hDC, int16_t(rect.left + GetSystemMetrics(SM_CXICON) + 2), rect.top,
            text.c_str(), int16_t(text.size()));
}
