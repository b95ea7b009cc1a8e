// EDIT: single-line (a QLineEdit, scrolling sideways) and multi-line (a QPlainTextEdit in
// which Enter makes a new line) edit controls; limits and positions count CP932 bytes, and a
// line break counts as the two bytes CR LF that WM_GETTEXT gives. Japanese input comes
// through the desktop's input method as for any Qt editor.
//
// Not supported yet: ES_UPPERCASE, ES_LOWERCASE, ES_OEMCONVERT, ES_NOHIDESEL, a single line
// without ES_AUTOHSCROLL stopping at the control's width, EM_GETLINE, EM_LINEINDEX,
// EM_LINELENGTH, EM_SETRECT, EM_SCROLL, EM_UNDO, EM_SETTABSTOPS, EN_UPDATE, EN_HSCROLL.
#include "controls_private.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

namespace win16::user {
namespace {

// Runs a 16-bit edit control on a QLineEdit or a QPlainTextEdit, chosen once by ES_MULTILINE.
// Messages carry positions as bytes of the CP932 text, and a few helpers convert them to and from
// Qt's character indices. The user's changes arrive through textChanged in Changed, which filters
// and cuts them against last_, the text accepted before, and then notifies the parent. Code that
// writes to the widget on its own account raises setting_, so that Changed ignores the signal it
// causes.
constexpr size_t kDefaultLimit = 30000; // bytes a user may type when nobody set a limit

// Just one of line_ and plain_ is created, and multiLine_, which does not change afterwards, tells
// which. Code that touches the widget must branch on it.
class EditAdaptor : public ControlAdaptor {
  public:
    EditAdaptor(HWND h, const CREATESTRUCT& cs)
        : ControlAdaptor(h), multiLine_((cs.style & ES_MULTILINE) != 0) {
        const DWORD style = DWORD(cs.style);
        if (multiLine_) {
            plain_ = new QPlainTextEdit;
            // Either style turns wrapping off, but only WS_HSCROLL also allows a scroll bar; with
            // ES_AUTOHSCROLL alone the text scrolls by the caret.
            plain_->setLineWrapMode((style & WS_HSCROLL) || (style & ES_AUTOHSCROLL)
                                        ? QPlainTextEdit::NoWrap
                                        : QPlainTextEdit::WidgetWidth);
            plain_->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded
                                                                    : Qt::ScrollBarAlwaysOff);
            plain_->setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded
                                                                      : Qt::ScrollBarAlwaysOff);
            plain_->setFrameShape((style & WS_BORDER) ? QFrame::Box : QFrame::NoFrame);
            // Tab moves to the next control instead of being inserted.
            plain_->setTabChangesFocus(true);
            plain_->setReadOnly((style & ES_READONLY) != 0);
            connect(plain_, &QPlainTextEdit::textChanged, this, [this] { Changed(); });
        } else {
            line_ = new QLineEdit;
            line_->setFrame((style & WS_BORDER) != 0);
            line_->setTextMargins(1, 0, 1, 0);
            line_->setReadOnly((style & ES_READONLY) != 0);
            if (style & ES_PASSWORD)
                line_->setEchoMode(QLineEdit::Password);
            // The low two bits hold the alignment: 0 is left, 1 centred and 2 right.
            const DWORD align = style & 3;
            line_->setAlignment(align == ES_CENTER  ? Qt::AlignHCenter
                                : align == ES_RIGHT ? Qt::AlignRight
                                                    : Qt::AlignLeft);
            connect(line_, &QLineEdit::textChanged, this, [this] { Changed(); });
        }
        Widget()->setFocusPolicy(Qt::StrongFocus);
        Widget()->installEventFilter(this);
        // Events of a scrolling editor can go to its viewport, a widget of its own, so the filter
        // is needed there too.
        if (plain_)
            plain_->viewport()->installEventFilter(this);
        // The name may be an integer in place of a pointer, which must not be read as a string.
        // The initial text is set without EN_CHANGE.
        if (cs.lpszName && !IS_INTRESOURCE(cs.lpszName))
            SetText(ToQt(cs.lpszName), false);
        last_ = Text();
    }

    QWidget* Widget() const override {
        return multiLine_ ? static_cast<QWidget*>(plain_) : static_cast<QWidget*>(line_);
    }

    QString TypedText() const override { return Text(); }

