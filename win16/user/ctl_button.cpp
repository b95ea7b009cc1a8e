// BUTTON: push and default push buttons, check boxes, radio buttons in groups, group boxes
// and owner-drawn buttons, each a Qt button behind the handle.
//
// Not supported yet: BS_3STATE and BS_AUTO3STATE (shown as two-state check boxes),
// BS_USERBUTTON, BS_LEFTTEXT, BM_SETSTYLE, BN_DOUBLECLICKED, BN_HILITE/BN_UNHILITE.
#include "controls_private.h"

#include <QCheckBox>
#include <QKeySequence>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

#include <algorithm>

namespace win16::user {
namespace {

// The low four bits of the style hold the kind: a style of 0x50010009 gives 9, BS_AUTORADIOBUTTON.
DWORD Kind(DWORD style) {
    return style & 0x0F;
}

bool IsCheckKind(DWORD kind) {
    return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_3STATE ||
           kind == BS_AUTO3STATE;
}
bool IsRadioKind(DWORD kind) {
    return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON;
}

// The window text for Qt with its key letter underlined.
QString ButtonText(const std::string& cp932) {
    return QtMnemonicText(ParseMnemonic(cp932));
}

// The dialog manager chooses a button by its key; Qt's own shortcut for the letter would
// press it a second time, and outside dialogs not at all.
void SetButtonText(QAbstractButton* button, const QString& text) {
    button->setText(text);
    // Must follow setText, which makes a new shortcut from the marked letter in the text.
    button->setShortcut(QKeySequence());
}

// A check box or radio button that changes its own state only when it is an automatic one.
template <class Base> class StateButton : public Base {
  public:
    std::function<void()> next;
    using Base::Base;

  protected:
    // Qt calls this during a click, before it emits clicked. The base version is left out, so a
    // click changes the check mark only through next; once next is cleared, a click changes
    // nothing.
    void nextCheckState() override {
        if (next)
            next();
    }
};

// An owner-drawn button: its parent paints the picture; the widget only shows it.
class OwnerButton : public QAbstractButton {
  public:
    QImage picture;
    std::function<void(UINT action)> draw;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // Until the first DrawItemPicture there is no picture, and the widget stays empty.
        if (!picture.isNull())
            painter.drawImage(0, 0, picture);
    }
};

// A group box: a frame whose top line runs through the middle of the title, broken behind
// it, all within the control's rectangle. Nothing inside is covered.
class GroupFrame : public QWidget {
  public:
    explicit GroupFrame(const QString& title) : title_(title) {}
    void setTitle(const QString& title) {
        title_ = title;
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QFontMetrics metrics(font());
        const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic | Qt::TextSingleLine;
        // The title is set in by one average character width and has to end the same distance
        // before the right edge; a longer one is cut by the intersection.
        const int left = metrics.averageCharWidth();
        QRect caption;
        if (!title_.isEmpty())
            caption = style()
                          ->itemTextRect(metrics, QRect(left, 0, width() - 2 * left, height()),
                                         flags, isEnabled(), title_)
                          .intersected(QRect(left, 0, width() - 2 * left, height()));
        // drawRect reaches one pixel beyond the rectangle's size, hence the -1. In a 100 by 50
        // widget with a font height of 14 the outline runs from x 0 to 99 and from y 7 to 49.
        const QRect box = rect().adjusted(0, metrics.height() / 2, -1, -1);
        if (!caption.isEmpty())
            painter.setClipRegion(QRegion(rect()) - caption.adjusted(-2, 0, 2, 0));
        if (ControlLook3D()) {
            // Etched: a shadow line with a light one beside it.
            painter.setPen(palette().color(QPalette::Light));
            painter.drawRect(box.adjusted(1, 1, 0, 0));
            painter.setPen(palette().color(QPalette::Dark));
            // Drawn after the light rectangle and one pixel up and to the left of it, so the dark
            // line wins where the two cross.
            painter.drawRect(box.adjusted(0, 0, -1, -1));
        } else {
            painter.setPen(palette().color(QPalette::Shadow));
            painter.drawRect(box);
        }
        if (caption.isEmpty())
            return;
        // The clip left out the very area of the title, so it must go before the text is drawn.
        painter.setClipping(false);
        style()->drawItemText(&painter, caption, flags, palette(), isEnabled(), title_,
                              QPalette::WindowText);
    }

