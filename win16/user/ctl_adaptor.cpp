// The machinery every control shares: the adaptor table, the common window procedure that
// places, shows and gives a font to the Qt widget, text conversion and owner-drawn pictures.
#include "controls_private.h"

#include "win16/codepage.h"
#include "win16/gdi.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <QStyle>

#include <algorithm>
#include <cstring>
#include <map>

// Puts a Qt widget behind each control window and keeps the two in step. ControlWindowProc builds
// an adaptor at WM_NCCREATE, stores it in a table keyed by window handle, finds it there for each
// later message and drops it at WM_NCDESTROY. It answers the shared messages itself and offers the
// rest to the adaptor before DefWindowProc. The text helpers measure in CP932 bytes while Qt holds
// UTF-16, and the owner-draw helpers let the parent paint into an image through a temporary device
// context.
Q_LOGGING_CATEGORY(lcControls, "win16.user.controls")

namespace win16::user {
namespace {

// The table owns the adaptors. An entry lives from WM_NCCREATE to WM_NCDESTROY; outside that span
// AdaptorOf answers null.
std::map<HWND, std::unique_ptr<ControlAdaptor>>& Adaptors() {
    static std::map<HWND, std::unique_ptr<ControlAdaptor>> table;
    return table;
}

// Remembers the handle from WM_SETFONT so that WM_GETFONT can return it; a control without an
// entry answers 0. Erasing an entry does not delete the font.
std::map<HWND, HFONT>& Fonts() {
    static std::map<HWND, HFONT> fonts;
    return fonts;
}

bool g_look3D = false;

// A click into a control's widget gives the control the focus of the window system too.
class FocusBridge : public QObject {
  public:
    HWND handle;
    explicit FocusBridge(HWND h, QObject* parent) : QObject(parent), handle(h) {}
    bool eventFilter(QObject*, QEvent* event) override {
        // The GetFocus test ends the circle when SetFocus itself moved the Qt focus here, and Find
        // skips a window that is already gone.
        if (event->type() == QEvent::FocusIn && GetFocus() != handle && Find(handle))
            SetFocus(handle);
        // False lets the widget still handle the event itself.
        return false;
    }
};

void WatchFocus(HWND h, QWidget* widget) {
    // The widget is the bridge's parent and so deletes it. One bridge serves the widget and the
    // children it has now; children added later are not watched.
    auto* bridge = new FocusBridge(h, widget);
    widget->installEventFilter(bridge);
    for (QWidget* child : widget->findChildren<QWidget*>())
        child->installEventFilter(bridge);
}

// Where the control lies in its top-level window's frame widget, and that widget.
QWidget* FrameOf(const Window& w, QPoint* pos) {
    // Adds up offsets on the way to the top-level window, whose own position is left out because
    // its frame widget stands there. A control at x 10 in a child window at x 5 with client origin
    // 1, inside a frame with client origin 4, lies at 10 + 1 + 5 + 4 = 20.
    QPoint at = w.rect.topLeft();
    const Window* p = Find(w.parent);
    for (; p; p = Find(p->parent)) {
        at += ClientRectIn(*p).topLeft();
        if (!p->parent)
            break;
        at += p->rect.topLeft();
    }
    *pos = at;
    return p ? p->widget : nullptr;
}

// Puts the widget where the window is; controls made before their frame widget follow later.
void Place(Window& w) {
    QWidget* widget = w.control;
    if (!widget)
        return;
    QPoint pos;
    QWidget* frame = FrameOf(w, &pos);
    // Qt hides a widget when its parent changes, so ShowControl has to follow setParent.
    if (frame && widget->parentWidget() != frame) {
        widget->setParent(frame);
        ShowControl(w);
    }
    const ControlAdaptor* adaptor = AdaptorOf(w.handle);
    widget->setGeometry(QRect(pos, adaptor ? adaptor->WidgetSize(w.rect.size()) : w.rect.size()));
}

} // namespace

void SetControlLook3D(bool on) {
    // Without a change, no control is given a new palette or told of one.
    if (g_look3D == on)
        return;
    g_look3D = on;
    // LookChanged runs while the table is being walked, so it must not destroy its control; the
    // new palette is already in place when it is called.
    for (auto& [handle, adaptor] : Adaptors()) {
        ApplyLook(adaptor->Widget());
        adaptor->LookChanged();
    }
}

bool ControlLook3D() {
    return g_look3D;
}

QColor FaceColor() {
    return QColor(192, 192, 192);
}

void ApplyLook(QWidget* widget) {
    if (!widget)
        return;
    // Starts from the widget's own palette, so roles not set below keep their colours.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, FaceColor());
    palette.setColor(QPalette::Button, FaceColor());
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::ButtonText, Qt::black);
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Highlight, QColor(0, 0, 128));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    // The calls without a group set the colour for all groups, so the disabled colours must come
    // after them.
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(128, 128, 128));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(128, 128, 128));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(128, 128, 128));
    palette.setColor(QPalette::Disabled, QPalette::Base, FaceColor());
    // Chiselled: light and dark edges around the face; flat: black lines only.
    palette.setColor(QPalette::Light, g_look3D ? Qt::white : Qt::black);
    palette.setColor(QPalette::Midlight, g_look3D ? QColor(223, 223, 223) : Qt::black);
    palette.setColor(QPalette::Dark, g_look3D ? QColor(128, 128, 128) : Qt::black);
    palette.setColor(QPalette::Mid, g_look3D ? QColor(160, 160, 160) : Qt::black);
    palette.setColor(QPalette::Shadow, Qt::black);
    widget->setPalette(palette);
}

