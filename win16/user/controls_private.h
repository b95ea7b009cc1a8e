// What the control files share: the adaptor that puts a Qt widget behind a control's handle,
// text at the edge between CP932 and Qt, list items, owner-drawn item pictures and the look
// switch.
#pragma once

#include "user_private.h"
#include "win16/controls.h"
#include "win16/gdi.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

Q_DECLARE_LOGGING_CATEGORY(lcControls)

namespace win16::user {

// ---- ctl_adaptor.cpp ----

// Chiselled (three-dimensional) or flat controls; flat until the 3D library switches it on.
void SetControlLook3D(bool on);
bool ControlLook3D();

QString ToQt(std::string_view cp932);
std::string ToCp932(const QString& text);
// WM_GETTEXT into a caller's buffer of size bytes: cut on a character boundary, NUL ended.
LRESULT CopyText(const std::string& cp932, size_t size, char* buffer);
// A QString cut to at most limit CP932 bytes, never inside a character.
QString CutToBytes(const QString& text, size_t limit);
// A user's edit that went from before to now, with the inserted part cut so that bytes(text)
// stays within limit; cursor receives where the insertion ends.
QString FitToLimit(const QString& before, const QString& now, size_t limit,
                   const std::function<size_t(const QString&)>& bytes, int* cursor);
// A user's edit of a one-line field from before to now with the control characters dropped from
// the inserted part (a paste may bring tabs and line feeds); cursor as for FitToLimit.
QString DropControlChars(const QString& before, const QString& now, int* cursor);
// CP932 byte offset of character index in text, and back.
int ByteOffset(const QString& text, int index);
int CharIndex(const QString& text, int byteOffset);

// Item search of list and combo boxes: text begins with prefix (or equals it when exact),
// ASCII letters without regard to case, two-byte characters as they are.
bool TextMatches(std::string_view text, std::string_view prefix, bool exact);
// The item to start a search after: from start + 1 round to start; -1 searches all.
int FindItem(int count, int start, const std::function<bool(int)>& matches);

// A Qt control behind one window handle: answers the control's messages and turns the
// widget's signals into the notifications its parent expects.
class ControlAdaptor : public QObject {
  public:
    explicit ControlAdaptor(HWND handle) : handle_(handle) {}
    ~ControlAdaptor() override;
    HWND Handle() const { return handle_; }
    virtual QWidget* Widget() const = 0;
    // False leaves the message to the common handling and DefWindowProc.
    virtual bool Message(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) = 0;
    virtual void Created() {}     // after WM_CREATE: the parent may now be asked things
    virtual void FontChanged() {} // after WM_SETFONT gave the widget its font
    virtual void LookChanged() {} // the 3D switch changed
    virtual void Paint() {}
    // The widget's size for a window of that size (a combo box shows only its field).
    virtual QSize WidgetSize(QSize windowSize) const { return windowSize; }
    // The text the user typed, before it met code page 932; empty for controls without one.
    virtual QString TypedText() const { return {}; }
    bool Focused() const {
        return GetFocus() == handle_;
    } // WM_PAINT: owner-drawn controls ask for their pictures

  protected:
    HWND Parent() const;
    WORD Id() const;
    DWORD Style() const;
    LRESULT SendParent(UINT message, WPARAM wParam, LPARAM lParam) const;
    void Notify(int code) const; // WM_COMMAND(id, MAKELONG(handle, code)) to the parent

  private:
    HWND handle_;
};

using AdaptorFactory = std::unique_ptr<ControlAdaptor> (*)(HWND handle, const CREATESTRUCT& cs);
// The body of every control class's window procedure.
LRESULT ControlWindowProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam, AdaptorFactory make);
ControlAdaptor* AdaptorOf(HWND handle);
template <class T> T* AdaptorAs(HWND handle) {
    return dynamic_cast<T*>(AdaptorOf(handle));
}

// Light grey face and black text; chiselled or flat after the look switch.
void ApplyLook(QWidget* widget);
QColor FaceColor();