  private:
    QString title_;
};

// Exactly one of widget_ and group_ is set, and code that serves both must test them. The kind is
// read from the style once, at creation, and decides the widget class as well as the answers to
// messages.
class ButtonAdaptor : public ControlAdaptor {
  public:
    ButtonAdaptor(HWND h, const CREATESTRUCT& cs)
        : ControlAdaptor(h), kind_(Kind(DWORD(cs.style))) {
        const QString text = ButtonText(cs.lpszName ? cs.lpszName : "");
        if (IsCheckKind(kind_)) {
            auto* box = new StateButton<QCheckBox>(text);
            box->next = [this] { Toggle(); };
            widget_ = box;
        } else if (IsRadioKind(kind_)) {
            auto* radio = new StateButton<QRadioButton>(text);
            // Qt would treat the radio buttons of one parent widget as a single group, and the
            // controls of a top-level window share its frame widget. Toggle unchecks the others by
            // window groups instead.
            radio->setAutoExclusive(false);
            radio->next = [this] { Toggle(); };
            widget_ = radio;
        } else if (kind_ == BS_GROUPBOX) {
            group_ = new GroupFrame(text);
            // A group box frames its neighbours; clicks go through to them.
            group_->setAttribute(Qt::WA_TransparentForMouseEvents);
            group_->setFocusPolicy(Qt::NoFocus);
        } else if (kind_ == BS_OWNERDRAW) {
            auto* owner = new OwnerButton;
            owner->draw = [this](UINT action) { DrawOwner(action); };
            widget_ = owner;
        } else {
            auto* push = new QPushButton(text);
            // The default button follows from the window style alone, not from Qt's own choice in
            // a dialog.
            push->setAutoDefault(false);
            push->setDefault(kind_ == BS_DEFPUSHBUTTON);
            widget_ = push;
        }
        // Becomes null when Qt deletes the widget, which lets the destructor see whether there is
        // still something to detach. For a group box it stays null.
        alive_ = widget_;
        if (widget_) {
            widget_->setFocusPolicy(Qt::StrongFocus);
            widget_->setShortcut(QKeySequence());
            // For check boxes and radio buttons clicked comes after nextCheckState, so a parent
            // that asks for the state on BN_CLICKED gets the new one.
            connect(widget_, &QAbstractButton::clicked, this, [this] { Notify(BN_CLICKED); });
            if (kind_ == BS_OWNERDRAW) {
                // Qt changes isDown before it emits pressed or released, so DrawOwner reads the
                // new state for ODS_SELECTED.
                connect(widget_, &QAbstractButton::pressed, this,
                        [this] { DrawOwner(ODA_SELECT); });
                connect(widget_, &QAbstractButton::released, this,
                        [this] { DrawOwner(ODA_SELECT); });
            }
        }
    }

    // The widget may outlive the adaptor until its deferred deletion; it must not call back.
    ~ButtonAdaptor() override {
        if (auto* owner = dynamic_cast<OwnerButton*>(alive_.data()))
            owner->draw = nullptr;
        else if (auto* box = dynamic_cast<StateButton<QCheckBox>*>(alive_.data()))
            box->next = nullptr;
        else if (auto* radio = dynamic_cast<StateButton<QRadioButton>*>(alive_.data()))
            radio->next = nullptr;
    }

    QWidget* Widget() const override {
        return widget_ ? static_cast<QWidget*>(widget_) : static_cast<QWidget*>(group_);
    }

    void Created() override {
        // lower() works among the children of the same parent widget. WM_CREATE follows
        // WM_NCCREATE, in which Place has already put the widget into its frame if there is one.
        if (group_)
            group_->lower();
    }

