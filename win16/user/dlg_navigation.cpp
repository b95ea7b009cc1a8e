// Dialog keys: IsDialogMessage with Tab, Shift+Tab, Enter, Escape, the arrows of a group and
// mnemonics, the tab and group order, and the bridge that gives these keys to the queue
// before Qt.
#include "dialogs_private.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace win16::user {
namespace {

DWORD StyleOf(HWND h) {
    const Window* w = Find(h);
    return w ? w->style : 0;
}

// The control's own state: a dialog not shown yet still has its tab order.
bool Usable(HWND h) {
    return (StyleOf(h) & (WS_VISIBLE | WS_DISABLED)) == WS_VISIBLE;
}

// The dialog's controls in window order, top first.
std::vector<HWND> Controls(HWND dialog) {
    const Window* w = Find(dialog);
    return w ? w->children : std::vector<HWND>{};
}

// The dialog whose control (or the dialog itself) stands behind a Qt widget.
HWND HandleOfWidget(QWidget* widget, HWND* dialog) {
    for (QWidget* top = widget ? widget->window() : nullptr; top;) {
        for (HWND h : TopLevelWindows()) {
            const Window* w = Find(h);
            if (!w || w->widget != top || !DialogOf(h))
                continue;
            *dialog = h;
            if (widget == top)
                return h;
            for (HWND c : w->children) {
                const Window* child = Find(c);
                if (child && child->control &&
                    (child->control == widget || child->control->isAncestorOf(widget)))
                    return c;
            }
            return 0;
        }
        break;
    }
    return 0;
}

// The keys the dialog manager moves by; Shift+Tab comes from Qt as a key of its own.
UINT NavigationKey(const QKeyEvent* event) {
    const UINT vk = VirtualKey(event->key() == Qt::Key_Backtab ? Qt::Key_Tab : event->key());
    switch (vk) {
    case VK_TAB:
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
        return vk;
    default:
        return 0;
    }
}

// The one character a key event types, for mnemonics; empty for anything else.
QString TypedCharacter(const QKeyEvent* key) {
    if (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return {};
    QString typed = key->text();
    const int k = key->key();
    if (typed.isEmpty() &&
        ((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9)))
        typed = QChar(k); // some keyboards give Alt+letter no text
    if (typed.size() != 1 || typed[0].unicode() <= 0x20 || typed[0].unicode() == 0x7F)
        return {};
    return typed;
}

// A mnemonic typed into a dialog (Alt+key, or the plain key where the focused control takes
// no characters) goes into the queue as WM_SYSCHAR or WM_CHAR for IsDialogMessage. Qt's own
// shortcuts are kept off that key, so the control is chosen once, by the dialog's loop.
bool MnemonicEvent(QWidget* widget, QKeyEvent* key) {
    const QString typed = TypedCharacter(key);
    if (typed.isEmpty())
        return false;
    HWND dialog = 0;
    const HWND target = HandleOfWidget(widget, &dialog);
    if (!target)
        return false;
    const bool alt = key->modifiers() & Qt::AltModifier;
    if (!alt && target != dialog &&
        (SendMessage(target, WM_GETDLGCODE, 0, 0) & (DLGC_WANTCHARS | DLGC_WANTALLKEYS)))
        return false;
    const HWND focus = GetFocus();
    const HWND control = FindMnemonic(dialog, IsChild(dialog, focus) ? focus : 0, typed);
    if (!control)
        return false;
    if (key->type() == QEvent::ShortcutOverride) {
        key->accept();
        return true;
    }
    if (target == dialog)
        return false; // the frame widget posts the key itself
    const WPARAM c = MnemonicChar(control, typed);
    if (!c)
        return false;
    PostMessage(target, alt ? WM_SYSCHAR : WM_CHAR, c, 1);
    return true;
}

// A key a dialog's control does not take itself goes into the queue as WM_KEYDOWN, where the
// dialog's loop reads it through IsDialogMessage; Qt does not see it. A disabled top-level
// window, such as the owner of a modal dialog, gets no mouse or key input at all.
class DialogKeyFilter : public QObject {
  public:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (!object->isWidgetType())
            return false;
        if (IsInput(event->type()) && InDisabledWindow(static_cast<QWidget*>(object)))
            return true; // the owner of a modal dialog takes no input
        if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)
            if (MnemonicEvent(static_cast<QWidget*>(object), static_cast<QKeyEvent*>(event)))
                return true;
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const UINT vk = NavigationKey(key);
        if (!vk || (key->modifiers() & (Qt::AltModifier | Qt::ControlModifier)))
            return false;
        HWND dialog = 0;
        const HWND target = HandleOfWidget(static_cast<QWidget*>(object), &dialog);
        if (!target)
            return false;
        if (target == dialog && vk != VK_TAB)
            return false; // the frame widget posts the key itself
        const LRESULT code = target == dialog ? 0 : SendMessage(target, WM_GETDLGCODE, 0, 0);
        if (code & DLGC_WANTALLKEYS)
            return false;
        if (vk == VK_TAB && (code & DLGC_WANTTAB))
            return false;
        if (vk != VK_TAB && vk != VK_RETURN && vk != VK_ESCAPE && (code & DLGC_WANTARROWS))
            return false;
        if (key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier))
            shift_ = true;
        PostMessage(target, WM_KEYDOWN, WPARAM(vk), 1);
        return true;
    }
    bool shift_ = false;

  private:
    static bool IsInput(QEvent::Type type) {
        switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return true;
        default:
            return false;
        }
    }
    static bool InDisabledWindow(QWidget* widget) {
        QWidget* top = widget->window();
        for (HWND h : TopLevelWindows())
            if (const Window* w = Find(h); w && w->widget == top)
                return (w->style & WS_DISABLED) != 0;
        return false;
    }
};