// ---- text ----
QString ToQt(std::string_view cp932) {
    return QString::fromStdString(Cp932ToUtf8(cp932));
}

std::string ToCp932(const QString& text) {
    return Utf8ToCp932(text.toStdString());
}

LRESULT CopyText(const std::string& cp932, size_t size, char* buffer) {
    if (!buffer || size == 0)
        return 0;
    // One byte is kept back for the NUL. With a buffer of 4 bytes and three two-byte characters,
    // at most 3 bytes are free, so one character is copied and 2 is returned.
    const size_t n = Cp932CutLength(cp932, size - 1);
    std::memcpy(buffer, cp932.data(), n);
    buffer[n] = 0;
    return LRESULT(n);
}

QString CutToBytes(const QString& text, size_t limit) {
    const std::string bytes = ToCp932(text);
    // A text that fits is returned as it came, without the trip through CP932 that a cut one
    // makes.
    if (bytes.size() <= limit)
        return text;
    return ToQt(std::string_view(bytes).substr(0, Cp932CutLength(bytes, limit)));
}

namespace {

// The part of now that an edit inserted into before: [prefix, now.size() - suffix).
void InsertedPart(const QString& before, const QString& now, int* prefix, int* suffix) {
    // The suffix count stops where the prefix ended, so the two never overlap. From "aa" to "aaa"
    // the prefix is 2 and the suffix 0, which makes the last letter the inserted one.
    int p = 0;
    while (p < now.size() && p < before.size() && now[p] == before[p])
        ++p;
    int q = 0;
    while (q < now.size() - p && q < before.size() - p &&
           now[now.size() - 1 - q] == before[before.size() - 1 - q])
        ++q;
    *prefix = p;
    *suffix = q;
}

} // namespace

QString FitToLimit(const QString& before, const QString& now, size_t limit,
                   const std::function<size_t(const QString&)>& bytes, int* cursor) {
    // Only the insertion is shortened, never the text around it. From "abcd" to "abXYZcd" with a
    // limit of 5 and one byte per letter, 4 are used and 1 is left, so the result is "abXcd" with
    // the cursor at 3.
    int prefix = 0, suffix = 0;
    InsertedPart(before, now, &prefix, &suffix);
    const QString kept = now.left(prefix) + now.right(suffix);
    const size_t used = bytes(kept);
    // Text already over the limit leaves no room; a plain subtraction would wrap round to a huge
    // unsigned value.
    const size_t room = limit > used ? limit - used : 0;
    QString inserted = now.mid(prefix, now.size() - prefix - suffix);
    // Whole characters only, counted as the control counts them.
    while (!inserted.isEmpty() && bytes(inserted) > room)
        inserted.chop(inserted.size() >= 2 && inserted.back().isLowSurrogate() ? 2 : 1);
    *cursor = prefix + int(inserted.size());
    return now.left(prefix) + inserted + now.right(suffix);
}

