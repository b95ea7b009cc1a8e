// List boxes: the draw requests an owner-drawn list sends as items, selection and focus
// change, clicks and double clicks, texts with tab stops, and the errors of bad indexes.
#include "ctl_support.h"

#include <QAbstractScrollArea>

#include <cstring>

using namespace ctltest;

namespace {

// Tests list boxes through their LB_ messages and through mouse and key events sent to the Qt
// widget behind them. Owner-drawn lists are checked by the WM_DRAWITEM requests their parent
// records and by the pixels it paints; lists with strings are checked by notifications, return
// values and the place where text appears. Rows gives the widget that clicks and screenshots work
// on, and FirstInk builds on it to measure tab stops. Take removes what it returns, so successive
// calls split the recorded messages into steps.
constexpr DWORD kOwnerDrawn = LBS_OWNERDRAWFIXED | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_BORDER;

class ListBoxTest : public ControlTest {
  protected:
    // The rows lie on the scroll area's viewport, so its y coordinates start at the top of the
    // first visible row, without the border. Clicks and pixel checks rely on this.
    QWidget* Rows(HWND list) {
        return static_cast<QAbstractScrollArea*>(WidgetOf(list))->viewport();
    }
    // The first column of a list's first row where something was drawn (a thin font's strokes
    // are grey).
    int FirstInk(HWND list) {
        // Columns form the outer loop, so the first hit is the leftmost one whatever its height.
        // The result is -1 if the top 16 pixel rows hold nothing darker than the threshold.
        const QImage shown = Rows(list)->grab().toImage();
        for (int x = 0; x < shown.width(); ++x)
            for (int y = 0; y < 16; ++y)
                if (shown.pixelColor(x, y).lightness() < 224)
                    return x;
        return -1;
    }
};

TEST_F(ListBoxTest, OwnerDrawnListIsDrawnWithTheRightStates) {
    // Set before the list exists, because it asks for its row height once, during creation.
    MeasuredHeight() = 20;
    const HWND list = Make("LISTBOX", kOwnerDrawn, 1004, 6, 7, 80, 200);
    const HWND other = Make("BUTTON", BS_PUSHBUTTON, 1, 200, 5, 60, 20, "OK");
    EXPECT_EQ(Take(WM_MEASUREITEM), std::vector<Heard>{Measure(1004, 0)});
    EXPECT_EQ(SendMessage(list, LB_GETITEMHEIGHT, 0, 0), 20);

    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<Heard> draws;
    };
    const UINT S = ODS_SELECTED, F = ODS_FOCUS;
    // The steps form one sequence: each starts from the focus, selection and rows the previous one
    // left. Item -1 stands for a list without rows, which still shows its focus. When the
    // selection moves, the old row loses the focus, then the selection, and the new row gains them
    // in reverse order. With rows 20 pixels high, the click at y 45 falls in row 2, which covers
    // 40 to 59.
    const std::vector<Step> steps = {
        {"focus on the empty list", [&] { SetFocus(list); }, {Draw(1004, -1, ODA_FOCUS, F)}},
        {"focus away", [&] { SetFocus(other); }, {Draw(1004, -1, ODA_FOCUS, 0)}},
        {"three items, painted",
         [&] {
             for (LPARAM data : {109, 110, 111})
                 SendMessage(list, LB_ADDSTRING, 0, data);
             // Adding rows only marks them for painting; this call makes the drawing happen within
             // the step, once for each row.
             UpdateWindow(list);
         },
         {Draw(1004, 0, ODA_DRAWENTIRE, 0), Draw(1004, 1, ODA_DRAWENTIRE, 0),
          Draw(1004, 2, ODA_DRAWENTIRE, 0)}},
        {"focus without a selection: the first row",
         [&] { SetFocus(list); },
         {Draw(1004, 0, ODA_FOCUS, F)}},
        {"select row 1",
         [&] { SendMessage(list, LB_SETCURSEL, 1, 0); },
         {Draw(1004, 0, ODA_FOCUS, 0), Draw(1004, 1, ODA_SELECT, S),
          Draw(1004, 1, ODA_FOCUS, S | F)}},
        {"a click on row 2",
         [&] { Click(Rows(list), QPoint(10, 45)); },
         {Draw(1004, 1, ODA_FOCUS, S), Draw(1004, 1, ODA_SELECT, 0), Draw(1004, 2, ODA_SELECT, S),
          Draw(1004, 2, ODA_FOCUS, S | F)}},
        {"focus away", [&] { SetFocus(other); }, {Draw(1004, 2, ODA_FOCUS, S)}},
        {"row 0 deleted: the rows below are drawn again",
         [&] {
             // The selected row 2 becomes row 1 and keeps its selection, so it is drawn with S but
             // without F, as the button has the focus.
             SendMessage(list, LB_DELETESTRING, 0, 0);
             UpdateWindow(list);
         },
         {Draw(1004, 0, ODA_DRAWENTIRE, 0), Draw(1004, 1, ODA_DRAWENTIRE, S)}},
        {"nothing selected",
         [&] { SendMessage(list, LB_SETCURSEL, WPARAM(-1), 0); },
         {Draw(1004, 1, ODA_SELECT, 0)}},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(Take(WM_DRAWITEM), step.draws) << step.what;
    }
    // The data moved along with its row: 111 was added third and is now second.
    EXPECT_EQ(SendMessage(list, LB_GETITEMDATA, 1, 0), 111);
}

