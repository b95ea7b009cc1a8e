// Tests of win16/user/dlg_colors.cpp: WM_CTLCOLOR from each kind of control as it paints, the
// answered brush and text colour on the widgets, and the dialogs' own colours.
#include "../../win16/user/controls_private.h"
#include "win16/dialogs.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

using win16::user::Find;

namespace {

// Shows a dialog with several kinds of control, lets it paint, and compares the resulting palettes
// and pixels with what WM_CTLCOLOR was answered. RunColors stores the test's Colors in g_colors
// and runs the dialog; ColorsProc records each request, passes on the answer, and once painting is
// done calls check and closes the dialog. Tests must copy what they need inside check, because the
// controls are gone when RunColors returns. The last test uses an ordinary window as parent
// instead.
win16::DialogItemTemplate Item(const char* cls, int id, DWORD style, int y, std::string text = {}) {
    win16::DialogItemTemplate item;
    item.className = cls;
    item.id = WORD(id);
    item.style = WS_CHILD | WS_VISIBLE | style;
    item.x = 5;
    item.y = int16_t(y);
    item.cx = 80;
    item.cy = 12;
    item.text = std::move(text);
    return item;
}

// The tests look the controls up by ids 20 to 27. The controls end at x = 5 + 80 = 85 of 120
// units, which leaves a bare strip on the right for DialogPixel.
win16::DialogTemplate ColorsTemplate() {
    win16::DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
    t.cx = 120;
    t.cy = 140;
    t.caption = "colours";
    t.items = {
        Item("STATIC", 20, SS_LEFT, 5, "label"),
        Item("BUTTON", 21, WS_TABSTOP | BS_AUTOCHECKBOX, 20, "check"),
        Item("BUTTON", 22, WS_TABSTOP | BS_PUSHBUTTON, 35, "push"),
        Item("EDIT", 23, WS_TABSTOP | WS_BORDER, 50),
        Item("LISTBOX", 24, WS_TABSTOP | WS_BORDER, 65),
        Item("COMBOBOX", 25, WS_TABSTOP | CBS_DROPDOWNLIST, 85),
        Item("STATIC", 26, SS_BLACKFRAME, 105),
        Item("BUTTON", 27, BS_GROUPBOX, 120, "group"),
    };
    return t;
}

struct Colors {
    // As a set it ignores repeats, so it doesn't matter how often a control paints.
    std::set<std::pair<int, int>> asked; // control id (0: the dialog itself), CTLCOLOR_xxx
    // May be left empty; ColorsProc then answers FALSE to every request.
    std::function<LRESULT(HDC, int)> answer;
    std::function<void(HWND)> check; // inside the dialog once it painted
};
// Points at the running test's local object, so it is valid only during RunColors.
Colors* g_colors = nullptr;

BOOL CALLBACK ColorsProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        // Posted rather than done here, because the dialog is not on the screen yet while it
        // handles WM_INITDIALOG.
        PostMessage(h, WM_USER + 70, 0, 0);
        return TRUE;
    case WM_USER + 70:
        // Painting is what makes the controls ask for colours, so it has to finish before check
        // looks at them.
        UpdateWindow(h);
        g_colors->check(h);
        EndDialog(h, 1);
        return TRUE;
    case WM_CTLCOLOR: {
        // The low word of lParam is the window that asks and the high word is the kind of control.
        const HWND from = HWND(LOWORD(lParam));
        g_colors->asked.emplace(from == h ? 0 : GetDlgCtrlID(from), HIWORD(lParam));
        // The brush itself is the return value of the dialog procedure. FALSE leaves the colours
        // to the dialog manager.
        return g_colors->answer ? BOOL(g_colors->answer(HDC(wParam), HIWORD(lParam))) : FALSE;
    }
    }
    return FALSE;
}

// The id must belong to a control of the dialog, as neither lookup is checked.
QWidget* WidgetOf(HWND dialog, int id) {
    return Find(GetDlgItem(dialog, int16_t(id)))->control;
}

QColor Role(HWND dialog, int id, QPalette::ColorRole role) {
    // Reads the active group by name, so the result doesn't depend on which window has the focus.
    return WidgetOf(dialog, id)->palette().color(QPalette::Active, role);
}

COLORREF DialogPixel(HWND dialog) {
    const HDC dc = GetDC(dialog);
    const COLORREF c = GetPixel(dc, 200, 4); // right of the controls
    ReleaseDC(dialog, dc);
    return c;
}

void RunColors(Colors& colors) {
    // Set before the dialog starts, since its procedure uses the pointer from the first colour
    // request on.
    g_colors = &colors;
    // 1 is the value ColorsProc ends the dialog with, so anything else means it never got that
    // far.
    EXPECT_EQ(win16::DialogBoxFromTemplate(ColorsTemplate(), 0, 0, ColorsProc, 0), 1);
}

