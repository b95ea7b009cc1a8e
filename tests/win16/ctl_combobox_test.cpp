// Combo boxes: prefix search from a start index, the errors where the original gives CB_ERR,
// user choices and the edit field's text, and the owner-drawn swatch list's draw requests.
#include "ctl_support.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>

#include <cstring>

using namespace ctltest;

namespace {

// Drives combo boxes the way a program and a user would, and compares return values, the field's
// text and the messages their parent received. Filled makes the string combo boxes, all with id
// 125; the owner-drawn test makes its own as 177. Program actions go through SendMessage, while
// user actions go through Qt keys, signals or the line edit inside the QComboBox. Take returns the
// recorded messages and removes them, so a bare Take() marks the point from which the next
// expected list counts.
class ComboBoxTest : public ControlTest {
  protected:
    HWND Filled(DWORD style, const std::vector<const char*>& items) {
        const HWND combo = Make("COMBOBOX", style | WS_VSCROLL, 125, 10, 10, 200, 120);
        for (const char* item : items)
            SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        return combo;
    }
};

TEST_F(ComboBoxTest, FindsByPrefixWithoutRegardToCaseFromAStartIndex) {
    // "ヂ" is 83 61 and "ア" 83 41: their trail bytes differ only as 'a' and 'A' do.
    const HWND combo = Filled(CBS_DROPDOWN, {"Apple", "apricot", "Banana", SJ("ヂヂ"), SJ("アイ"),
                                             SJ("日本"), SJ("日曜"), SJ("ﾌﾟﾛｸﾞﾗﾑ")});
    // The prefixes stay plain pointers until the loop reads them, so the results of several SJ
    // calls must remain valid at the same time.
    struct Case {
        int start;
        const char* prefix;
        LRESULT found;
    };
    // The search begins at the row after start, wraps, and looks at start itself last. With {2,
    // "b"} rows 3 to 7 and then 0 and 1 fail before Banana at 2 is found. Folding case byte by
    // byte would find ア in row 3, where ヂヂ stands, instead of row 4. A start of 99 is beyond the
    // list and searches from the top, giving apricot at 1.
    const Case cases[] = {
        {-1, "ap", 0},     {0, "ap", 1},      {1, "AP", 0}, // wraps round to the start
        {-1, "b", 2},      {2, "b", 2},       {-1, "Apples", CB_ERR}, {-1, SJ("ア"), 4},
        {-1, SJ("ヂ"), 3}, {-1, SJ("日"), 5}, {5, SJ("日"), 6},       {6, SJ("日"), 5},
        {-1, SJ("ﾌﾟ"), 7}, {-1, "x", CB_ERR}, {99, "apr", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            SendMessage(combo, CB_FINDSTRING, WPARAM(c.start), reinterpret_cast<LPARAM>(c.prefix)),
            c.found)
            << c.start << " " << win16::Cp932ToUtf8(c.prefix);
    // An exact search still ignores case but must match the whole item: "apple" finds Apple, while
    // "app", which would do as a prefix, finds nothing.
    EXPECT_EQ(SendMessage(combo, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>("apple")),
              0);
    EXPECT_EQ(SendMessage(combo, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>("app")),
              CB_ERR);
    // Selecting by prefix shows the whole item in the field, without a notification.
    EXPECT_EQ(SendMessage(combo, CB_SELECTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>("ban")), 2);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(Text(combo), "Banana");
    EXPECT_EQ(SendMessage(combo, CB_SELECTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>("zz")),
              CB_ERR);
    // A search that fails leaves the earlier selection in place instead of clearing it.
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 2);
    EXPECT_TRUE(Take(WM_COMMAND).empty());
}

TEST_F(ComboBoxTest, BadIndexesGiveErrors) {
    const HWND combo = Filled(CBS_DROPDOWNLIST, {});
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 0);
    // Adding and inserting return the row the item got. 細かい is added at 0, then pushed to 1 by the
    // insertion of 荒い before it, and -1 appends "end" as row 2. The checks on row 1 below depend
    // on this order.
    EXPECT_EQ(SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(SJ("細かい"))), 0);
    EXPECT_EQ(SendMessage(combo, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(SJ("荒い"))), 0);
    EXPECT_EQ(SendMessage(combo, CB_INSERTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>("end")), 2);
    char text[32] = {};
    // With three items, row 7 is out of range for every message here, and for an insertion too.
    // The same buffer serves as lParam throughout, because some of these messages read or write
    // through it.
    for (UINT message : {CB_GETLBTEXT, CB_GETLBTEXTLEN, CB_GETITEMDATA, CB_SETITEMDATA,
                         CB_SETCURSEL, CB_DELETESTRING, CB_INSERTSTRING})
        EXPECT_EQ(SendMessage(combo, message, 7, reinterpret_cast<LPARAM>(text)), CB_ERR)
            << std::hex << message;
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), CB_ERR);
    // The result counts bytes without the closing zero: three double-byte characters give 6.
    EXPECT_EQ(SendMessage(combo, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(text)),
              LRESULT(std::strlen(SJ("細かい"))));
    EXPECT_STREQ(text, SJ("細かい"));
    // The value needs more than 16 bits, so item data must keep the full width of the LPARAM.
    EXPECT_EQ(SendMessage(combo, CB_SETITEMDATA, 1, 0xFF0000), CB_OKAY);
    EXPECT_EQ(SendMessage(combo, CB_GETITEMDATA, 1, 0), 0xFF0000);
    EXPECT_EQ(SendMessage(combo, CB_SETCURSEL, 1, 0), 1);
    EXPECT_EQ(Text(combo), SJ("細かい"));
    // Clearing the selection returns CB_ERR even though it works, so only the CB_GETCURSEL that
    // follows can tell that nothing is selected.
    EXPECT_EQ(SendMessage(combo, CB_SETCURSEL, WPARAM(-1), 0), CB_ERR);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_EQ(SendMessage(combo, CB_LIMITTEXT, 10, 0), CB_ERR); // no edit field to limit
    SendMessage(combo, CB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 0);
    EXPECT_TRUE(Take(WM_COMMAND).empty());
}