TEST_F(ListBoxTest, OwnerDrawnPictureIsWhatTheParentPainted) {
    // Rows of 16 pixels put the samples below in the middle of row 0 (y 8), row 1 (y 24) and the
    // empty space after the last item (y 40).
    MeasuredHeight() = 16;
    const HWND list = Make("LISTBOX", kOwnerDrawn, 123, 5, 35, 120, 80);
    Reaction() = [](HWND, UINT message, WPARAM, LPARAM lParam) {
        if (message != WM_DRAWITEM)
            return;
        const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        // The action is a set of bits, so it is tested with a mask. Requests that report only a
        // focus or selection change leave the painted picture as it is.
        if (d->itemAction & ODA_DRAWENTIRE) {
            HBRUSH brush = CreateSolidBrush(d->itemData == 1 ? RGB(255, 0, 0) : RGB(0, 0, 255));
            FillRect(d->hDC, &d->rcItem, brush);
            DeleteObject(brush);
        }
    };
    // The list holds no strings, so 1 and 2 are the item data itself, which the parent reads back
    // to pick the colour.
    SendMessage(list, LB_ADDSTRING, 0, 1);
    SendMessage(list, LB_ADDSTRING, 0, 2);
    UpdateWindow(list);
    const QImage shown = Rows(list)->grab().toImage();
    EXPECT_EQ(shown.pixelColor(50, 8), QColor(255, 0, 0));
    EXPECT_EQ(shown.pixelColor(50, 24), QColor(0, 0, 255));
    EXPECT_EQ(shown.pixelColor(50, 40), QColor(Qt::white));
}

