// Menus as data: the table of menu handles, their items and the functions that change them.
#include "menu_private.h"
#include "win16/codepage.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

Q_LOGGING_CATEGORY(lcMenu, "win16.user.menu")

namespace win16::menu {
namespace {

constexpr UINT kStateBits = MF_GRAYED | MF_DISABLED | MF_CHECKED;
constexpr UINT kNoItem = 0xFFFF;

// Menus belong to the process; handles come from a range of their own so that a stale or
// foreign value is recognised as no menu.
std::map<HMENU, std::unique_ptr<Menu>>& Table() {
    static std::map<HMENU, std::unique_ptr<Menu>> table;
    return table;
}

HMENU NewMenu(bool popup) {
    static HMENU next = 0x2000;
    auto& table = Table();
    if (table.size() >= 0xD000) {
        qCWarning(lcMenu) << "no free menu handle";
        return 0;
    }
    do
        next = next >= 0xEFFF ? 0x2000 : HMENU(next + 1);
    while (table.count(next));
    auto menu = std::make_unique<Menu>();
    menu->popup = popup;
    table.emplace(next, std::move(menu));
    return next;
}

bool LocateCommand(HMENU handle, UINT id, Menu** owner, std::size_t* index, int depth) {
    Menu* menu = Find(handle);
    if (!menu || depth > 16)
        return false;
    for (std::size_t i = 0; i < menu->items.size(); ++i) {
        const Item& item = menu->items[i];
        if (!(item.flags & (MF_POPUP | MF_SEPARATOR)) && item.id == id) {
            *owner = menu;
            *index = i;
            return true;
        }
        if ((item.flags & MF_POPUP) && LocateCommand(item.popup, id, owner, index, depth + 1))
            return true;
    }
    return false;
}

// An item from the arguments of AppendMenu, InsertMenu and ModifyMenu; false when a popup
// handle names no menu.
bool MakeItem(UINT flags, UINT newItem, LPCSTR text, Item* item) {
    item->flags = flags & ~(MF_BYPOSITION | MF_CHANGE | MF_APPEND | MF_DELETE | MF_REMOVE);
    if (flags & MF_SEPARATOR) {
        item->flags = MF_SEPARATOR;
        return true;
    }
    if (flags & MF_POPUP) {
        if (!Find(newItem))
            return false;
        item->popup = newItem;
    } else {
        item->id = newItem;
    }
    if (flags & (MF_BITMAP | MF_OWNERDRAW))
        qCDebug(lcMenu) << "stub: bitmap and owner-drawn menu items show as empty items";
    else if (text)
        item->text = text;
    return true;
}

void DestroyTree(HMENU handle, int depth) {
    auto& table = Table();
    auto it = table.find(handle);
    if (it == table.end() || depth > 16)
        return;
    std::unique_ptr<Menu> menu = std::move(it->second);
    table.erase(it);
    for (const Item& item : menu->items)
        if (item.flags & MF_POPUP)
            DestroyTree(item.popup, depth + 1);
}

} // namespace

Menu* Find(HMENU handle) {
    auto& table = Table();
    auto it = table.find(handle);
    return it == table.end() ? nullptr : it->second.get();
}

bool Locate(HMENU handle, UINT item, UINT flags, Menu** owner, std::size_t* index) {
    if (flags & MF_BYPOSITION) {
        Menu* menu = Find(handle);
        if (!menu || item >= menu->items.size())
            return false;
        *owner = menu;
        *index = item;
        return true;
    }
    return LocateCommand(handle, item, owner, index, 0);
}

} // namespace win16::menu

using namespace win16::menu;

// CreateMenu: an empty menu bar.
HMENU CreateMenu(void) {
    return NewMenu(false);
}

// CreatePopupMenu: an empty popup menu.
HMENU CreatePopupMenu(void) {
    return NewMenu(true);
}

// DestroyMenu: the menu and every popup in it.
BOOL DestroyMenu(HMENU menu) {
    if (!Find(menu))
        return FALSE;
    DestroyTree(menu, 0);
    return TRUE;
}

// IsMenu
BOOL IsMenu(HMENU menu) {
    return Find(menu) ? TRUE : FALSE;
}

// AppendMenu
BOOL AppendMenu(HMENU menu, UINT flags, UINT newItem, LPCSTR text) {
    return InsertMenu(menu, kNoItem, flags | MF_BYPOSITION, newItem, text);
}

// InsertMenu: before an item by position or by command id.
BOOL InsertMenu(HMENU handle, UINT position, UINT flags, UINT newItem, LPCSTR text) {
    Item item;
    if (!Find(handle) || !MakeItem(flags, newItem, text, &item))
        return FALSE;
    Menu* owner = Find(handle);
    std::size_t index = owner->items.size();
    if (!(flags & MF_BYPOSITION) && !Locate(handle, position, flags, &owner, &index))
        return FALSE;
    if ((flags & MF_BYPOSITION) && position < owner->items.size())
        index = position;
    owner->items.insert(owner->items.begin() + static_cast<std::ptrdiff_t>(index), item);
    return TRUE;
}

