// What the menu files of win16/user share: the menu table and the item text conversion.
#pragma once

#include "win16/menu.h"
#include "win16/user.h"

#include <QLoggingCategory>
#include <QString>

#include <string>
#include <string_view>
#include <vector>

Q_DECLARE_LOGGING_CATEGORY(lcMenu)

namespace win16::menu {

struct Item {
    UINT flags = 0; // MF_xxx without MF_BYPOSITION
    UINT id = 0;    // command id; 0 for a separator or a popup
    HMENU popup = 0;
    std::string text; // CP932
};

struct Menu {
    std::vector<Item> items;
    bool popup = false;
    HWND systemOf = 0; // the window whose system menu this is
};

Menu* Find(HMENU handle);
// The menu and index of an item: by position in menu itself, or by command id anywhere in
// menu and its popups. False when there is none.
bool Locate(HMENU menu, UINT item, UINT flags, Menu** owner, std::size_t* index);

// An item's CP932 text as a Qt menu text: '&' mnemonics kept, 0x1E letter 0x1F kana becomes
// "&letter"; kana receives the second mnemonic, not shown (empty when there is none).
QString QtItemText(std::string_view cp932, QString* kana);
// True when typed text is the kana mnemonic, in half or full width, katakana or hiragana.
bool KanaMatches(const QString& typed, const QString& kana);

// Brings the default items of a system menu in line with the window's state before it opens.
void UpdateSystemMenu(HWND window, HMENU menu);

} // namespace win16::menu