TEST_F(ComboBoxTest, UserChoiceNotifiesAndTheEditFieldHoldsItsOwnText) {
    const HWND combo = Filled(CBS_DROPDOWN | CBS_AUTOHSCROLL, {"one", "two", "three"});
    SetWindowText(combo, SJ("メッセージ"));
    EXPECT_EQ(Text(combo), SJ("メッセージ"));
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), CB_ERR);
    // Adding an item keeps what the user typed.
    SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("four"));
    EXPECT_EQ(Text(combo), SJ("メッセージ"));
    auto* widget = static_cast<QComboBox*>(WidgetOf(combo));
    // The selection replaces the typed text and gives the Down key a known row to start from, so
    // it lands on row 1.
    SendMessage(combo, CB_SETCURSEL, 0, 0);
    Key(widget, Qt::Key_Down);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(Text(combo), "two");
    // Typing beyond the limit keeps whole characters within the bytes allowed.
    SendMessage(combo, CB_LIMITTEXT, 5, 0);
    // The field still holds "two", which would use up 3 of the 5 bytes. The Take after it drops
    // whatever the key and the clearing reported, so only the insertion is counted.
    widget->lineEdit()->clear();
    Take();
    widget->lineEdit()->insert(QString::fromUtf8("日本語"));
    // 日本 takes 4 bytes and 語 would make 6, so the fifth byte stays unused. The shortened insertion
    // is still reported as one change.
    EXPECT_EQ(Text(combo), SJ("日本"));
    EXPECT_EQ(Take(WM_COMMAND), (std::vector<Heard>{Command(125, CBN_EDITCHANGE)}));
}

TEST_F(ComboBoxTest, OwnerDrawnSwatchesAreDrawnInTheFieldAndTheList) {
    // The height must be set before Make, because the control asks its parent for measurements
    // while it is being created: item -1 stands for the field, item 0 for the rows of the list.
    MeasuredHeight() = 14;
    const HWND combo =
        Make("COMBOBOX", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | WS_VSCROLL, 177, 90, 150, 60, 100);
    EXPECT_EQ(Take(WM_MEASUREITEM), (std::vector<Heard>{Measure(177, -1), Measure(177, 0)}));
    // Without CBS_HASSTRINGS an owner-drawn combo box stores the lParam itself as item data, so
    // the colours are passed as numbers and not as pointers to text.
    for (LPARAM colour : {0x000000, 0xC0C0C0, 0x0000FF})
        SendMessage(combo, CB_ADDSTRING, 0, colour);
    EXPECT_EQ(SendMessage(combo, CB_GETITEMDATA, 2, 0), 0x0000FF);
    EXPECT_EQ(SendMessage(combo, CB_GETITEMHEIGHT, 0, 0), 14);
    // Index -1 sets the field's height alone, separately from the 14 pixels measured for the rows.
    EXPECT_EQ(SendMessage(combo, CB_SETITEMHEIGHT, WPARAM(-1), 27), CB_OKAY);
    EXPECT_EQ(SendMessage(combo, CB_GETITEMHEIGHT, WPARAM(-1), 0), 27);
    Take();
    SendMessage(combo, CB_SETCURSEL, 1, 0);
    SetFocus(combo);
    SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
    auto* widget = static_cast<QComboBox*>(WidgetOf(combo));
    const UINT S = ODS_SELECTED, F = ODS_FOCUS;
    const std::vector<Heard> expected = {
        Draw(177, 1, ODA_DRAWENTIRE, S),     // the field shows the selection
        Draw(177, 1, ODA_DRAWENTIRE, S | F), // and the focus
        Draw(177, 0, ODA_DRAWENTIRE, 0),     // the opened list
        Draw(177, 1, ODA_DRAWENTIRE, S | F), Draw(177, 2, ODA_DRAWENTIRE, 0),
    };
    EXPECT_EQ(Take(WM_DRAWITEM), expected);
    emit widget->highlighted(2); // the mouse moves over the last swatch
    // The old row gives up the focus before the selection, and the new one gains the selection
    // before the focus. The field is not drawn again, since highlighting a row does not choose it;
    // hence closing the list reports a cancel.
    EXPECT_EQ(Take(WM_DRAWITEM),
              (std::vector<Heard>{Draw(177, 1, ODA_FOCUS, S), Draw(177, 1, ODA_SELECT, 0),
                                  Draw(177, 2, ODA_SELECT, S), Draw(177, 2, ODA_FOCUS, S | F)}));
    SendMessage(combo, CB_SHOWDROPDOWN, FALSE, 0);
    EXPECT_EQ(Take(WM_COMMAND),
              (std::vector<Heard>{Command(177, CBN_SETFOCUS), Command(177, CBN_DROPDOWN),
                                  Command(177, CBN_SELENDCANCEL), Command(177, CBN_CLOSEUP)}));
}

