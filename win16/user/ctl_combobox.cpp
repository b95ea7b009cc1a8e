// COMBOBOX: an editable drop-down (a QComboBox with its line edit) and a drop-down list, with
// texts or owner-drawn fixed-height items; the window's height includes the drop-down list,
// the widget shows the selection field.
//
// Not supported yet: CBS_SIMPLE (shown as a drop-down), CBS_OWNERDRAWVARIABLE, sorting of
// owner-drawn items (WM_COMPAREITEM), WM_DELETEITEM, CB_DIR, CB_SETEXTENDEDUI,
// CB_GETDROPPEDCONTROLRECT, CBN_DBLCLK, CBN_EDITUPDATE.
#include "controls_private.h"
#include "ctl_combobox_popup.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QStylePainter>

#include <algorithm>
#include <cstring>

namespace win16::user {
namespace {

// Runs a 16-bit combo box on top of a QComboBox. Message answers window messages from the item
// list, the widget or the popup watch, while list changes come back through Inserted and Erased,
// which keep the widget's rows at the same indices as the entries. Qt's signals travel the other
// way and become CBN_ notifications; setting_ is raised while the code itself moves the selection,
// so that such a move is not reported as the user's. Owner-drawn items are painted into images
// beforehand, and the widget and its delegate only show those images.
class ComboAdaptor;

// The widget keeps a plain pointer to its adaptor, which the adaptor's destructor clears. From
// then on showPopup does nothing and painting uses only the widget's own field image.
class ComboWidget : public QComboBox {
  public:
    ComboAdaptor* owner = nullptr;
    QImage field; // owner-drawn drop-down list: the picture of the selection field
    // The same rectangle gives the size of the owner-drawn picture and the place where paintEvent
    // puts it, so the two agree.
    QRect FieldRect() {
        QStyleOptionComboBox option;
        initStyleOption(&option);
        return style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField,
                                       this);
    }