DialogKeyFilter* g_filter = nullptr;
bool g_shiftMessage = false; // a WM_KEYDOWN of VK_SHIFT went through, its WM_KEYUP not yet

bool ShiftDown() {
    if (g_filter && g_filter->shift_) {
        g_filter->shift_ = false;
        return true;
    }
    return g_shiftMessage || (QApplication::keyboardModifiers() & Qt::ShiftModifier) != 0;
}

// The button that Enter presses: the focused push button, else the dialog's default one.
WORD EnterId(HWND dialog, HWND focus, LRESULT code) {
    if (focus && (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
        return WORD(GetDlgCtrlID(focus));
    const LRESULT def = SendMessage(dialog, DM_GETDEFID, 0, 0);
    return HIWORD(def) == DC_HASDEFID ? LOWORD(def) : WORD(IDOK);
}

void Command(HWND dialog, WORD id, bool evenDisabled) {
    const HWND button = GetDlgItem(dialog, int16_t(id));
    if (button && !IsWindowEnabled(button) && !evenDisabled)
        return; // a disabled button cannot be pressed
    SendMessage(dialog, WM_COMMAND, id, MAKELPARAM(button, BN_CLICKED));
}

} // namespace

void WatchDialogKeys() {
    if (g_filter || !qApp)
        return;
    g_filter = new DialogKeyFilter;
    g_filter->setParent(qApp);
    qApp->installEventFilter(g_filter);
}

} // namespace win16::user

using namespace win16::user;

// ---- GetNextDlgTabItem: the next visible, enabled WS_TABSTOP control, round the dialog ----
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    std::vector<HWND> order = Controls(dialog);
    if (previous)
        std::reverse(order.begin(), order.end());
    const auto at = std::find(order.begin(), order.end(), control);
    const size_t start = at == order.end() ? order.size() - 1 : size_t(at - order.begin());
    for (size_t n = 1; n <= order.size(); ++n) {
        const HWND h = order[(start + n) % order.size()];
        if ((StyleOf(h) & WS_TABSTOP) && Usable(h))
            return h;
    }
    return 0;
}