// ---- Items of list and combo boxes (ctl_items.cpp) ----
struct ListItem {
    std::string bytes; // CP932 text, empty for owner-drawn items without strings
    QString text;
    uintptr_t data = 0;
    QImage picture;    // owner-drawn: what the parent painted
    bool stale = true; // owner-drawn: needs an entire drawing
};

// The items of a list or a combo box and the answers to the item messages both have; -1 is
// their LB_ERR and CB_ERR.
class ListItems {
  public:
    ListItems(bool strings = true, bool sort = false) : strings_(strings), sort_(sort) {}
    int Count() const { return int(items_.size()); }
    bool Valid(int i) const { return i >= 0 && i < Count(); }
    ListItem& operator[](size_t i) { return items_[i]; }
    const ListItem& operator[](size_t i) const { return items_[i]; }

    void Clear() { items_.clear(); }
    // The box follows each item added or deleted through Answer.
    void Watch(std::function<void(int)> inserted, std::function<void(int)> erased) {
        inserted_ = std::move(inserted);
        erased_ = std::move(erased);
    }
    // The item after start (round to start; -1 searches all) whose text begins with the one
    // at lParam (or equals it), or whose data is lParam without strings; -1 when none is.
    int Search(int start, LPARAM lParam, bool exact) const;

    // The messages of one box that add, delete and read the items, find one or set an
    // item's data.
    struct Messages {
        UINT add, insert, erase, getCount, getText, getTextLength, getData, setData, find,
            findExact;
    };
    // Answers one of those; false leaves any other message to the box.
    bool Answer(const Messages& codes, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

  private:
    // The message's lParam as a new item: its text, or its data for a box without strings.
    // Index -1 puts it in sorted order or last; the answer is where it went.
    int Insert(int index, LPARAM lParam);
    LRESULT CopyItem(int i, LPARAM buffer) const;
    LRESULT TextLength(int i) const;

    std::vector<ListItem> items_;
    bool strings_;
    bool sort_;
    std::function<void(int)> inserted_, erased_;
};

// ---- Owner-drawn items ----
// The parent paints the picture of one item through WM_DRAWITEM; logical coordinates are the
// control's client coordinates, rect the item's place in them. The picture keeps what was
// drawn, so a selection or focus change draws over the entire item's picture.
void DrawItemPicture(HWND control, UINT ctlType, int item, UINT action, UINT state,
                     const QRect& rect, uintptr_t data, QImage* picture);
// WM_MEASUREITEM for one item; fallback when the parent leaves the height at 0.
int MeasureItemHeight(HWND control, UINT ctlType, int item, uintptr_t data, int fallback);

// ---- Radio groups (ctl_button.cpp) ----
// The siblings of button that share its group: from the nearest WS_GROUP before it (in the
// parent's window order) up to the next WS_GROUP.
std::vector<HWND> GroupOf(HWND button);

// ---- Mnemonics (dlg_mnemonic.cpp) ----
// A control text's key: "&X" ("&&" is one '&'; without prefix '&' is plain), or the byte 0x1E
// before a Latin letter and 0x1F before the kana that the same key carries; the kana is not
// shown.
struct Mnemonic {
    QString shown;      // the text without its marks and the kana key
    int underline = -1; // index in shown of the letter drawn underlined
    QString letter;     // the key's character; empty when the text has none
    QString kana;       // the second character of the key, after 0x1F
};
Mnemonic ParseMnemonic(std::string_view cp932, bool prefix = true);
// Qt's form of the text: '&' before the underlined letter, every other '&' doubled.
QString QtMnemonicText(const Mnemonic& mnemonic);
// True when one typed character is the key: any case or width, kana as katakana or hiragana.
bool MnemonicMatches(const Mnemonic& mnemonic, const QString& typed);

// ---- Colours (dlg_colors.cpp) ----
// Asks the control's parent for its colours with WM_CTLCOLOR, as the control paints, and gives
// the brush and the text colour to the widget; a parent that answers 0 leaves the look alone.
void AskControlColors(HWND control, QWidget* widget);

// ---- Dialog units for tab stops ----
int HorizontalBaseUnit(); // the system font's average width that dialog units count in
int HorizontalBaseUnit(const QFont& font); // the same for another font

} // namespace win16::user