    // True means that *result holds the answer. The focus messages notify the parent but return
    // false and leave *result unset.
    bool Message(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
        switch (message) {
        case WM_SETTEXT: {
            DefWindowProc(Handle(), message, wParam, lParam);
            const char* text = lParam ? reinterpret_cast<const char*>(lParam) : "";
            SetText(ToQt(text));
            // A text set by the program counts as unmodified.
            modified_ = false;
            *result = TRUE;
            return true;
        }
        case WM_GETTEXT:
            *result = CopyText(Bytes(Text()), wParam, reinterpret_cast<char*>(lParam));
            return true;
        case WM_GETTEXTLENGTH:
            *result = LRESULT(Bytes(Text()).size());
            return true;
        case EM_LIMITTEXT:
            // Zero means 65535 bytes. Text already there stays; the limit is checked at the next
            // change.
            limit_ = wParam ? size_t(wParam) : 0xFFFF;
            *result = 0;
            return true;
        case EM_SETSEL:
            SetSelection(LOWORD(lParam), HIWORD(lParam));
            *result = 0;
            return true;
        case EM_GETSEL: {
            int start = 0, end = 0;
            Selection(&start, &end);
            *result = MAKELPARAM(start, end);
            return true;
        }
        case EM_REPLACESEL: {
            // setting_ stays down here, so the inserted text passes through Changed like typing:
            // it is filtered, cut to the limit, marked as modified and reported.
            const QString text = ToQt(lParam ? reinterpret_cast<const char*>(lParam) : "");
            if (multiLine_)
                plain_->textCursor().insertText(FromCrLf(text));
            else
                line_->insert(text);
            *result = 0;
            return true;
        }
        case EM_GETMODIFY:
            *result = modified_ ? TRUE : FALSE;
            return true;
        case EM_SETMODIFY:
            modified_ = wParam != 0;
            *result = 0;
            return true;
        // An empty document still has one block, so the answer is at least 1.
        case EM_GETLINECOUNT:
            *result = multiLine_ ? plain_->document()->blockCount() : 1;
            return true;
        case EM_SETREADONLY:
            if (multiLine_)
                plain_->setReadOnly(wParam != 0);
            else
                line_->setReadOnly(wParam != 0);
            // The window's style must follow the widget, because eventFilter reads ES_READONLY
            // from there.
            if (Window* w = Find(Handle()))
                w->style = wParam ? (w->style | ES_READONLY) : (w->style & ~DWORD(ES_READONLY));
            *result = TRUE;
            return true;
        case WM_SETFOCUS:
            Notify(EN_SETFOCUS);
            return false;
        case WM_KILLFOCUS:
            Notify(EN_KILLFOCUS);
            return false;
        case WM_GETDLGCODE:
            // A multi-line edit keeps Enter for its new lines; Tab still leaves it.
            *result = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
            // All keys are claimed except when the query is about a Tab being pressed, which is
            // left to the dialog. A null lParam names no key and so claims them all.
            if (multiLine_ &&
                !(lParam && reinterpret_cast<const MSG*>(lParam)->message == WM_KEYDOWN &&
                  reinterpret_cast<const MSG*>(lParam)->wParam == VK_TAB))
                *result |= DLGC_WANTALLKEYS;
            return true;
        default:
            return false;
        }
    }

  protected:
    // The input method may commit into a read-only editor; the original refuses it.
    bool eventFilter(QObject*, QEvent* event) override {
        // Returning true swallows the event before the editor sees it. The style is read each
        // time, so EM_SETREADONLY takes effect at once.
        return event->type() == QEvent::InputMethod && (Style() & ES_READONLY);
    }

  private:
    // Qt's editor uses a bare LF between lines. A CR without an LF is dropped and makes no line:
    // "a\r\nb\rc" becomes "a\nbc".
    static QString FromCrLf(QString text) {
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.remove(QChar('\r'));
        return text;
    }

    // The text as WM_GETTEXT gives it: CP932, line breaks as CR LF.
    std::string Bytes(const QString& text) const {
        if (!multiLine_)
            return ToCp932(text);
        QString crlf = text;
        crlf.replace(QChar('\n'), QStringLiteral("\r\n"));
        return ToCp932(crlf);
    }

    QString Text() const { return multiLine_ ? plain_->toPlainText() : line_->text(); }

    // Replaces the text for the program. The widget's own signal is muted and one EN_CHANGE is
    // sent by hand, even if the new text equals the old, for which a QLineEdit would emit nothing.
    void SetText(const QString& text, bool notify = true) {
        setting_ = true;
        if (multiLine_) {
            plain_->setPlainText(FromCrLf(text));
        } else {
            line_->setText(text);
            // The caret goes to the start, so a text longer than the field shows its beginning.
            line_->setCursorPosition(0);
        }
        setting_ = false;
        // Read back from the widget, as it may differ from the argument, for example in its line
        // breaks.
        last_ = Text();
        if (notify)
            Notify(EN_CHANGE);
    }

    int Cursor() const {
        return multiLine_ ? plain_->textCursor().position() : line_->cursorPosition();
    }

    // Takes a character index, not a byte offset, and drops any selection.
    void SetCursor(int position) {
        if (multiLine_) {
            QTextCursor cursor = plain_->textCursor();
            cursor.setPosition(position);
            plain_->setTextCursor(cursor);
        } else {
            line_->setCursorPosition(position);
        }
    }

