// The system menu of each window: its default items, reverting, and its state when it opens.
#include "menu_private.h"
#include "win16/codepage.h"

#include <map>

namespace win16::menu {
namespace {

std::map<HWND, HMENU>& SystemMenus() {
    static std::map<HWND, HMENU> menus;
    return menus;
}

// Windows that are gone leave their menus behind until the next look-up.
void DropStale() {
    auto& menus = SystemMenus();
    for (auto it = menus.begin(); it != menus.end();) {
        if (!IsWindow(it->first) || !Find(it->second)) {
            DestroyMenu(it->second);
            it = menus.erase(it);
        } else {
            ++it;
        }
    }
}

HMENU MakeDefault(HWND window) {
    const HMENU menu = CreatePopupMenu();
    if (!menu)
        return 0;
    struct Default {
        UINT id;
        const char* text; // UTF-8
    };
    static const Default items[] = {
        {SC_RESTORE, "元のサイズに戻す(&R)"},
        {SC_MOVE, "移動(&M)"},
        {SC_SIZE, "サイズ変更(&S)"},
        {SC_MINIMIZE, "アイコン化(&N)"},
        {SC_MAXIMIZE, "最大表示(&X)"},
        {0, nullptr},
        {SC_CLOSE, "閉じる(&C)\tAlt+F4"},
        {0, nullptr},
        {SC_TASKLIST, "タスクの切り替え(&W)...\tCtrl+Esc"},
    };
    for (const Default& item : items) {
        if (item.text)
            AppendMenu(menu, MF_STRING, item.id, SJ(item.text));
        else
            AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    }
    Find(menu)->systemOf = window;
    return menu;
}

void SetEnabled(HMENU menu, UINT id, bool enabled) {
    EnableMenuItem(menu, id, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

} // namespace

void UpdateSystemMenu(HWND window, HMENU menu) {
    const DWORD style = static_cast<DWORD>(GetWindowLong(window, GWL_STYLE));
    const bool iconic = IsIconic(window);
    const bool zoomed = (style & WS_MAXIMIZE) != 0;
    SetEnabled(menu, SC_RESTORE, iconic || zoomed);
    SetEnabled(menu, SC_SIZE, (style & WS_THICKFRAME) && !iconic && !zoomed);
    SetEnabled(menu, SC_MINIMIZE, (style & WS_MINIMIZEBOX) && !iconic);
    SetEnabled(menu, SC_MAXIMIZE, (style & WS_MAXIMIZEBOX) && !zoomed);
}

} // namespace win16::menu

using namespace win16::menu;

// GetSystemMenu: the window's own copy of the system menu, made on first use; revert TRUE
// throws the copy away so that the next call starts again from the default items.
HMENU GetSystemMenu(HWND window, BOOL revert) {
    DropStale();
    auto& menus = SystemMenus();
    const auto it = menus.find(window);
    if (revert) {
        if (it != menus.end()) {
            DestroyMenu(it->second);
            menus.erase(it);
        }
        return 0;
    }
    if (it != menus.end())
        return it->second;
    if (!IsWindow(window))
        return 0;
    const HMENU menu = MakeDefault(window);
    if (menu)
        menus.emplace(window, menu);
    return menu;
}
