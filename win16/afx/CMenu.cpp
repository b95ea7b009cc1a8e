// CMenu: owning and temporary wrappers of menu handles.
#include "afx/CMenu.h"
#include "afx/CWnd.h"
#include "afx_private.h"

#include <map>
#include <memory>

namespace {

// Wraps menu handles, either as an owner that destroys the menu with the object or as a temporary
// view from FromHandle. Temporary wrappers stay in a table, one for each handle, until the temp
// cleaners run, so callers must not keep them.
std::map<HMENU, std::unique_ptr<CMenu>>& Temporary() {
    static std::map<HMENU, std::unique_ptr<CMenu>> map;
    return map;
}

} // namespace

CMenu::~CMenu() {
    if (!m_bTemporary)
        DestroyMenu();
}

CMenu* CMenu::FromHandle(HMENU menu) {
    if (!menu)
        return nullptr;
    static const bool registered = [] {
        // Clearing is enough here, since the destructor leaves the menu of a temporary wrapper
        // alone.
        AfxAddTempCleaner([] { Temporary().clear(); });
        return true;
    }();
    (void)registered;
    auto& slot = Temporary()[menu];
    if (!slot) {
        slot = std::make_unique<CMenu>();
        slot->m_hMenu = menu;
        slot->m_bTemporary = true;
    }
    return slot.get();
}

BOOL CMenu::Attach(HMENU menu) {
    // Taking a second handle would lose the first without destroying it.
    if (!menu || m_hMenu)
        return FALSE;
    m_hMenu = menu;
    return TRUE;
}

HMENU CMenu::Detach() {
    const HMENU menu = m_hMenu;
    m_hMenu = 0;
    return menu;
}

BOOL CMenu::DestroyMenu() {
    if (!m_hMenu)
        return FALSE;
    const BOOL ok = ::DestroyMenu(m_hMenu);
    // Forgotten even on failure, so the destructor does not try again.
    m_hMenu = 0;
    return ok;
}

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT* rect) {
    return ::TrackPopupMenu(m_hMenu, flags, int16_t(x), int16_t(y), 0,
                            owner ? owner->m_hWnd : HWND(0), rect);
}
