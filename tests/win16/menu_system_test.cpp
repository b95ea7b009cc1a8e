// The system menu of a window: default items, the scheduler's own items, reverting.
#include "menu_support.h"
#include "win16/codepage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks a window's system menu through its handle: the default items, the reset to them, and the
// additions and removals the scheduler makes. Ids() turns a menu into its list of command ids,
// with 0 for a separator, so that whole layouts can be compared at once. The windows come from
// menutest::MakeWindow, and each menu lives no longer than its window.
std::vector<UINT> Ids(HMENU menu) {
    std::vector<UINT> ids;
    for (int16_t i = 0; i < GetMenuItemCount(menu); ++i)
        ids.push_back(GetMenuItemID(menu, i));
    return ids;
}

const std::vector<UINT> kDefaults = {SC_RESTORE, SC_MOVE,  SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE,
                                     0,          SC_CLOSE, 0,       SC_TASKLIST};

// Marks the Latin key with \x1E and the kana key with \x1F: 'E' and "ｲ" end the label with "(",
// \x1E, "E", \x1F, "ｲ", ")".
std::string Item(const char* label, char latin, const char* kana) {
    return std::string(SJ(label)) + "(\x1E" + latin + "\x1F" + SJ(kana) + ")";
}

TEST(SystemMenu, IsTheWindowsOwnAndRevertsToTheDefaults) {
    const HWND window = menutest::MakeWindow();
    ASSERT_TRUE(window);
    const HMENU menu = GetSystemMenu(window, FALSE);
    ASSERT_TRUE(IsMenu(menu));
    EXPECT_EQ(GetSystemMenu(window, FALSE), menu);
    EXPECT_EQ(Ids(menu), kDefaults);
    char text[64];
    GetMenuString(menu, SC_CLOSE, text, sizeof text, MF_BYCOMMAND);
    EXPECT_EQ(win16::Cp932ToUtf8(text), "閉じる(&C)\tAlt+F4");

    // Another window has a menu of its own.
    const HWND other = menutest::MakeWindow();
    EXPECT_NE(GetSystemMenu(other, FALSE), menu);

    DeleteMenu(menu, SC_SIZE, MF_BYCOMMAND);
    // Passing TRUE returns no handle and makes the old one invalid, so the restored menu has to be
    // fetched again.
    EXPECT_EQ(GetSystemMenu(window, TRUE), 0);
    EXPECT_FALSE(IsMenu(menu));
    EXPECT_EQ(Ids(GetSystemMenu(window, FALSE)), kDefaults);

    DestroyWindow(other);
    EXPECT_EQ(GetSystemMenu(other, FALSE), 0);
    DestroyWindow(window);
}

TEST(SystemMenu, TakesTheSchedulersItemsAndLosesSizeAndMaximize) {
    const HWND window = menutest::MakeWindow();
    const HMENU menu = GetSystemMenu(window, FALSE);
    struct Insert {
        UINT id;
        std::string text; // empty: a separator
    };
    const std::vector<Insert> inserts = {
        {106, Item("仕事を請け負う", 'O', "ﾗ") + "..."},
        {180, Item("仕事を管理する", 'L', "ﾘ") + "..."},
        {0, ""},
        {182, Item("動作環境設定", 'E', "ｲ") + "..."},
        {110, SJ("3D表示をする")},
        {111, SJ("ﾎﾞﾀﾝ表示をする")},
        {0, ""},
        {0xE140, Item("Korvanの宣伝", 'A', "ﾁ") + "..."},
        {181, Item("Korvanのヘルプ", 'H', "ｸ")},
        {0, ""},
    };
    // Each insert goes to the next position, so the ten entries keep their order and push the
    // defaults down to position 10 and beyond.
    for (UINT pos = 0; pos < inserts.size(); ++pos) {
        const Insert& in = inserts[pos];
        const UINT flags = MF_BYPOSITION | (in.text.empty() ? MF_SEPARATOR : MF_STRING);
        ASSERT_TRUE(InsertMenu(menu, pos, flags, in.id, in.text.c_str()));
    }
    // Removal goes by command because the inserts have moved the positions: SC_SIZE now stands at
    // 12 instead of 2.
    EXPECT_TRUE(RemoveMenu(menu, SC_SIZE, MF_BYCOMMAND));
    EXPECT_TRUE(RemoveMenu(menu, SC_MAXIMIZE, MF_BYCOMMAND));
    // The result is the state before the call, hence unchecked.
    EXPECT_EQ(CheckMenuItem(menu, 110, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED);
    DrawMenuBar(window);

    // Ten inserted entries and the seven remaining defaults, separators included.
    EXPECT_EQ(Ids(menu),
              (std::vector<UINT>{106, 180, 0, 182, 110, 111, 0, 0xE140, 181, 0, SC_RESTORE, SC_MOVE,
                                 SC_MINIMIZE, 0, SC_CLOSE, 0, SC_TASKLIST}));
    // Position 4 is item 110, the one checked above.
    EXPECT_EQ(GetMenuState(menu, 4, MF_BYPOSITION), UINT(MF_CHECKED));
    EXPECT_EQ(GetSystemMenu(window, FALSE), menu);
    DestroyWindow(window);
}

} // namespace