// What the parent hears of the open list: a selection only for a choice, the end of the list
// (chosen or cancelled) before it is said to be up; typed text equal to an item selects nothing.
TEST_F(ComboBoxTest, TheOpenListSelectsOnlyByAChoice) {
    const HWND combo = Filled(CBS_DROPDOWN | CBS_AUTOHSCROLL, {"one", "two", "three"});
    auto* widget = static_cast<QComboBox*>(WidgetOf(combo));
    QAbstractItemView* view = widget->view();
    // Brings every case to the same state, with the list open, and then discards the messages of
    // getting there, so that a case's list holds only what closing caused.
    const auto open = [&] {
        SetFocus(combo);
        SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
        EXPECT_EQ(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0), TRUE);
        Take();
    };
    struct Case {
        const char* what;
        std::function<void()> close;
        std::vector<Heard> heard;
        LRESULT selection;
        std::string text;
    };
    const Case cases[] = {
        {"Escape",
         [&] { Key(view, Qt::Key_Escape); },
         {Command(125, CBN_SELENDCANCEL), Command(125, CBN_CLOSEUP)},
         CB_ERR,
         "two"},
        {"closed by the program",
         [&] { SendMessage(combo, CB_SHOWDROPDOWN, FALSE, 0); },
         {Command(125, CBN_SELENDCANCEL), Command(125, CBN_CLOSEUP)},
         CB_ERR,
         "two"},
        {"Enter on the third",
         [&] {
             // This only moves the highlight in the view; the Return key makes it a choice.
             view->setCurrentIndex(view->model()->index(2, 0));
             Key(view, Qt::Key_Return);
         },
         {Command(125, CBN_SELCHANGE), Command(125, CBN_SELENDOK), Command(125, CBN_CLOSEUP)},
         2,
         "three"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting without a selection is what gives CB_ERR its meaning afterwards: the field's
        // "two" equals row 1, so a match by text would show up as selection 1.
        SendMessage(combo, CB_SETCURSEL, WPARAM(-1), 0);
        SetWindowText(combo, "two"); // typed as one of the items
        open();
        c.close();
        // Lets work that closing the popup has queued in Qt run before the results are read.
        QApplication::processEvents();
        EXPECT_EQ(Take(WM_COMMAND), c.heard);
        EXPECT_EQ(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0), FALSE);
        EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), c.selection);
        EXPECT_EQ(Text(combo), c.text);
    }
    // The field losing the focus with an item's text leaves the selection alone.
    SendMessage(combo, CB_SETCURSEL, WPARAM(-1), 0);
    SetWindowText(combo, "one");
    QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
    QApplication::sendEvent(widget->lineEdit(), &out);
    // A QComboBox answers this signal by looking for an item equal to the text and making it
    // current. The signal is emitted by hand so that this path is certain to run.
    emit widget->lineEdit()->editingFinished();
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), CB_ERR);
    // Other notifications, such as one for the lost focus, are allowed here; only a change of
    // selection is not.
    for (const Heard& heard : Take(WM_COMMAND))
        EXPECT_NE(heard.code, CBN_SELCHANGE);
}

// Tabs, line feeds and escapes that a paste brings are dropped; the rest stays where it went.
TEST_F(ComboBoxTest, APasteDropsControlCharacters) {
    const HWND combo = Filled(CBS_DROPDOWN | CBS_AUTOHSCROLL, {"one"});
    auto* widget = static_cast<QComboBox*>(WidgetOf(combo));
    SetWindowText(combo, "ab");
    widget->lineEdit()->setCursorPosition(1);
    Take();
    widget->lineEdit()->insert(QString::fromUtf8("x\ty\r\nz\x1b!"));
    EXPECT_EQ(Text(combo), "axyz!b");
    // Four of the eight inserted characters remain, so the cursor moves from 1 to 5. Setting the
    // filtered text anew would leave it at the end, behind the b.
    EXPECT_EQ(widget->lineEdit()->cursorPosition(), 5);
    EXPECT_EQ(Take(WM_COMMAND), (std::vector<Heard>{Command(125, CBN_EDITCHANGE)}));
}

} // namespace