// ModifyMenu: replaces an item in place.
BOOL ModifyMenu(HMENU handle, UINT position, UINT flags, UINT newItem, LPCSTR text) {
    Menu* owner = nullptr;
    std::size_t index = 0;
    Item item;
    if (!Locate(handle, position, flags, &owner, &index) || !MakeItem(flags, newItem, text, &item))
        return FALSE;
    Item& old = owner->items[index];
    if ((old.flags & MF_POPUP) && old.popup != item.popup)
        DestroyTree(old.popup, 0);
    old = item;
    return TRUE;
}

// RemoveMenu: takes the item out; a popup menu in it stays valid for the caller.
BOOL RemoveMenu(HMENU handle, UINT position, UINT flags) {
    Menu* owner = nullptr;
    std::size_t index = 0;
    if (!Locate(handle, position, flags, &owner, &index))
        return FALSE;
    owner->items.erase(owner->items.begin() + static_cast<std::ptrdiff_t>(index));
    return TRUE;
}

// DeleteMenu: takes the item out and destroys a popup menu in it.
BOOL DeleteMenu(HMENU handle, UINT position, UINT flags) {
    Menu* owner = nullptr;
    std::size_t index = 0;
    if (!Locate(handle, position, flags, &owner, &index))
        return FALSE;
    const Item item = owner->items[index];
    owner->items.erase(owner->items.begin() + static_cast<std::ptrdiff_t>(index));
    if (item.flags & MF_POPUP)
        DestroyTree(item.popup, 0);
    return TRUE;
}

// CheckMenuItem
int16_t CheckMenuItem(HMENU handle, UINT item, UINT check) {
    Menu* owner = nullptr;
    std::size_t index = 0;
    if (!Locate(handle, item, check, &owner, &index))
        return -1;
    UINT& flags = owner->items[index].flags;
    const UINT previous = flags & MF_CHECKED;
    flags = (flags & ~MF_CHECKED) | (check & MF_CHECKED);
    return static_cast<int16_t>(previous);
}

// EnableMenuItem
int16_t EnableMenuItem(HMENU handle, UINT item, UINT enable) {
    Menu* owner = nullptr;
    std::size_t index = 0;
    if (!Locate(handle, item, enable, &owner, &index))
        return -1;
    UINT& flags = owner->items[index].flags;
    const UINT previous = flags & (MF_GRAYED | MF_DISABLED);
    flags = (flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    return static_cast<int16_t>(previous);
}

// GetMenuState
UINT GetMenuState(HMENU handle, UINT item, UINT flags) {
    Menu* owner = nullptr;
    std::size_t index = 0;
    if (!Locate(handle, item, flags, &owner, &index))
        return kNoItem;
    const Item& it = owner->items[index];
    if (it.flags & MF_POPUP) {
        const Menu* popup = Find(it.popup);
        const UINT count =
            popup ? static_cast<UINT>(std::min<std::size_t>(popup->items.size(), 255)) : 0;
        return UINT((count << 8) | (it.flags & 0xFF));
    }
    return it.flags & (kStateBits | MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW | MF_MENUBREAK |
                       MF_MENUBARBREAK | MF_HILITE);
}

// GetMenuItemCount
int16_t GetMenuItemCount(HMENU handle) {
    const Menu* menu = Find(handle);
    return menu ? static_cast<int16_t>(menu->items.size()) : -1;
}

// GetMenuItemID
UINT GetMenuItemID(HMENU handle, int16_t position) {
    const Menu* menu = Find(handle);
    if (!menu || position < 0 || static_cast<std::size_t>(position) >= menu->items.size())
        return 0;
    const Item& item = menu->items[static_cast<std::size_t>(position)];
    return (item.flags & MF_POPUP) ? kNoItem : item.id;
}

// GetMenuString: the item's text, cut on a character boundary to fit size.
int16_t GetMenuString(HMENU handle, UINT item, LPSTR text, int16_t size, UINT flags) {
    Menu* owner = nullptr;
    std::size_t index = 0;
    if (text && size > 0)
        text[0] = '\0';
    if (!Locate(handle, item, flags, &owner, &index) || !text || size <= 0)
        return 0;
    const std::string& s = owner->items[index].text;
    const std::size_t n = win16::Cp932CutLength(s, static_cast<std::size_t>(size - 1));
    std::memcpy(text, s.data(), n);
    text[n] = '\0';
    return static_cast<int16_t>(n);
}

// GetSubMenu
HMENU GetSubMenu(HMENU handle, int16_t position) {
    const Menu* menu = Find(handle);
    if (!menu || position < 0 || static_cast<std::size_t>(position) >= menu->items.size())
        return 0;
    const Item& item = menu->items[static_cast<std::size_t>(position)];
    return (item.flags & MF_POPUP) ? item.popup : HMENU(0);
}

// DrawMenuBar: no window has a menu bar; the system menu is built afresh whenever it opens.
void DrawMenuBar(HWND) {}

// GetMenu: windows have no menu bar.
HMENU GetMenu(HWND) {
    return 0;
}

// SetMenu
BOOL SetMenu(HWND, HMENU) {
    qCDebug(lcMenu) << "stub: SetMenu (windows have no menu bar)";
    return FALSE;
}