QString DropControlChars(const QString& before, const QString& now, int* cursor) {
    int prefix = 0, suffix = 0;
    InsertedPart(before, now, &prefix, &suffix);
    QString inserted = now.mid(prefix, now.size() - prefix - suffix);
    // Control characters that were in the field before the edit stay, since only the insertion is
    // filtered.
    inserted.removeIf([](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
    *cursor = prefix + int(inserted.size());
    return now.left(prefix) + inserted + now.right(suffix);
}

int ByteOffset(const QString& text, int index) {
    // An index out of range counts as the nearest end of the text.
    return int(ToCp932(text.left(std::clamp(index, 0, int(text.size())))).size());
}

int CharIndex(const QString& text, int byteOffset) {
    int bytes = 0;
    for (int i = 0; i < text.size(); ++i) {
        // An offset inside a two-byte character gives the index after it: for a two-byte character
        // followed by B, offset 1 answers 1.
        if (bytes >= byteOffset)
            return i;
        // A surrogate pair is converted as one character; its halves alone would give the wrong
        // byte count.
        const int step = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        bytes += int(ToCp932(text.mid(i, step)).size());
        i += step - 1;
    }
    return int(text.size());
}

bool TextMatches(std::string_view text, std::string_view prefix, bool exact) {
    // Ensures that text is at least as long as prefix, which the indexing below relies on. An
    // empty prefix matches any text unless exact is set.
    if (exact ? text.size() != prefix.size() : text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        const unsigned char a = static_cast<unsigned char>(text[i]);
        const unsigned char b = static_cast<unsigned char>(prefix[i]);
        if (IsLeadByte(a)) {
            // A trail byte may look like a letter: the two bytes must match as they are.
            if (a != b || i + 1 >= prefix.size() || text[i + 1] != prefix[i + 1])
                return false;
            ++i;
            continue;
        }
        // Folds ASCII letters only, whatever the locale; other single bytes must be equal.
        const auto fold = [](unsigned char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; };
        if (fold(a) != fold(b))
            return false;
    }
    return true;
}

int FindItem(int count, int start, const std::function<bool(int)>& matches) {
    if (count <= 0)
        return -1;
    // The start item is tried last, so a sole match is found again. With 5 items and start 2 the
    // order is 3, 4, 0, 1, 2.
    const int first = start < 0 || start >= count ? 0 : start + 1;
    for (int n = 0; n < count; ++n) {
        const int i = (first + n) % count;
        if (matches(i))
            return i;
    }
    return -1;
}

int HorizontalBaseUnit() {
    return HorizontalBaseUnit(FontOf(0));
}

int HorizontalBaseUnit(const QFont& font) {
    const QFontMetrics metrics(font);
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // The 52 letters divided by 26 give twice the average width, which is then halved with
    // rounding. An advance of 390 gives 15, then 16 / 2 = 8.
    return std::max(1, (metrics.horizontalAdvance(letters) / 26 + 1) / 2);
}

// ---- the adaptor ----
ControlAdaptor::~ControlAdaptor() = default;

HWND ControlAdaptor::Parent() const {
    // Looked up at each call, so a window that has gone gives 0 instead of a stale pointer.
    const Window* w = Find(handle_);
    return w ? w->parent : 0;
}

WORD ControlAdaptor::Id() const {
    const Window* w = Find(handle_);
    return w ? w->id : 0;
}

DWORD ControlAdaptor::Style() const {
    const Window* w = Find(handle_);
    return w ? w->style : 0;
}

LRESULT ControlAdaptor::SendParent(UINT message, WPARAM wParam, LPARAM lParam) const {
    const HWND parent = Parent();
    return parent ? SendMessage(parent, message, wParam, lParam) : 0;
}

void ControlAdaptor::Notify(int code) const {
    // The handle travels in the low word of lParam and the code in the high word.
    SendParent(WM_COMMAND, Id(), MAKELPARAM(handle_, WORD(code)));
}

// The table keeps ownership; the pointer is good only until the control's WM_NCDESTROY.
ControlAdaptor* AdaptorOf(HWND handle) {
    auto it = Adaptors().find(handle);
    return it == Adaptors().end() ? nullptr : it->second.get();
}

LRESULT ControlWindowProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam, AdaptorFactory make) {
    if (message == WM_NCCREATE) {
        Window* w = Find(h);
        // FALSE from WM_NCCREATE makes the creation of the window fail.
        if (!w || !lParam)
            return FALSE;
        std::unique_ptr<ControlAdaptor> adaptor =
            make(h, *reinterpret_cast<const CREATESTRUCT*>(lParam));
        if (!adaptor)
            return FALSE;
        QWidget* widget = adaptor->Widget();
        widget->hide();
        widget->setFont(FontOf(0));
        widget->setEnabled(!(w->style & WS_DISABLED));
        ApplyLook(widget);
        // Place does nothing until control is set, and it asks the adaptor in the table for the
        // widget's size, so both must be stored before it runs.
        w->control = widget;
        WatchFocus(h, widget);
        Adaptors()[h] = std::move(adaptor);
        Place(*w);
        return DefWindowProc(h, message, wParam, lParam);
    }
    ControlAdaptor* adaptor = AdaptorOf(h);
    Window* w = Find(h);
    // Covers messages that arrive before WM_NCCREATE has stored an adaptor or after WM_NCDESTROY
    // has removed it.
    if (!adaptor || !w)
        return DefWindowProc(h, message, wParam, lParam);
    LRESULT result = 0;
    switch (message) {
    case WM_CREATE:
        adaptor->Created();
        return 0;
    case WM_NCDESTROY: {
        // The widget goes with the window; the adaptor's connections go now.
        auto owned = std::move(Adaptors()[h]);
        // The adaptor dies at the end of this block, after its entries are gone, so a lookup
        // during its destruction finds nothing.
        Adaptors().erase(h);
        Fonts().erase(h);
        return 0;
    }
    case WM_MOVE:
    case WM_SIZE:
    case WM_SHOWWINDOW:
        // These messages then go on to the adaptor and, if it declines them, to DefWindowProc.
        Place(*w);
        break;
    case WM_SETFONT:
        Fonts()[h] = HFONT(wParam);
        // The widget has its new font before FontChanged, which may therefore measure with it.
        adaptor->Widget()->setFont(FontOf(HFONT(wParam)));
        adaptor->FontChanged();
        return 0;
    case WM_GETFONT: {
        auto it = Fonts().find(h);
        return it == Fonts().end() ? 0 : it->second;
    }
    case WM_PAINT:
        // The widget paints itself; the update region only has to go.
        ValidateRect(h, nullptr);
        AskControlColors(h, adaptor->Widget());
        // Asking for colours sends a message to the parent, whose answer may destroy this control;
        // the pointer is used again only if the table still holds it.
        if (AdaptorOf(h) == adaptor)
            adaptor->Paint();
        return 0;
    case WM_ERASEBKGND:
        // Nonzero reports the background as erased; the widget draws its own.
        return 1;
    default:
        break;
    }
    if (adaptor->Message(message, wParam, lParam, &result))
        return result;
    return DefWindowProc(h, message, wParam, lParam);
}

// ---- owner-drawn pictures ----
void DrawItemPicture(HWND control, UINT ctlType, int item, UINT action, UINT state,
                     const QRect& rect, uintptr_t data, QImage* picture) {
    const Window* w = Find(control);
    if (!w || !w->parent || rect.isEmpty())
        return;
    if (picture->size() != rect.size()) {
        // A picture never drawn before: an item is drawn entire, the empty list's focus alone.
        *picture = QImage(rect.size(), QImage::Format_RGB32);
        picture->fill(Qt::white);
        if (item >= 0)
            action = ODA_DRAWENTIRE;
    }
    // An entire drawing starts on a fresh background, while a selection or focus change paints
    // over what the picture already shows.
    if (action & ODA_DRAWENTIRE)
        picture->fill(w->style & WS_DISABLED ? FaceColor() : QColor(Qt::white));
    // Shifts the origin so that the parent can draw in client coordinates: for an item at top 32,
    // logical y 32 falls on row 0 of the picture.
    const HDC dc =
        CreateSurfaceDC(control, picture, QPoint(-rect.left(), -rect.top()), picture->rect());
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ctlType;
    dis.CtlID = w->id;
    dis.itemID = UINT(item);
    dis.itemAction = action;
    dis.itemState = state;
    dis.hwndItem = control;
    dis.hDC = dc;
    // QRect's right and bottom are the last pixels inside, RECT's lie one past them: left 0 and
    // width 100 give 99 in Qt and 100 here.
    dis.rcItem = RECT{int16_t(rect.left()), int16_t(rect.top()), int16_t(rect.right() + 1),
                      int16_t(rect.bottom() + 1)};
    dis.itemData = data;
    // SendMessage returns only after the parent has drawn, so the structure can live on the stack
    // and the device context can go right after.
    SendMessage(w->parent, WM_DRAWITEM, w->id, reinterpret_cast<LPARAM>(&dis));
    if (dc)
        DeleteSurfaceDC(dc);
}

int MeasureItemHeight(HWND control, UINT ctlType, int item, uintptr_t data, int fallback) {
    const Window* w = Find(control);
    if (!w || !w->parent)
        return fallback;
    MEASUREITEMSTRUCT mis{};
    mis.CtlType = ctlType;
    mis.CtlID = w->id;
    mis.itemID = UINT(item);
    mis.itemWidth = UINT(w->rect.width());
    // Zero marks the height as unanswered, so a parent that ignores the message gets the fallback.
    mis.itemHeight = 0;
    mis.itemData = data;
    SendMessage(w->parent, WM_MEASUREITEM, w->id, reinterpret_cast<LPARAM>(&mis));
    return mis.itemHeight ? int(mis.itemHeight) : fallback;
}

} // namespace win16::user

// ---- UnmappableChar: what WM_GETTEXT would give as '?' ----
std::optional<std::string> win16::UnmappableChar(HWND control) {
    const user::ControlAdaptor* adaptor = user::AdaptorOf(control);
    if (!adaptor)
        return std::nullopt;
    // Checks the text as typed, because after conversion to CP932 the character would already have
    // been replaced.
    return FirstUnmappable(adaptor->TypedText().toStdString());
}