    void Paint() override {
        if (kind_ == BS_OWNERDRAW)
            DrawOwner(ODA_DRAWENTIRE);
    }

    bool Message(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
        switch (message) {
        case BM_GETCHECK:
            *result = widget_ && widget_->isCheckable() && widget_->isChecked() ? BST_CHECKED
                                                                                : BST_UNCHECKED;
            return true;
        case BM_SETCHECK:
            if (widget_ && (IsCheckKind(kind_) || IsRadioKind(kind_))) {
                // setChecked has no effect on a button that is not checkable.
                widget_->setCheckable(true);
                // A value other than BST_UNCHECKED counts as checked, BST_INDETERMINATE included.
                // setChecked does not emit clicked, so the parent gets no BN_CLICKED for its own
                // message.
                widget_->setChecked(wParam != BST_UNCHECKED);
                // A checked radio button takes the tab stop of its group.
                if (IsRadioKind(kind_))
                    SetTabStop(wParam != BST_UNCHECKED);
            }
            *result = 0;
            return true;
        // The flags are combined: a checked button that is held down and has the focus reports all
        // three.
        case BM_GETSTATE: {
            LRESULT state = 0;
            if (widget_) {
                if (widget_->isCheckable() && widget_->isChecked())
                    state |= BST_CHECKED;
                if (widget_->isDown())
                    state |= BST_PUSHED;
                if (Focused())
                    state |= BST_FOCUS;
            }
            *result = state;
            return true;
        }
        case BM_SETSTATE:
            // setDown emits neither pressed nor released, so an owner-drawn button must be redrawn
            // here. An unchanged state is skipped to spare the parent a needless WM_DRAWITEM.
            if (widget_ && widget_->isDown() != (wParam != 0)) {
                widget_->setDown(wParam != 0);
                if (kind_ == BS_OWNERDRAW)
                    DrawOwner(ODA_SELECT);
            }
            *result = 0;
            return true;
        case BM_CLICK:
            // As a user's click: the button's own state change, then the notification.
            if (widget_ && widget_->isEnabled())
                widget_->click();
            *result = 0;
            return true;
        case WM_SETTEXT:
            *result = DefWindowProc(Handle(), message, wParam, lParam);
            // DefWindowProc has stored the new title by now; it is read back from the window, so
            // widget and window show the same text.
            if (widget_)
                SetButtonText(widget_, ButtonText(Find(Handle())->title));
            else if (group_)
                group_->setTitle(ButtonText(Find(Handle())->title));
            return true;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            // The focus is part of the picture, so the parent has to draw it again. Returning
            // false still lets DefWindowProc have the message.
            if (kind_ == BS_OWNERDRAW)
                DrawOwner(ODA_FOCUS);
            return false;
        case WM_ENABLE:
            // A full redraw, because being disabled changes the background that DrawItemPicture
            // fills in as well as ODS_DISABLED.
            if (kind_ == BS_OWNERDRAW)
                DrawOwner(ODA_DRAWENTIRE);
            return false;
        case WM_GETDLGCODE:
            *result = DlgCode();
            return true;
        default:
            return false;
        }
    }

  private:
    // Tells the dialog manager how to treat the button. Check boxes have no case of their own and
    // get plain DLGC_BUTTON; a group box answers as static.
    LRESULT DlgCode() const {
        switch (kind_) {
        case BS_DEFPUSHBUTTON:
            return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        case BS_PUSHBUTTON:
        case BS_OWNERDRAW:
            return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
            return DLGC_BUTTON | DLGC_RADIOBUTTON;
        case BS_GROUPBOX:
            return DLGC_STATIC;
        default:
            return DLGC_BUTTON;
        }
    }

