// Tests of editor/dialogfilter.cpp: the dialog-message filter for modeless dialog loops.
#include "optioneditor.h"

#include "win16/dialogs.h"

#include <gtest/gtest.h>

namespace {

// Returning FALSE leaves each message to the dialog's default handling, so the focus moves seen in
// the test do not come from here.
BOOL CALLBACK QuietProc(HWND, UINT, WPARAM, LPARAM) {
    return FALSE;
}

win16::DialogTemplate TwoButtons() {
    win16::DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_VISIBLE;
    t.cx = 120;
    t.cy = 60;
    for (WORD id : {WORD(1), WORD(2)}) {
        win16::DialogItemTemplate item;
        item.className = "BUTTON";
        item.id = id;
        item.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
        // Gives x = 10 for id 1 and x = 60 for id 2, so the 40-wide buttons do not overlap.
        item.x = int16_t(10 + 50 * (id - 1));
        item.y = 30;
        item.cx = 40;
        item.cy = 14;
        item.text = id == 1 ? "OK" : "No";
        t.items.push_back(item);
    }
    return t;
}

TEST(FilterDlgMessage, TakesTheDialogsKeysAndNothingElse) {
    const HWND dialog = win16::CreateDialogFromTemplate(TwoButtons(), 0, 0, QuietProc, 0);
    ASSERT_NE(dialog, 0);
    const HWND first = GetDlgItem(dialog, 1);
    const HWND second = GetDlgItem(dialog, 2);
    SetFocus(first);

    // The message is addressed to the button, not the dialog, so the filter has to accept messages
    // for the dialog's controls too.
    MSG tab{first, WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
    EXPECT_NE(FILTERDLGMESSAGE(dialog, &tab), 0);
    EXPECT_EQ(GetFocus(), second) << "Tab moved to the next tab stop";

    MSG other{0, WM_USER + 7, 0, 0, 0, {0, 0}};
    EXPECT_EQ(FILTERDLGMESSAGE(dialog, &other), 0) << "not a message of the dialog";
    // This is the message accepted above, so only the missing dialog can be the reason for
    // refusing it.
    EXPECT_EQ(FILTERDLGMESSAGE(0, &tab), 0);
    EXPECT_EQ(FILTERDLGMESSAGE(dialog, nullptr), 0);
    DestroyWindow(dialog);
}

} // namespace