    // Byte offsets counted as WM_GETTEXT counts them.
    int ToBytes(int index) const { return int(Bytes(Text().left(index)).size()); }
    // Finds the first index whose byte offset reaches the one given. For a full-width character
    // followed by "b", offsets 1 and 2 both give index 1, so an offset inside a character moves
    // past it. One beyond the end gives the text's length.
    int ToIndex(int bytes) const {
        const QString text = Text();
        int i = 0;
        while (i < text.size() && ToBytes(i) < bytes)
            ++i;
        return i;
    }

    // Takes byte offsets; 0 with 0xFFFF selects the whole text.
    void SetSelection(WORD start, WORD end) {
        const int length = int(Text().size());
        if (start == 0xFFFF) {
            // Putting the caret where it already is removes the selection without moving it.
            SetCursor(Cursor());
            return;
        }
        const int from = ToIndex(start);
        const int to = end == 0xFFFF ? length : ToIndex(end);
        if (multiLine_) {
            QTextCursor cursor = plain_->textCursor();
            // The first call sets the anchor, the second moves only the caret, and the text
            // between them becomes selected.
            cursor.setPosition(from);
            cursor.setPosition(to, QTextCursor::KeepAnchor);
            plain_->setTextCursor(cursor);
        } else {
            line_->setSelection(from, to - from);
        }
    }

    // Gives the lower end first, whichever way the user selected. Without a selection both values
    // are the caret's offset.
    void Selection(int* start, int* end) const {
        int from = 0, to = 0;
        if (multiLine_) {
            const QTextCursor cursor = plain_->textCursor();
            from = cursor.selectionStart();
            to = cursor.selectionEnd();
        } else if (line_->hasSelectedText()) {
            from = line_->selectionStart();
            to = from + int(line_->selectedText().size());
        } else {
            from = to = line_->cursorPosition();
        }
        *start = ToBytes(from);
        *end = ToBytes(to);
    }

    // A user's edit: what does not fit the limit in bytes is cut from the inserted part.
    void Changed() {
        // textChanged is emitted during setText and setPlainText, so the corrections below would
        // otherwise come straight back here.
        if (setting_)
            return;
        QString now = Text();
        // One line holds no tabs or line breaks: a paste's are dropped, not drawn as boxes.
        if (!multiLine_) {
            int cursor = 0;
            const QString kept = DropControlChars(last_, now, &cursor);
            if (kept != now) {
                setting_ = true;
                line_->setText(kept);
                // setText leaves the caret at the end; this returns it to where the user was
                // typing.
                line_->setCursorPosition(cursor);
                setting_ = false;
                now = kept;
                // If only control characters were entered, nothing is left of the change and the
                // parent hears nothing.
                if (now == last_)
                    return;
            }
        }
        if (Bytes(now).size() > limit_) {
            int cursor = 0;
            // With a limit of 5 and "abcd" in the field, a full-width character would make 6
            // bytes, so the text goes back to "abcd". Bytes is the measure, so in a multi-line
            // control a line break costs 2.
            const QString fitted = FitToLimit(
                last_, now, limit_, [this](const QString& t) { return Bytes(t).size(); }, &cursor);
            setting_ = true;
            if (multiLine_)
                plain_->setPlainText(fitted);
            else
                line_->setText(fitted);
            SetCursor(cursor);
            setting_ = false;
            Notify(EN_MAXTEXT);
            // With nothing of the input kept, the parent gets EN_MAXTEXT alone, without EN_CHANGE
            // or the modified mark.
            if (Text() == last_)
                return;
        }
        // Both fields are set before the notification, so that a parent asking EM_GETMODIFY from
        // its handler gets the new state.
        last_ = Text();
        modified_ = true;
        Notify(EN_CHANGE);
    }

    bool multiLine_;
    QLineEdit* line_ = nullptr;
    QPlainTextEdit* plain_ = nullptr;
    size_t limit_ = kDefaultLimit;
    // The text last accepted, against which Changed finds what was inserted. It must be renewed
    // whenever the text is replaced.
    QString last_;
    // Raised while the code itself writes to the widget; Changed then returns at once.
    bool setting_ = false;
    // Set by changes that pass through Changed, cleared by WM_SETTEXT, and set or cleared by
    // EM_SETMODIFY.
    bool modified_ = false;
};

// Supplies the function that makes the adaptor for a new window; the rest is the handling shared
// by the built-in controls.
LRESULT CALLBACK EditProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    return ControlWindowProc(
        h, message, wParam, lParam,
        [](HWND handle, const CREATESTRUCT& cs) -> std::unique_ptr<ControlAdaptor> {
            return std::make_unique<EditAdaptor>(handle, cs);
        });
}

// Registers the class as a side effect of static initialization; the value itself carries no
// information.
const bool registered = [] {
    AddBuiltInClass({"EDIT", CS_DBLCLKS | CS_PARENTDC, EditProc, 0, IDC_IBEAM, 0});
    return true;
}();

} // namespace
} // namespace win16::user