TEST(DialogColors, EachControlAsksItsDialogAndShowsTheAnswer) {
    Colors colors;
    const HBRUSH yellow = CreateSolidBrush(RGB(255, 255, 0));
    const HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    colors.answer = [&](HDC dc, int kind) -> LRESULT {
        if (kind == CTLCOLOR_STATIC) {
            // An answer has two parts: the text colour is left in the DC, and the brush for the
            // background is returned.
            SetTextColor(dc, RGB(200, 0, 0));
            return yellow;
        }
        return kind == CTLCOLOR_DLG ? blue : 0; // the rest from the dialog manager
    };
    QColor labelText, labelBack, checkBack, editBase;
    // Both start at the opposite of what is expected, so the test fails if check never runs.
    bool labelFills = false, groupFills = true;
    COLORREF background = 0;
    colors.check = [&](HWND h) {
        labelText = Role(h, 20, QPalette::WindowText);
        labelBack = Role(h, 20, QPalette::Window);
        labelFills = WidgetOf(h, 20)->autoFillBackground();
        groupFills = WidgetOf(h, 27)->autoFillBackground();
        checkBack = Role(h, 21, QPalette::Window);
        editBase = Role(h, 23, QPalette::Base);
        background = DialogPixel(h);
    };
    RunColors(colors);
    // The drop-down list in 25 asks as an edit field, and the check box, push button and group box
    // all ask as buttons. The frame, 26, is missing because it doesn't ask.
    const std::set<std::pair<int, int>> expected = {
        {0, CTLCOLOR_DLG},   {20, CTLCOLOR_STATIC},  {21, CTLCOLOR_BTN},  {22, CTLCOLOR_BTN},
        {23, CTLCOLOR_EDIT}, {24, CTLCOLOR_LISTBOX}, {25, CTLCOLOR_EDIT}, {27, CTLCOLOR_BTN},
    };
    EXPECT_EQ(colors.asked, expected) << "a frame has colours of its own";
    EXPECT_EQ(labelText, QColor(200, 0, 0));
    EXPECT_EQ(labelBack, QColor(255, 255, 0));
    EXPECT_TRUE(labelFills);
    EXPECT_FALSE(groupFills) << "a group box never covers what lies inside it";
    // The button kinds got 0 from the test, so this grey is the dialog manager's own answer, like
    // the white of the edit field below.
    EXPECT_EQ(checkBack, QColor(192, 192, 192));
    EXPECT_EQ(editBase, QColor(Qt::white));
    EXPECT_EQ(background, RGB(0, 0, 255));
    // The brushes may go only now, after the dialog that painted with them has closed.
    DeleteObject(yellow);
    DeleteObject(blue);
}

TEST(DialogColors, TheDialogsColoursReachEveryControl) {
    // These colours hold for the whole process, not for one dialog, so they are set before the
    // dialog is made and put back at the end.
    win16::SetDialogColors(RGB(0, 128, 128), RGB(255, 255, 0));
    struct Case {
        int id;
        QPalette::ColorRole role;
        QColor color;
    };
    const QColor teal(0, 128, 128), yellow(255, 255, 0);
    // Labels, check box and dialog take the new background. The edit field and the list keep a
    // white base, and only their text changes.
    const Case cases[] = {
        {20, QPalette::Window, teal},
        {20, QPalette::WindowText, yellow},
        {21, QPalette::Window, teal},
        {21, QPalette::WindowText, yellow},
        {22, QPalette::ButtonText, yellow},
        {22, QPalette::Button, QColor(192, 192, 192)}, // a push button keeps its face
        {23, QPalette::Base, Qt::white},
        {23, QPalette::Text, yellow},
        {24, QPalette::Base, Qt::white},
        {24, QPalette::Text, yellow},
        {25, QPalette::Text, yellow},
    };
    Colors colors;
    std::vector<QColor> seen;
    COLORREF background = 0;
    // No answer is set in this test, so every request falls through to the colours given above.
    colors.check = [&](HWND h) {
        // Filled in the order of cases, so the loop below can match the two by index.
        for (const Case& c : cases)
            seen.push_back(Role(h, c.id, c.role));
        background = DialogPixel(h);
    };
    RunColors(colors);
    // If check never ran, seen is empty and the loop would read nothing and pass.
    ASSERT_EQ(seen.size(), std::size(cases));
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i], cases[i].color)
            << "control " << cases[i].id << " role " << cases[i].role;
    EXPECT_EQ(background, RGB(0, 128, 128));
    // Back to black on grey, so that later tests in this process see the usual colours.
    win16::SetDialogColors(RGB(192, 192, 192), RGB(0, 0, 0));
}

LRESULT CALLBACK PlainProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    // Hands WM_CTLCOLOR on like any other message, so no brush of the parent's own comes back.
    return DefWindowProc(h, message, wParam, lParam);
}

TEST(DialogColors, AParentThatDoesNotAnswerLeavesTheControlsLook) {
    WNDCLASS wc{};
    wc.lpfnWndProc = PlainProc;
    wc.lpszClassName = "ColorsPlain";
    ASSERT_NE(RegisterClass(&wc), 0);
    const HWND parent = CreateWindow("ColorsPlain", "plain", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 200,
                                     100, 0, 0, 0, nullptr);
    const HWND label = CreateWindow("STATIC", "label", WS_CHILD | WS_VISIBLE | SS_LEFT, 5, 5, 80,
                                    12, parent, HMENU(20), 0, nullptr);
    ASSERT_NE(label, 0);
    // Marks the label as needing paint; UpdateWindow does nothing for a window with no invalid
    // area.
    InvalidateRect(label, nullptr, TRUE);
    UpdateWindow(label); // paints: the label asks its parent
    const QWidget* widget = Find(label)->control;
    // With no answer of its own from the parent, the label must neither fill its background nor
    // change its black text.
    EXPECT_FALSE(widget->autoFillBackground());
    EXPECT_EQ(widget->palette().color(QPalette::WindowText), QColor(Qt::black));
    // The label is a child window and is destroyed along with its parent.
    DestroyWindow(parent);
}

} // namespace