    // Qt calls this for the mouse and the keyboard, and CB_SHOWDROPDOWN calls it too, so each way
    // of opening the list passes through Opening.
    void showPopup() override;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

// Shows the pictures that the parent painted for the items of the drop-down list.
class PictureDelegate : public QStyledItemDelegate {
  public:
    // Null once the adaptor is gone; paint and sizeHint both test it.
    ComboAdaptor* owner;
    explicit PictureDelegate(ComboAdaptor* o) : owner(o) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override;
};

// Joins three views of the same list: entries_ holds the data, combo_ shows it, and current_ is
// the selection as the parent knows it. A change to one must be carried to the others before the
// parent is notified.
class ComboAdaptor : public ControlAdaptor {
  public:
    ComboAdaptor(HWND h, const CREATESTRUCT& cs) : ControlAdaptor(h) {
        const DWORD style = DWORD(cs.style);
        // A variable-height style is treated as owner-drawn too, but with one height for all
        // items.
        ownerDraw_ = (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0;
        // Owner-drawn items without CBS_HASSTRINGS have no text; their value is just the data that
        // is passed along for drawing.
        const bool strings = !ownerDraw_ || (style & CBS_HASSTRINGS);
        entries_ = ListItems(strings, (style & CBS_SORT) && strings && !ownerDraw_);
        entries_.Watch([this](int i) { Inserted(i); }, [this](int i) { Erased(i); });
        // The low two bits hold the kind: CBS_SIMPLE is 1, CBS_DROPDOWN 2 and CBS_DROPDOWNLIST 3,
        // so both 1 and 2 get a line edit.
        editable_ = (style & 3) != CBS_DROPDOWNLIST;
        combo_ = new ComboWidget;
        combo_->owner = this;
        // A guarded pointer that turns null if the widget is destroyed first, which the destructor
        // checks.
        alive_ = combo_;
        combo_->setEditable(editable_);
        // Otherwise Enter in the field would add the typed text to the widget but not to entries_,
        // and the indices would no longer match.
        combo_->setInsertPolicy(QComboBox::NoInsert);
        combo_->setFocusPolicy(Qt::StrongFocus);
        if (editable_) {
            // Qt's own completion would extend what the user types.
            combo_->setCompleter(nullptr);
            // textEdited is emitted for the user's edits but not for setText, so Edited can write
            // a corrected text back without being called again.
            connect(combo_->lineEdit(), &QLineEdit::textEdited, this,
                    [this](const QString& text) { Edited(text); });
            // Typed text that equals an item does not select it when the field loses the focus
            // (as it does when the list opens): only the list and the arrow keys select.
            disconnect(combo_->lineEdit(), &QLineEdit::editingFinished, combo_, nullptr);
        }
        popup_ = new ComboPopupWatch(combo_, [this](bool chosen) { Closed(chosen); });
        if (ownerDraw_)
            combo_->setItemDelegate(new PictureDelegate(this));
        connect(combo_, &QComboBox::currentIndexChanged, this, [this](int index) {
            if (setting_)
                return;
            // Stored before the notification, so a parent that answers CBN_SELCHANGE with
            // CB_GETCURSEL gets the new index.
            current_ = index;
            DrawField();
            Notify(CBN_SELCHANGE);
        });
        connect(combo_, &QComboBox::highlighted, this, [this](int index) { Highlight(index); });
        // A starting height from the font; Created replaces it for owner-drawn boxes with what the
        // parent measures.
        itemHeight_ = fieldHeight_ = QFontMetrics(combo_->font()).height();
    }

    // The widget may outlive the adaptor until its deferred deletion; it must not call back.
    ~ComboAdaptor() override {
        // Removes the event filters and any waiting timer, which could otherwise call Closed on a
        // destroyed adaptor.
        delete popup_;
        if (alive_) {
            alive_->owner = nullptr;
            if (auto* delegate = dynamic_cast<PictureDelegate*>(alive_->itemDelegate()))
                delegate->owner = nullptr;
        }
    }

    QWidget* Widget() const override { return combo_; }

    // The window's height covers field and list, so the widget takes only the top part. With a
    // field height of 16 the widget is 18 pixels high in a window of 100, leaving 82 for the list;
    // in a window of 10 it is cut to 10.
    QSize WidgetSize(QSize window) const override {
        // A one-pixel frame above and below the item height of the field.
        const int field = fieldSet_ ? fieldHeight_ + 2 : combo_->sizeHint().height();
        return QSize(window.width(), std::min(window.height(), field));
    }

    void Created() override {
        if (ownerDraw_) {
            // Item -1 asks for the height of the selection field, item 0 for the one height shared
            // by the list items. The font's height goes in as the present value.
            fieldHeight_ = MeasureItemHeight(Handle(), ODT_COMBOBOX, -1, 0, fieldHeight_);
            itemHeight_ = MeasureItemHeight(Handle(), ODT_COMBOBOX, 0, 0, itemHeight_);
            // Makes WidgetSize use fieldHeight_ instead of the widget's size hint.
            fieldSet_ = true;
        }
        Resized();
    }

    // Heights of an owner-drawn box come from the parent, so a new font leaves them alone.
    void FontChanged() override {
        if (!ownerDraw_)
            itemHeight_ = fieldHeight_ = QFontMetrics(combo_->font()).height();
        Resized();
    }

    void Paint() override { DrawField(); }

    bool Message(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

    // ---- what the widgets ask ----
    int ItemHeight() const { return itemHeight_; }
    // Points into entries_, so use it at once and do not keep it across a change of the list. An
    // index out of range gives null.
    const QImage* Picture(int i) const {
        return i >= 0 && i < Count() ? &entries_[size_t(i)].picture : nullptr;
    }

    // Runs before Qt shows the list. The watch is armed first, so that the closing is noticed, and
    // the highlight starts at the selection. The pictures of the items are made here because the
    // delegate cannot ask the parent to draw.
    void Opening() {
        popup_->Opened();
        highlighted_ = current_;
        if (ownerDraw_)
            for (int i = 0; i < Count(); ++i)
                DrawItem(i, ODA_DRAWENTIRE, i == current_ ? ODS_SELECTED | ODS_FOCUS : 0);
        Notify(CBN_DROPDOWN);
    }
    // The selection is reported before the list is said to be up again.
    void Closed(bool chosen) {
        highlighted_ = -1;
        Notify(chosen ? CBN_SELENDOK : CBN_SELENDCANCEL);
        Notify(CBN_CLOSEUP);
    }

    QString TypedText() const override { return editable_ ? combo_->currentText() : QString(); }

    // Does nothing unless the box is a visible, owner-drawn drop-down list; the other kinds let Qt
    // draw the field. Without a selection the parent is still asked to draw, with item -1, data 0
    // and no ODS_SELECTED, so that it can fill the empty field.
    void DrawField() {
        if (!ownerDraw_ || editable_ || !IsWindowVisible(Handle()))
            return;
        const UINT state = (current_ >= 0 ? ODS_SELECTED : 0) | (Focused() ? ODS_FOCUS : 0) |
                           ((Style() & WS_DISABLED) ? ODS_DISABLED : 0);
        const uintptr_t data = current_ >= 0 ? entries_[size_t(current_)].data : 0;
        DrawItemPicture(Handle(), ODT_COMBOBOX, current_, ODA_DRAWENTIRE, state,
                        combo_->FieldRect(), data, &combo_->field);
        combo_->update();
    }

  private:
    int Count() const { return entries_.Count(); }

    // Splits the window's height between field and list. In a window 100 high with a field of 18
    // and items of 16, 82 / 16 gives 5 visible rows. The inner max avoids a division by zero, the
    // outer one keeps at least one row.
    void Resized() {
        const Window* w = Find(Handle());
        if (!w)
            return;
        const QSize size = WidgetSize(w->rect.size());
        combo_->resize(size);
        const int list = w->rect.height() - size.height();
        combo_->setMaxVisibleItems(std::max(1, list / std::max(1, itemHeight_)));
    }

    void DrawItem(int i, UINT action, UINT state) {
        // Callers may pass -1 for no highlight, which ends here.
        if (i < 0 || i >= Count())
            return;
        ListItem& entry = entries_[size_t(i)];
        // Each picture has its own origin at 0, 0; the delegate moves it to the item's row.
        const QRect rect(0, 0, combo_->width(), itemHeight_);
        DrawItemPicture(Handle(), ODT_COMBOBOX, i, action, state, rect, entry.data, &entry.picture);
        combo_->view()->viewport()->update();
    }

    // The highlight moving in the open list: focus off, selection off, on, focus on.
    void Highlight(int index) {
        // Text items need only the index. An unchanged index needs no drawing, since Opening has
        // already drawn the selected item with its focus.
        if (!ownerDraw_ || index == highlighted_) {
            highlighted_ = index;
            return;
        }
        // Going from item 2 to item 3, item 2 is drawn selected without focus, then plain, and
        // item 3 selected, then with focus. If nothing was highlighted, old is -1 and its two
        // calls draw nothing.
        const int old = highlighted_;
        highlighted_ = index;
        DrawItem(old, ODA_FOCUS, ODS_SELECTED);
        DrawItem(old, ODA_SELECT, 0);
        DrawItem(index, ODA_SELECT, ODS_SELECTED);
        DrawItem(index, ODA_FOCUS, ODS_SELECTED | ODS_FOCUS);
    }

    // Selects for the program: setting_ keeps currentIndexChanged from sending CBN_SELCHANGE. An
    // index of -1 removes the selection and, in an editable box, empties the text as well.
    void SetCurrent(int index) {
        setting_ = true;
        const QString edit = editable_ ? combo_->currentText() : QString();
        combo_->setCurrentIndex(index);
        // Read back from the widget, so both hold the same index.
        current_ = combo_->currentIndex();
        if (editable_ && index < 0)
            combo_->setEditText(QString());
        setting_ = false;
        (void)edit;
        DrawField();
    }

    // Called once the entry is in entries_, as its text is read from there. With item 2 selected,
    // an insertion at 0 makes it 3, while one at 5 leaves it at 2; no selection stays -1.
    void Inserted(int index) {
        setting_ = true;
        const QString edit = editable_ ? combo_->currentText() : QString();
        combo_->insertItem(index, entries_[size_t(index)].text);
        // Adding an item changes neither the selection nor the edit text.
        if (current_ >= index)
            ++current_;
        // Qt selects the first item put into an empty list by itself; this undoes that.
        combo_->setCurrentIndex(current_);
        if (editable_)
            combo_->setEditText(edit);
        setting_ = false;
    }

    void Erased(int index) {
        setting_ = true;
        combo_->removeItem(index);
        // With item 3 selected, erasing 1 gives 2, erasing 3 gives -1 and erasing 5 leaves 3.
        current_ = current_ == index ? -1 : current_ > index ? current_ - 1 : current_;
        combo_->setCurrentIndex(current_);
        setting_ = false;
        DrawField();
    }

    // Typing into the field, cut to the limit in bytes.
    void Edited(const QString& text) {
        QString now = text;
        int cursor = 0;
        // Control characters go first, so that they do not use up the limit. setText moves the
        // caret to the end, hence the caret position that comes back with the text.
        const QString oneLine = DropControlChars(lastEdit_, now, &cursor);
        if (oneLine != now) {
            now = oneLine;
            combo_->lineEdit()->setText(now);
            combo_->lineEdit()->setCursorPosition(cursor);
        }
        // Counted in CP932 bytes, not characters: with a limit of 5, two full-width characters and
        // one ASCII letter fit, but three full-width characters do not.
        if (ToCp932(now).size() > limit_) {
            now = FitToLimit(
                lastEdit_, now, limit_, [](const QString& t) { return ToCp932(t).size(); },
                &cursor);
            combo_->lineEdit()->setText(now);
            combo_->lineEdit()->setCursorPosition(cursor);
        }
        // If the filters brought back the old text, nothing changed for the parent and no
        // CBN_EDITCHANGE is sent.
        if (now != lastEdit_) {
            lastEdit_ = now;
            Notify(CBN_EDITCHANGE);
        }
    }

    // The text that WM_GETTEXT and WM_GETTEXTLENGTH share: what stands in the field, or the
    // selected item's bytes in a drop-down list, empty without a selection.
    std::string EditBytes() const {
        if (editable_)
            return ToCp932(combo_->currentText());
        return current_ >= 0 ? entries_[size_t(current_)].bytes : std::string();
    }

    friend class ComboWidget;
    ComboWidget* combo_;
    QPointer<ComboWidget> alive_;
    QPointer<ComboPopupWatch> popup_; // a child of combo_, gone with the adaptor
    ListItems entries_;
    // Index of the selection in both entries_ and combo_, or -1 for none.
    int current_ = -1;
    // Item under the highlight while the list is open; -1 once it has closed.
    int highlighted_ = -1;
    int itemHeight_ = 16;
    int fieldHeight_ = 16;
    // True once the field height was measured or set, so that it takes the place of the widget's
    // size hint.
    bool fieldSet_ = false;
    bool ownerDraw_ = false;
    bool editable_ = true;
    // Raised while the code changes the widget, to keep currentIndexChanged from being taken for a
    // user's choice.
    bool setting_ = false;
    size_t limit_ = 30000;
    // The text the next typed change is compared with.
    QString lastEdit_;
};

// The values are matched by position, so their order must follow the fields of
// ListItems::Messages.
constexpr ListItems::Messages kItemMessages{
    CB_ADDSTRING,    CB_INSERTSTRING, CB_DELETESTRING, CB_GETCOUNT,   CB_GETLBTEXT,
    CB_GETLBTEXTLEN, CB_GETITEMDATA,  CB_SETITEMDATA,  CB_FINDSTRING, CB_FINDSTRINGEXACT};

// A case that returns true has put the answer in *result; one that returns false leaves it unset,
// even if it acted on the message.
bool ComboAdaptor::Message(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // The cast makes 0xFFFF into -1, which means no selection for CB_SETCURSEL and the field for
    // the item height messages.
    const int index = int16_t(wParam);
    if (entries_.Answer(kItemMessages, message, wParam, lParam, result))
        return true;
    const bool valid = index >= 0 && index < Count();
    switch (message) {
    case CB_RESETCONTENT:
        // Widget and entries are emptied together, and setting_ hides the index change that
        // clearing the widget causes.
        setting_ = true;
        entries_.Clear();
        combo_->clear();
        current_ = -1;
        setting_ = false;
        DrawField();
        *result = CB_OKAY;
        return true;
    case CB_GETCURSEL:
        *result = current_ >= 0 ? current_ : CB_ERR;
        return true;
    case CB_SETCURSEL:
        // An invalid index, -1 among them, removes the selection and answers CB_ERR.
        SetCurrent(valid ? index : -1);
        *result = valid ? index : CB_ERR;
        return true;
    case CB_SELECTSTRING: {
        const int found = entries_.Search(index, lParam, false);
        // A failed search leaves the selection as it was.
        if (found >= 0)
            SetCurrent(found);
        *result = found >= 0 ? found : CB_ERR;
        return true;
    }
    case CB_SETITEMHEIGHT:
        // Heights from 1 to 255 are accepted.
        if (lParam <= 0 || lParam >= 256) {
            *result = CB_ERR;
            return true;
        }
        if (index == -1) {
            fieldHeight_ = int(lParam);
            fieldSet_ = true;
            if (Window* w = Find(Handle()))
                combo_->setGeometry(QRect(combo_->pos(), WidgetSize(w->rect.size())));
        } else {
            // One height serves all items, whatever index was given.
            itemHeight_ = int(lParam);
        }
        Resized();
        DrawField();
        *result = CB_OKAY;
        return true;
    case CB_GETITEMHEIGHT:
        *result = index == -1 ? fieldHeight_ : itemHeight_;
        return true;
    case CB_LIMITTEXT:
        // Zero means 65535 bytes. The limit is applied when the user types next; text already in
        // the field is not cut here.
        limit_ = wParam ? size_t(wParam) : 0xFFFF;
        *result = editable_ ? TRUE : CB_ERR;
        return true;
    case CB_SHOWDROPDOWN:
        if (wParam) {
            combo_->showPopup();
        } else {
            // Must come before hidePopup: hiding makes the watch read its choice flag, and only a
            // cleared flag reports CBN_SELENDCANCEL.
            popup_->Cancel();
            combo_->hidePopup();
        }
        *result = TRUE;
        return true;
    case CB_GETDROPPEDSTATE:
        *result = popup_->Open() ? TRUE : FALSE;
        return true;
    case CB_GETEDITSEL: {
        QLineEdit* edit = combo_->lineEdit();
        if (!edit) {
            *result = CB_ERR;
            return true;
        }
        const QString text = edit->text();
        // Without a selection both ends are the caret. The answer is in bytes, so a caret after
        // two full-width characters is reported as 4 and 4.
        const int from = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
        const int to = edit->hasSelectedText() ? from + int(edit->selectedText().size()) : from;
        *result = MAKELPARAM(ByteOffset(text, from), ByteOffset(text, to));
        return true;
    }
    case CB_SETEDITSEL: {
        QLineEdit* edit = combo_->lineEdit();
        if (!edit) {
            *result = CB_ERR;
            return true;
        }
        const QString text = edit->text();
        // A start of 0xFFFF removes the selection, an end of 0xFFFF reaches to the end of the
        // text. Other values are byte offsets and are turned into character indices.
        const int from = LOWORD(lParam) == 0xFFFF ? -1 : CharIndex(text, LOWORD(lParam));
        const int to =
            HIWORD(lParam) == 0xFFFF ? int(text.size()) : CharIndex(text, HIWORD(lParam));
        if (from < 0)
            edit->deselect();
        else
            edit->setSelection(from, to - from);
        *result = TRUE;
        return true;
    }
    case WM_SETTEXT: {
        DefWindowProc(Handle(), message, wParam, lParam);
        const char* text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        if (editable_) {
            setting_ = true;
            combo_->setEditText(ToQt(text));
            // Keeps typing that follows from being compared with the text before this message.
            lastEdit_ = combo_->currentText();
            setting_ = false;
            *result = TRUE;
        } else {
            // A drop-down list has no free text, so the text is looked up among the items and the
            // match is selected; without one the selection stays and the answer is CB_ERR.
            const int found = entries_.Search(-1, LPARAM(text), true);
            if (found >= 0)
                SetCurrent(found);
            *result = found >= 0 ? TRUE : CB_ERR;
        }
        return true;
    }
    case WM_GETTEXT:
        *result = CopyText(EditBytes(), wParam, reinterpret_cast<char*>(lParam));
        return true;
    case WM_GETTEXTLENGTH:
        *result = LRESULT(EditBytes().size());
        return true;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // The focus is part of the state given to the parent for drawing, so the picture is
        // renewed before the notification.
        DrawField();
        Notify(message == WM_SETFOCUS ? CBN_SETFOCUS : CBN_KILLFOCUS);
        return false;
    case WM_ENABLE:
        // ODS_DISABLED depends on the window's style, so the picture must be made again.
        DrawField();
        return false;
    case WM_GETDLGCODE:
        *result = DLGC_WANTARROWS | DLGC_WANTCHARS | (editable_ ? DLGC_HASSETSEL : 0);
        return true;
    default:
        return false;
    }
}

// Opening goes first, so pictures and CBN_DROPDOWN are done before the list is visible.
void ComboWidget::showPopup() {
    if (!owner)
        return;
    owner->Opening();
    QComboBox::showPopup();
}

void ComboWidget::paintEvent(QPaintEvent* event) {
    // Only DrawField fills the picture, and only for an owner-drawn drop-down list; the other
    // kinds paint as Qt does.
    if (field.isNull() || isEditable()) {
        QComboBox::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // Text and icon are removed so that the style draws just the frame and the arrow; the picture
    // then covers the field.
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawImage(FieldRect().topLeft(), field);
}

// Selection and focus are already part of the picture, so the option's state is not used. White
// shows where an item has no picture or the row is wider than it.
void PictureDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    const QImage* picture = owner ? owner->Picture(index.row()) : nullptr;
    painter->fillRect(option.rect, Qt::white);
    if (picture && !picture->isNull())
        painter->drawImage(option.rect.topLeft(), *picture);
}

// The adaptor's height applies to all rows; 16 serves only while the widget outlives it.
QSize PictureDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return QSize(option.rect.width(), owner ? owner->ItemHeight() : 16);
}

LRESULT CALLBACK ComboBoxProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    return ControlWindowProc(
        h, message, wParam, lParam,
        [](HWND handle, const CREATESTRUCT& cs) -> std::unique_ptr<ControlAdaptor> {
            return std::make_unique<ComboAdaptor>(handle, cs);
        });
}

// The variable exists for its initializer, which registers the class during static initialization,
// so AddBuiltInClass cannot count on anything set up by main.
const bool registered = [] {
    AddBuiltInClass({"COMBOBOX", CS_DBLCLKS | CS_PARENTDC, ComboBoxProc, 0, IDC_ARROW, 0});
    return true;
}();

} // namespace
} // namespace win16::user
