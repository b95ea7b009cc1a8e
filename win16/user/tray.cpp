// The tray icon of a window: a QSystemTrayIcon with the class icon, its tip, a popup read from
// an HMENU, and the clicks posted to the owner window.
// Not supported yet: popups inside the tray's menu (their items are left out), balloon texts.
#include "menu_private.h"
#include "user_private.h"

#include "win16/codepage.h"
#include "win16/menu.h"
#include "win16/tray.h"

#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QSystemTrayIcon>

#include <map>
#include <memory>

using namespace win16::user;

namespace {

struct TrayIcon {
    std::unique_ptr<QSystemTrayIcon> icon;
    std::unique_ptr<QMenu> popup;
    HMENU menu = 0;
};

// One icon per owner window; the icons are ours, the menus the owners'.
std::map<HWND, TrayIcon>& Icons() {
    static std::map<HWND, TrayIcon> icons;
    return icons;
}

TrayIcon* IconOfOwner(HWND owner) {
    auto it = Icons().find(owner);
    return it == Icons().end() ? nullptr : &it->second;
}

QString QtText(const char* cp932) {
    return cp932 ? QString::fromStdString(win16::Cp932ToUtf8(cp932)) : QString();
}

// The popup's actions from the owner's menu as it stands now.
void FillPopup(HWND owner, TrayIcon& tray) {
    tray.popup->clear();
    const win16::menu::Menu* menu = win16::menu::Find(tray.menu);
    if (!menu)
        return;
    const bool enabled = IsWindowEnabled(owner);
    for (const win16::menu::Item& item : menu->items) {
        if (item.flags & MF_SEPARATOR) {
            tray.popup->addSeparator();
            continue;
        }
        if (item.popup)
            continue;
        QString kana;
        QAction* action = tray.popup->addAction(win16::menu::QtItemText(item.text, &kana));
        action->setEnabled(enabled && !(item.flags & (MF_GRAYED | MF_DISABLED)));
        if (item.flags & MF_CHECKED) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        const UINT id = item.id;
        QObject::connect(action, &QAction::triggered, [owner, id] {
            // Posted: the command runs after the popup has closed, outside Qt's menu handling.
            PostMessage(owner, WM_COMMAND, id, 0);
        });
    }
}

} // namespace

void win16::user::RemoveTrayIconOf(HWND owner) {
    Win16TrayRemove(owner);
}

// ---- Win16TrayAvailable ----
BOOL Win16TrayAvailable(void) {
    return QSystemTrayIcon::isSystemTrayAvailable() ? TRUE : FALSE;
}

// ---- Win16TrayAdd ----
BOOL Win16TrayAdd(HWND owner, LPCSTR tip, UINT clickMessage) {
    const Window* w = Find(owner);
    if (!w || IconOfOwner(owner) || !Win16TrayAvailable())
        return FALSE;
    TrayIcon& tray = Icons()[owner];
    tray.icon = std::make_unique<QSystemTrayIcon>();
    if (w->cls && w->cls->icon)
        tray.icon->setIcon(QIcon(QPixmap::fromImage(win16::IconOf(w->cls->icon))));
    tray.icon->setToolTip(QtText(tip));
    QObject::connect(tray.icon.get(), &QSystemTrayIcon::activated,
                     [owner, clickMessage](QSystemTrayIcon::ActivationReason reason) {
                         if (reason == QSystemTrayIcon::Trigger && IsWindowEnabled(owner))
                             PostMessage(owner, clickMessage, 0, WM_LBUTTONUP);
                     });
    tray.icon->show();
    qCDebug(lcUser) << "tray icon of" << owner;
    return TRUE;
}

// ---- Win16TraySetTip ----
BOOL Win16TraySetTip(HWND owner, LPCSTR tip) {
    TrayIcon* tray = IconOfOwner(owner);
    if (!tray)
        return FALSE;
    if (const QString text = QtText(tip); tray->icon->toolTip() != text)
        tray->icon->setToolTip(text);
    return TRUE;
}

// ---- Win16TraySetMenu ----
BOOL Win16TraySetMenu(HWND owner, HMENU menu) {
    TrayIcon* tray = IconOfOwner(owner);
    if (!tray || (menu && !IsMenu(menu)))
        return FALSE;
    tray->menu = menu;
    if (!menu) {
        tray->icon->setContextMenu(nullptr);
        tray->popup.reset();
        return TRUE;
    }
    if (!tray->popup) {
        tray->popup = std::make_unique<QMenu>();
        QObject::connect(tray->popup.get(), &QMenu::aboutToShow, [owner] {
            if (TrayIcon* again = IconOfOwner(owner))
                FillPopup(owner, *again);
        });
        tray->icon->setContextMenu(tray->popup.get());
    }
    FillPopup(owner, *tray);
    return TRUE;
}

// ---- Win16TrayRemove ----
BOOL Win16TrayRemove(HWND owner) {
    auto it = Icons().find(owner);
    if (it == Icons().end())
        return FALSE;
    it->second.icon->hide();
    it->second.icon->setContextMenu(nullptr);
    Icons().erase(it);
    return TRUE;
}

// ---- Win16TrayShown ----
BOOL Win16TrayShown(HWND owner) {
    const TrayIcon* tray = IconOfOwner(owner);
    return tray && tray->icon->isVisible() ? TRUE : FALSE;
}