    // A user's click on a check box or radio button.
    void Toggle() {
        widget_->setCheckable(true);
        if (kind_ == BS_AUTOCHECKBOX || kind_ == BS_AUTO3STATE) {
            widget_->setChecked(!widget_->isChecked());
        } else if (kind_ == BS_AUTORADIOBUTTON) {
            // The others are cleared before this one is set. Going through BM_SETCHECK moves the
            // tab stop as well, so it ends up on the checked button. Members of the group that are
            // not automatic radio buttons are left alone.
            for (HWND other : GroupOf(Handle()))
                if (other != Handle())
                    if (auto* b = AdaptorAs<ButtonAdaptor>(other);
                        b && b->kind_ == BS_AUTORADIOBUTTON)
                        b->Message(BM_SETCHECK, BST_UNCHECKED, 0, &b->scratch_);
            Message(BM_SETCHECK, BST_CHECKED, 0, &scratch_);
        }
    }

    void SetTabStop(bool on) {
        if (Window* w = Find(Handle())) {
            if (on)
                w->style |= WS_TABSTOP;
            else
                w->style &= ~DWORD(WS_TABSTOP);
        }
    }

    // Has the parent paint the picture for the widget's present state, then asks Qt to show it.
    // While the window is hidden nothing is drawn; a later WM_PAINT asks for the whole picture
    // through Paint.
    void DrawOwner(UINT action) {
        auto* owner = static_cast<OwnerButton*>(widget_);
        if (!owner || !IsWindowVisible(Handle()))
            return;
        UINT state = 0;
        if (owner->isDown())
            state |= ODS_SELECTED;
        if (Focused())
            state |= ODS_FOCUS;
        if (!owner->isEnabled())
            state |= ODS_DISABLED;
        // Follows the widget's present size; after a resize DrawItemPicture sees the difference
        // and starts a new picture.
        const QRect rect(QPoint(0, 0), owner->size());
        DrawItemPicture(Handle(), ODT_BUTTON, 0, action, state, rect, 0, &owner->picture);
        owner->update();
    }

    DWORD kind_;
    QAbstractButton* widget_ = nullptr;
    QPointer<QAbstractButton> alive_;
    GroupFrame* group_ = nullptr;
    // Takes the result of the BM_SETCHECK calls that Toggle makes directly; its value is not read.
    LRESULT scratch_ = 0;
};

// The factory runs during WM_NCCREATE alone; later messages find the adaptor in the table by its
// handle.
LRESULT CALLBACK ButtonProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    return ControlWindowProc(
        h, message, wParam, lParam,
        [](HWND handle, const CREATESTRUCT& cs) -> std::unique_ptr<ControlAdaptor> {
            return std::make_unique<ButtonAdaptor>(handle, cs);
        });
}

// The initialiser of this constant registers the class during static initialisation, so no other
// code has to call it. AddBuiltInClass must therefore work that early.
const bool registered = [] {
    AddBuiltInClass({"BUTTON", CS_DBLCLKS | CS_PARENTDC, ButtonProc, 0, IDC_ARROW, 0});
    return true;
}();

} // namespace

// A group starts at a control with WS_GROUP and ends before the next one that has it. With
// children A, B, C, D, E and the style on A and D, asking for C gives A, B, C and asking for E
// gives D, E. Controls of other classes are included, so callers must check what they get.
std::vector<HWND> GroupOf(HWND button) {
    const Window* w = Find(button);
    const Window* parent = w ? Find(w->parent) : nullptr;
    // Without a parent, or if the parent does not list it, the button is a group of its own.
    if (!parent)
        return {button};
    const std::vector<HWND>& order = parent->children;
    auto at = std::find(order.begin(), order.end(), button);
    if (at == order.end())
        return {button};
    auto first = at;
    // Stops at the first child even if that one has no WS_GROUP. Handles in the parent's list must
    // be known to Find here, since its result is used untested.
    while (first != order.begin() && !(Find(*first)->style & WS_GROUP))
        --first;
    std::vector<HWND> group{*first};
    for (auto it = first + 1; it != order.end() && !(Find(*it)->style & WS_GROUP); ++it)
        group.push_back(*it);
    return group;
}

} // namespace win16::user
