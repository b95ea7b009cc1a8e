// Menus as data: inserting, removing, checking and enabling items, by position and by command.
#include "win16/codepage.h"
#include "win16/menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Exercises menus purely as data, without a window or a modal loop: each test builds popups,
// changes them by position or by command id, and reads the result back. Ids() gives the order of
// the items, with 0 for a separator, and Text() gives one label. Handles are destroyed by hand,
// and some tests use them afterwards to see that they are refused.
std::vector<UINT> Ids(HMENU menu) {
    std::vector<UINT> ids;
    for (int16_t i = 0; i < GetMenuItemCount(menu); ++i)
        ids.push_back(GetMenuItemID(menu, i));
    return ids;
}

std::string Text(HMENU menu, UINT item, UINT flags) {
    char buffer[64];
    GetMenuString(menu, item, buffer, sizeof buffer, flags);
    return buffer;
}

TEST(Menu, InsertByPositionAndByCommand) {
    const HMENU menu = CreatePopupMenu();
    ASSERT_TRUE(IsMenu(menu));
    EXPECT_TRUE(AppendMenu(menu, MF_STRING, 10, "ten"));
    EXPECT_TRUE(AppendMenu(menu, MF_STRING, 30, "thirty"));
    // The list grows from 10, 30 to 10, 20, 30, and the separator then goes in front of it.
    // Position 0xFFFF lies past the end and appends 40, after which 25 lands before 30.
    EXPECT_TRUE(InsertMenu(menu, 1, MF_BYPOSITION | MF_STRING, 20, "twenty"));
    EXPECT_TRUE(InsertMenu(menu, 0, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr));
    EXPECT_TRUE(InsertMenu(menu, 0xFFFF, MF_BYPOSITION | MF_STRING, 40, "forty"));
    // By command: before the item with that id.
    EXPECT_TRUE(InsertMenu(menu, 30, MF_BYCOMMAND | MF_STRING, 25, "twenty-five"));
    EXPECT_FALSE(InsertMenu(menu, 99, MF_BYCOMMAND | MF_STRING, 1, "none"));
    EXPECT_EQ(Ids(menu), (std::vector<UINT>{0, 10, 20, 25, 30, 40}));
    EXPECT_EQ(GetMenuState(menu, 0, MF_BYPOSITION), UINT(MF_SEPARATOR));
    EXPECT_EQ(Text(menu, 25, MF_BYCOMMAND), "twenty-five");
    EXPECT_TRUE(DestroyMenu(menu));
    EXPECT_FALSE(IsMenu(menu));
    EXPECT_FALSE(DestroyMenu(menu));
}

TEST(Menu, CheckAndEnableReturnThePreviousState) {
    const HMENU menu = CreatePopupMenu();
    AppendMenu(menu, MF_STRING, 110, "3D");
    AppendMenu(menu, MF_STRING | MF_GRAYED, 111, "buttons");
    // CheckMenuItem and EnableMenuItem share one signature, so a row can hold either as a function
    // pointer.
    struct Case {
        int16_t (*change)(HMENU, UINT, UINT);
        UINT item, flags;
        int16_t previous;
        UINT stateAfter;
    };
    // The rows run in order on one menu, so each previous state depends on the rows before it.
    // Item 110 is checked by the first row, still checked in the second and cleared by position in
    // the third. An unknown item gives -1 from the change and 0xFFFF from GetMenuState.
    const Case cases[] = {
        {CheckMenuItem, 110, MF_BYCOMMAND | MF_CHECKED, MF_UNCHECKED, MF_CHECKED},
        {CheckMenuItem, 110, MF_BYCOMMAND | MF_CHECKED, MF_CHECKED, MF_CHECKED},
        {CheckMenuItem, 0, MF_BYPOSITION | MF_UNCHECKED, MF_CHECKED, 0},
        {EnableMenuItem, 111, MF_BYCOMMAND | MF_ENABLED, MF_GRAYED, 0},
        {EnableMenuItem, 1, MF_BYPOSITION | MF_DISABLED, 0, MF_DISABLED},
        {CheckMenuItem, 999, MF_BYCOMMAND | MF_CHECKED, -1, 0xFFFF},
        {EnableMenuItem, 5, MF_BYPOSITION | MF_GRAYED, -1, 0xFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        EXPECT_EQ(c.change(menu, c.item, c.flags), c.previous);
        // Only the position bit is passed on, so the item is looked up the same way as in the
        // change.
        EXPECT_EQ(GetMenuState(menu, c.item, c.flags & MF_BYPOSITION), c.stateAfter);
    }
    DestroyMenu(menu);
}

TEST(Menu, RemoveKeepsAPopupDeleteDestroysIt) {
    const HMENU bar = CreatePopupMenu();
    const HMENU kept = CreatePopupMenu();
    const HMENU dropped = CreatePopupMenu();
    AppendMenu(kept, MF_STRING, 1, "one");
    // With MF_POPUP the id argument carries the handle of the submenu.
    AppendMenu(bar, MF_POPUP, kept, "kept");
    AppendMenu(bar, MF_POPUP, dropped, "dropped");
    EXPECT_EQ(GetSubMenu(bar, 0), kept);
    // An entry that opens a popup has no command id and reports 0xFFFF.
    EXPECT_EQ(GetMenuItemID(bar, 0), 0xFFFF);
    // By command the search reaches into popups.
    EXPECT_EQ(CheckMenuItem(bar, 1, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED);
    EXPECT_TRUE(RemoveMenu(bar, 0, MF_BYPOSITION));
    EXPECT_TRUE(IsMenu(kept));
    // Removing the first entry moved the other popup down to position 0.
    EXPECT_TRUE(DeleteMenu(bar, 0, MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(dropped));
    EXPECT_EQ(GetMenuItemCount(bar), 0);
    EXPECT_FALSE(RemoveMenu(bar, 0, MF_BYPOSITION));
    // A popup that names no menu is refused.
    EXPECT_FALSE(AppendMenu(bar, MF_POPUP, dropped, "gone"));
    // The bar no longer holds the kept popup, so destroying the bar leaves it valid and it needs
    // its own DestroyMenu.
    DestroyMenu(bar);
    EXPECT_TRUE(IsMenu(kept));
    DestroyMenu(kept);
}

TEST(Menu, TextsStayCp932AndCutOnACharacterBoundary) {
    const HMENU menu = CreatePopupMenu();
    // The escape \x1E ends before "O" only because O is not a hex digit; a letter from A to F
    // written there would become part of the escape.
    const std::string label = std::string(SJ("設定")) + "(\x1EO\x1F" + SJ("ﾗ") + ")";
    AppendMenu(menu, MF_STRING, 101, label.c_str());
    EXPECT_EQ(Text(menu, 101, MF_BYCOMMAND), label);
    char small[4]; // room for "設" (two bytes) but not half of "定"
    // Both characters and the terminator need five bytes. Filling three bytes would split the
    // second character, so the copy stops after two.
    EXPECT_EQ(GetMenuString(menu, 101, small, sizeof small, MF_BYCOMMAND), 2);
    EXPECT_EQ(std::string(small), SJ("設"));
    DestroyMenu(menu);
}

} // namespace