// ---- GetNextDlgGroupItem: the next usable control of control's WS_GROUP group, round it ----
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    const std::vector<HWND> order = Controls(dialog);
    const auto at = std::find(order.begin(), order.end(), control);
    if (at == order.end())
        return 0;
    auto first = at;
    while (first != order.begin() && !(StyleOf(*first) & WS_GROUP))
        --first;
    auto last = at + 1;
    while (last != order.end() && !(StyleOf(*last) & WS_GROUP))
        ++last;
    std::vector<HWND> group(first, last);
    if (previous)
        std::reverse(group.begin(), group.end());
    const size_t start = size_t(std::find(group.begin(), group.end(), control) - group.begin());
    for (size_t n = 1; n < group.size(); ++n) {
        const HWND h = group[(start + n) % group.size()];
        if (Usable(h))
            return h;
    }
    return control;
}

// ---- IsDialogMessage: dialog keys move and press; everything else of the dialog is
// dispatched here too, as the original does ----
BOOL IsDialogMessage(HWND dialog, MSG* msg) {
    if (!msg || !DialogOf(dialog) || (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)))
        return FALSE;
    if ((msg->message == WM_KEYDOWN || msg->message == WM_KEYUP) && msg->wParam == VK_SHIFT)
        g_shiftMessage = msg->message == WM_KEYDOWN;
    if (msg->message == WM_KEYDOWN) {
        const HWND focus = GetFocus();
        const HWND control = focus && IsChild(dialog, focus) ? focus : 0;
        const LRESULT code =
            control ? SendMessage(control, WM_GETDLGCODE, 0, reinterpret_cast<LPARAM>(msg)) : 0;
        switch (msg->wParam) {
        case VK_TAB:
            if (code & (DLGC_WANTTAB | DLGC_WANTALLKEYS))
                break;
            FocusControl(dialog, GetNextDlgTabItem(dialog, control, ShiftDown()));
            return TRUE;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
            if (!control || (code & (DLGC_WANTARROWS | DLGC_WANTALLKEYS)))
                break;
            const bool back = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
            // Labels and group boxes inside the group are passed over.
            HWND next = GetNextDlgGroupItem(dialog, control, back);
            while (next && next != control &&
                   (SendMessage(next, WM_GETDLGCODE, 0, 0) & DLGC_STATIC))
                next = GetNextDlgGroupItem(dialog, next, back);
            if (next && next != control) {
                FocusControl(dialog, next);
                // Moving onto an automatic radio button chooses it.
                const LRESULT nextCode = SendMessage(next, WM_GETDLGCODE, 0, 0);
                if ((nextCode & DLGC_RADIOBUTTON) && (StyleOf(next) & 0x0F) == BS_AUTORADIOBUTTON)
                    SendMessage(next, BM_CLICK, 0, 0);
            }
            return TRUE;
        }
        case VK_RETURN:
            if (code & DLGC_WANTALLKEYS)
                break;
            Command(dialog, EnterId(dialog, control, code), false);
            return TRUE;
        case VK_ESCAPE:
            if (code & DLGC_WANTALLKEYS)
                break;
            Command(dialog, IDCANCEL, true);
            return TRUE;
        default:
            break;
        }
    }
    if (msg->message == WM_CHAR || msg->message == WM_SYSCHAR) {
        const HWND focus = GetFocus();
        const LRESULT code =
            focus && IsChild(dialog, focus)
                ? SendMessage(focus, WM_GETDLGCODE, 0, reinterpret_cast<LPARAM>(msg))
                : 0;
        if (DialogMnemonicKey(dialog, *msg, code))
            return TRUE;
    }
    TranslateMessage(msg);
    DispatchMessage(msg);
    return TRUE;
}
