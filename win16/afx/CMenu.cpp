// CMenu: owning and temporary wrappers of menu handles.
#include "afx/CMenu.h"
#include "afx/CWnd.h"
#include "afx_private.h"

CMenu::~CMenu() {
    if (!m_bTemporary)
        DestroyMenu();
}

CMenu* CMenu::FromHandle(HMENU menu) {
    static AfxTempMap<HMENU, CMenu> temporary(false);
    return menu ? temporary.Wrap(menu, &CMenu::m_hMenu, &CMenu::m_bTemporary) : nullptr;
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
