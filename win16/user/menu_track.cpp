// Popup menus on screen: a QMenu built from the menu's items, two mnemonics per item, and the
// chosen command posted to the owner window.
#include "menu_private.h"
#include "win16/codepage.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>

#include <utility>

namespace win16::menu {
namespace {

QString FoldKana(const QString& text) {
    QString folded = text.normalized(QString::NormalizationForm_KC);
    for (QChar& c : folded) {
        // Hiragana to katakana: the two blocks run in parallel.
        if (c.unicode() >= 0x3041 && c.unicode() <= 0x3096)
            c = QChar(c.unicode() + 0x60);
    }
    return folded;
}

// A QMenu that also answers its items' kana mnemonics and, unless told to, ignores the right
// mouse button.
class PopupMenu : public QMenu {
  public:
    PopupMenu(PopupMenu* root, QWidget* parent, bool rightButton)
        : QMenu(parent), root_(root ? root : this), rightButton_(rightButton) {}

    void AddKana(const QString& kana, QAction* action) { kana_.emplace_back(kana, action); }
    QAction* chosen() const { return chosen_; }

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        const QString typed = event->text();
        if (!typed.isEmpty() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            for (const auto& [kana, action] : kana_) {
                if (action && action->isEnabled() && KanaMatches(typed, kana)) {
                    Choose(action);
                    return;
                }
            }
        }
        QMenu::keyPressEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::RightButton && !rightButton_)
            return;
        QMenu::mouseReleaseEvent(event);
    }

  private:
    void Choose(QAction* action) {
        if (QMenu* sub = action->menu()) {
            // A popup item opens its popup, as its letter would.
            setActiveAction(action);
            sub->popup(actionGeometry(action).topRight() + mapToGlobal(QPoint(0, 0)));
            return;
        }
        root_->chosen_ = action;
        for (QWidget* w = this; w; w = w->parentWidget()) {
            if (!qobject_cast<QMenu*>(w))
                break;
            w->close();
        }
    }

    PopupMenu* root_;
    bool rightButton_;
    QAction* chosen_ = nullptr;
    std::vector<std::pair<QString, QPointer<QAction>>> kana_;
};

void Fill(PopupMenu* root, PopupMenu* qmenu, HMENU handle, bool rightButton, int depth) {
    const Menu* menu = Find(handle);
    if (!menu || depth > 16)
        return;
    for (const Item& item : menu->items) {
        if (item.flags & MF_SEPARATOR) {
            qmenu->addSeparator();
            continue;
        }
        QString kana;
        const QString text = QtItemText(item.text, &kana);
        QAction* action = nullptr;
        if (item.flags & MF_POPUP) {
            auto* sub = new PopupMenu(root, qmenu, rightButton);
            sub->setTitle(text);
            Fill(root, sub, item.popup, rightButton, depth + 1);
            action = qmenu->addMenu(sub);
        } else {
            action = qmenu->addAction(text);
            action->setData(static_cast<uint>(item.id));
            if (item.flags & MF_CHECKED) {
                action->setCheckable(true);
                action->setChecked(true);
            }
        }
        action->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
        if (!kana.isEmpty())
            qmenu->AddKana(kana, action);
    }
}

} // namespace

QString QtItemText(std::string_view cp932, QString* kana) {
    const QString in = QString::fromStdString(win16::Cp932ToUtf8(cp932));
    QString out;
    kana->clear();
    for (qsizetype i = 0; i < in.size(); ++i) {
        const QChar c = in[i];
        const bool hasNext = i + 1 < in.size();
        if (c == u'&') {
            // A lone '&' at the end would be taken by Qt as nothing; keep it visible.
            out += (hasNext && in[i + 1] != u'&') ? QStringLiteral("&") : QStringLiteral("&&");
            if (hasNext && in[i + 1] == u'&')
                ++i;
        } else if (c == QChar(MNEMONIC_LATIN)) {
            if (hasNext && in[i + 1] != QChar(MNEMONIC_KANA))
                out += u'&';
        } else if (c == QChar(MNEMONIC_KANA)) {
            // The kana is a second key only, for kana input; the letter alone is shown.
            if (hasNext && kana->isEmpty())
                *kana = in.mid(i + 1, 1);
            if (hasNext)
                ++i;
        } else if (c == u'\t' || c.unicode() >= 0x20) {
            out += c;
        }
    }
    return out;
}

bool KanaMatches(const QString& typed, const QString& kana) {
    return !kana.isEmpty() && FoldKana(typed) == FoldKana(kana);
}

} // namespace win16::menu

using namespace win16::menu;

// TrackPopupMenu: shows the menu, waits until it closes and posts the chosen command.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int16_t x, int16_t y, int16_t, HWND owner,
                    const RECT*) {
    if (!Find(menu) || !IsWindow(owner))
        return FALSE;
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        qCWarning(lcMenu) << "TrackPopupMenu before the application exists";
        return FALSE;
    }
    const bool system = Find(menu)->systemOf == owner;
    if (system)
        UpdateSystemMenu(owner, menu);
    SendMessage(owner, WM_INITMENU, menu, 0);
    SendMessage(owner, WM_INITMENUPOPUP, menu, MAKELPARAM(0, system ? 1 : 0));
    if (!Find(menu))
        return FALSE; // the owner destroyed it while being told

    const bool rightButton = flags & TPM_RIGHTBUTTON;
    PopupMenu qmenu(nullptr, nullptr, rightButton);
    Fill(&qmenu, &qmenu, menu, rightButton, 0);
    QPoint at(x, y);
    const int width = qmenu.sizeHint().width();
    if (flags & TPM_CENTERALIGN)
        at.rx() -= width / 2;
    else if (flags & TPM_RIGHTALIGN)
        at.rx() -= width;

    QAction* action = qmenu.exec(at);
    if (!action)
        action = qmenu.chosen();
    if (!action || action->menu() || !action->isEnabled())
        return TRUE;
    const UINT id = static_cast<UINT>(action->data().toUInt());
    qCDebug(lcMenu) << "menu" << menu << "chose" << id;
    PostMessage(owner, system ? WM_SYSCOMMAND : WM_COMMAND, id, 0);
    return TRUE;
}