TEST_F(ListBoxTest, UserChoicesNotifyTheParent) {
    const HWND list =
        Make("LISTBOX", LBS_NOTIFY | LBS_USETABSTOPS | WS_BORDER, 182, 10, 10, 200, 100);
    for (const char* line : {"a", "b", "c"})
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
    // The row height depends on the font, so it is asked for; row + 2 is then a point just inside
    // the second row.
    const int row = int(SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
    SendMessage(list, LB_SETCURSEL, 0, 0); // not a user's choice: no notification
    Click(Rows(list), QPoint(5, row + 2));
    Click(Rows(list), QPoint(5, row + 2)); // the same row again changes nothing
    Mouse(Rows(list), QEvent::MouseButtonDblClick, QPoint(5, row + 2));
    // Moves on from row 1, which the clicks selected, to row 2, and so accounts for the second
    // LBN_SELCHANGE.
    Key(WidgetOf(list), Qt::Key_Down);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(Take(WM_COMMAND),
              (std::vector<Heard>{Command(182, LBN_SELCHANGE), Command(182, LBN_DBLCLK),
                                  Command(182, LBN_SELCHANGE)}));
}

// The caller owns the font and must delete it. The structure starts zeroed and the copy leaves out
// the last byte, so the face name stays terminated. A negative height asks for a character height,
// not a cell height.
HFONT SmallFont(int16_t height) {
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    std::strncpy(lf.lfFaceName, SJ("ＭＳ 明朝"), LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

// Stops count in the list's own font, as a dialog places its controls in the units of theirs:
// a list given a smaller font than the system's keeps its columns inside itself.
TEST_F(ListBoxTest, TabsAlignToTheStopsInDialogUnitsOfTheListsFont) {
    const HFONT small = SmallFont(-12);
    // The small font is set both before and after the stops, since the stops must be worked out
    // again when the font changes later, and must not depend on the order of the two messages.
    const struct {
        HFONT font; // 0: the system font the list starts with
        bool beforeStops;
    } cases[] = {{0, false}, {small, false}, {small, true}};
    int id = 182;
    for (const auto& c : cases) {
        const HWND list = Make("LISTBOX", LBS_USETABSTOPS | WS_BORDER, ++id, 10, 10, 300, 60);
        const int16_t stops[] = {0, 25, 55, 80};
        if (c.font && c.beforeStops)
            SendMessage(list, WM_SETFONT, WPARAM(c.font), FALSE);
        SendMessage(list, LB_SETTABSTOPS, 4, reinterpret_cast<LPARAM>(stops));
        if (c.font && !c.beforeStops)
            SendMessage(list, WM_SETFONT, WPARAM(c.font), FALSE);
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("\t\t|"));
        // A tab at the start of a line goes to the first stop behind it, so the bar stands at
        // the third stop: 55 dialog units.
        const int base = win16::user::HorizontalBaseUnit(win16::FontOf(c.font));
        // A horizontal dialog unit is a quarter of the base unit: a base of 8 would put the bar
        // near 2 + 55 * 8 / 4 = 112. The tolerance of 3 pixels leaves room for the blank space
        // within the bar's glyph.
        EXPECT_NEAR(FirstInk(list), 2 + 55 * base / 4, 3) << "font " << c.font;
        DestroyWindow(list);
    }
    // Guards the cases above: if both fonts had the same base unit, a list that ignored its own
    // font would pass as well.
    EXPECT_LT(win16::user::HorizontalBaseUnit(win16::FontOf(small)),
              win16::user::HorizontalBaseUnit());
    // Deleted only now, after every list that used the font has been destroyed.
    DeleteObject(small);
}

TEST_F(ListBoxTest, TextsAndIndexErrors) {
    const HWND list = Make("LISTBOX", WS_BORDER, 182, 10, 10, 200, 100);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_EQ(SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(SJ("[時間]\t--/--"))), 0);
    // Pushes the text with the tab down to row 1, and -1 then appends row 2. An insertion at 9,
    // beyond the end, fails and adds nothing.
    EXPECT_EQ(SendMessage(list, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("first")), 0);
    EXPECT_EQ(SendMessage(list, LB_INSERTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>("last")), 2);
    EXPECT_EQ(SendMessage(list, LB_INSERTSTRING, 9, reinterpret_cast<LPARAM>("x")), LB_ERR);
    char text[64] = {};
    // Lengths are in bytes: the two kanji count 4, the brackets 2, the tab 1 and the rest 5, which
    // makes 12.
    EXPECT_EQ(SendMessage(list, LB_GETTEXTLEN, 1, 0), LRESULT(std::strlen(SJ("[時間]\t--/--"))));
    EXPECT_EQ(SendMessage(list, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(text)),
              LRESULT(std::strlen(SJ("[時間]\t--/--"))));
    EXPECT_STREQ(text, SJ("[時間]\t--/--"));
    EXPECT_EQ(SendMessage(list, LB_SETITEMDATA, 2, 77), 0);
    EXPECT_EQ(SendMessage(list, LB_GETITEMDATA, 2, 0), 77);
    // Row 3 is the first one past the end of three rows, so this catches a bounds check that is
    // off by one.
    for (UINT message :
         {LB_GETTEXT, LB_GETTEXTLEN, LB_GETITEMDATA, LB_SETITEMDATA, LB_DELETESTRING, LB_SETCURSEL})
        EXPECT_EQ(SendMessage(list, message, 3, reinterpret_cast<LPARAM>(text)), LB_ERR)
            << std::hex << message;
    SendMessage(list, LB_SETCURSEL, 2, 0);
    // Deleting returns the number of rows left, not the row deleted.
    EXPECT_EQ(SendMessage(list, LB_DELETESTRING, 0, 0), 2);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 1); // the selection moves with its row
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 0);
    // Emptying the list drops the selection too, although row 1 was selected just before.
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), LB_ERR);
}

} // namespace
