// Control colours: WM_CTLCOLOR asked of a control's parent as the control paints, the answer
// given to the widget's palette, and the dialog manager's own answer with the dialogs' colours.
//
// Not supported yet: the text cell colour (SetBkColor) apart from the brush, patterned
// brushes, WM_CTLCOLOR for scroll bars and owner-drawn buttons (they draw themselves).
#include "controls_private.h"
#include "dialogs_private.h"

#include <QPalette>

#include <strings.h>

namespace win16::user {
namespace {

COLORREF g_background = RGB(192, 192, 192);
COLORREF g_text = RGB(0, 0, 0);
HBRUSH g_backgroundBrush = 0;

QColor ToQt(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Which WM_CTLCOLOR a control sends and which palette roles take the brush and the text colour.
struct ColorUse {
    int kind = -1; // CTLCOLOR_xxx; -1: the control asks for none
    std::vector<QPalette::ColorRole> background;
    std::vector<QPalette::ColorRole> text;
};

ColorUse UseOf(const Window& w) {
    const char* name = w.cls ? w.cls->name.c_str() : "";
    const DWORD kind = w.style & 0x0F;
    if (!strcasecmp(name, "STATIC")) {
        if (kind >= SS_BLACKRECT && kind <= SS_WHITEFRAME)
            return {}; // rectangles and frames have colours of their own
        return {CTLCOLOR_STATIC, {QPalette::Window}, {QPalette::WindowText}};
    }
    if (!strcasecmp(name, "BUTTON")) {
        switch (kind) {
        case BS_OWNERDRAW:
            return {};
        case BS_GROUPBOX:
            // Only the frame and the title: what lies inside, even another group, shows through.
            return {CTLCOLOR_BTN, {}, {QPalette::WindowText}};
        case BS_PUSHBUTTON:
        case BS_DEFPUSHBUTTON:
            return {CTLCOLOR_BTN, {}, {QPalette::ButtonText}}; // the face stays the button's
        default:
            return {CTLCOLOR_BTN, {QPalette::Window}, {QPalette::WindowText, QPalette::ButtonText}};
        }
    }
    if (!strcasecmp(name, "EDIT") || !strcasecmp(name, "COMBOBOX"))
        return {CTLCOLOR_EDIT, {QPalette::Base}, {QPalette::Text}};
    if (!strcasecmp(name, "LISTBOX"))
        return {CTLCOLOR_LISTBOX, {QPalette::Base}, {QPalette::Text}};
    return {};
}

} // namespace

HBRUSH DialogBackgroundBrush() {
    if (!g_backgroundBrush)
        g_backgroundBrush = CreateSolidBrush(g_background);
    return g_backgroundBrush;
}

LRESULT DialogControlColor(HDC dc, int kind) {
    SetTextColor(dc, g_text);
    if (kind == CTLCOLOR_EDIT || kind == CTLCOLOR_LISTBOX) {
        SetBkColor(dc, RGB(255, 255, 255));
        return GetStockObject(WHITE_BRUSH); // fields stay white on a coloured dialog
    }
    if (kind == CTLCOLOR_SCROLLBAR)
        return 0;
    SetBkColor(dc, g_background);
    return DialogBackgroundBrush();
}

void AskControlColors(HWND control, QWidget* widget) {
    const Window* w = Find(control);
    if (!w || !w->parent || !widget)
        return;
    const ColorUse use = UseOf(*w);
    if (use.kind < 0)
        return;
    const HDC dc = CreateCompatibleDC(0);
    if (!dc)
        return;
    const HBRUSH brush =
        HBRUSH(SendMessage(w->parent, WM_CTLCOLOR, dc, MAKELPARAM(control, use.kind)));
    const QColor text = ToQt(GetTextColor(dc));
    DeleteDC(dc);
    if (!brush || !Find(control))
        return; // the parent leaves the control its own look
    const QBrush fill = BrushOf(brush);
    QPalette palette = widget->palette();
    // The disabled look keeps its grey text.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        for (QPalette::ColorRole role : use.background)
            palette.setBrush(group, role, fill);
        for (QPalette::ColorRole role : use.text)
            palette.setColor(group, role, text);
    }
    for (QPalette::ColorRole role : use.background)
        if (role != QPalette::Base) // a disabled field keeps its grey
            palette.setBrush(QPalette::Disabled, role, fill);
    if (palette == widget->palette() && (use.background.empty() || widget->autoFillBackground()))
        return;
    widget->setPalette(palette);
    if (!use.background.empty())
        widget->setAutoFillBackground(true);
}

} // namespace win16::user

namespace win16 {

void SetDialogColors(COLORREF background, COLORREF text) {
    user::g_background = background;
    user::g_text = text;
    if (user::g_backgroundBrush) {
        DeleteObject(user::g_backgroundBrush);
        user::g_backgroundBrush = 0;
    }
}

} // namespace win16
