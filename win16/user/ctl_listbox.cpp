// LISTBOX: a single-selection list of texts with tab stops, or of owner-drawn fixed-height
// items whose pictures the parent paints through WM_DRAWITEM.
//
// Not supported yet: LBS_MULTIPLESEL, LBS_EXTENDEDSEL, LBS_MULTICOLUMN, LBS_OWNERDRAWVARIABLE,
// LBS_WANTKEYBOARDINPUT, the shrinking to whole rows without LBS_NOINTEGRALHEIGHT, sorting of
// owner-drawn items (WM_COMPAREITEM), WM_DELETEITEM, LB_DIR, LB_SETSEL, LB_GETSELITEMS,
// LB_SETHORIZONTALEXTENT, LBN_SELCANCEL.
#include "controls_private.h"

#include <QAbstractScrollArea>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextOption>

#include <algorithm>
#include <cstring>

namespace win16::user {
namespace {

// Shows the rows in a Qt scroll area and keeps selection, caret and scroll position in step with
// the window messages. Messages reach the adaptor, which lets the shared item store answer first
// and handles the rest itself; mouse and keys reach the view, which turns them into a row for the
// adaptor to select. Text rows are painted straight from the items. Owner-drawn rows go through a
// picture kept in each item: changes mark it stale, Paint has stale visible rows drawn again, and
// the view only copies the pictures.
class ListAdaptor;

class ListView : public QAbstractScrollArea {
  public:
    // Becomes null when the adaptor goes first, so handlers test it before use.
    ListAdaptor* owner = nullptr;

  protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent*) override;
};

// Row numbers in current_, caret_ and top_ index items_ directly, so whatever adds or removes rows
// must adjust them before anything is drawn.
class ListAdaptor : public ControlAdaptor {
  public:
    ListAdaptor(HWND h, const CREATESTRUCT& cs) : ControlAdaptor(h) {
        const DWORD style = DWORD(cs.style);
        ownerDraw_ = (style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
        // Owner-drawn rows without LBS_HASSTRINGS keep only the lParam value, so there is no text
        // to sort or to search by.
        const bool strings = !ownerDraw_ || (style & LBS_HASSTRINGS);
        items_ = ListItems(strings, (style & LBS_SORT) && strings && !ownerDraw_);
        // Must follow the assignment above, which replaces the whole object. From here inserts and
        // erases made through Answer reach Inserted and Erased.
        items_.Watch([this](int i) { Inserted(i); }, [this](int i) { Erased(i); });
        view_ = new ListView;
        view_->owner = this;
        alive_ = view_;
        view_->setFrameShape((style & WS_BORDER) ? QFrame::Box : QFrame::NoFrame);
        view_->setLineWidth(1);
        view_->setVerticalScrollBarPolicy(
            (style & WS_VSCROLL)
                ? ((style & LBS_DISABLENOSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded)
                : Qt::ScrollBarAlwaysOff);
        view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view_->setFocusPolicy(Qt::StrongFocus);
        view_->viewport()->setAutoFillBackground(true);
        // The scroll bar is the one route for scrolling: ScrollTo and LB_SETTOPINDEX only set its
        // value, and top_ follows here.
        connect(view_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int top) {
            top_ = top;
            // Rows scrolled in that were never drawn are asked for at the next paint.
            if (ownerDraw_)
                InvalidateRect(Handle(), nullptr, FALSE);
            Refresh();
        });
        SetTabStops({});
        itemHeight_ = TextHeight();
    }

    // The view may outlive the adaptor until its deferred deletion; it must not call back.
    ~ListAdaptor() override {
        if (alive_)
            alive_->owner = nullptr;
    }

    QWidget* Widget() const override { return view_; }

    void Created() override {
        // The text height from the constructor is the starting value for the measurement. At least
        // 1 keeps the divisions by row height valid.
        if (ownerDraw_)
            itemHeight_ = std::max(1, MeasureItemHeight(Handle(), ODT_LISTBOX, 0, 0, itemHeight_));
        SetTabStops(tabUnits_); // in the font the window was made with
        Layout();
    }

    // Owner-drawn rows keep their height, since it came from measuring and not from the font.
    void FontChanged() override {
        if (!ownerDraw_)
            itemHeight_ = TextHeight();
        SetTabStops(tabUnits_);
        Layout();
    }

    // Asks for drawing only where a picture is stale, so a repeated paint with no changes only
    // refreshes the view.
    void Paint() override {
        if (!ownerDraw_ || !IsWindowVisible(Handle()))
            return;
        if (Count() == 0) {
            if (Focused())
                DrawEmptyFocus(ODS_FOCUS);
        }
        for (int i = top_; i < Count() && i <= LastVisible(); ++i)
            if (items_[size_t(i)].stale)
                Draw(i, ODA_DRAWENTIRE);
        view_->viewport()->update();
    }

    bool Message(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

    // ---- what the view asks ----
    int ItemHeight() const { return itemHeight_; }
    int Top() const { return top_; }
    int Count() const { return items_.Count(); }
    int Current() const { return current_; }
    int CaretRow() const { return Caret(); }
    bool OwnerDraw() const { return ownerDraw_; }
    const ListItem& At(int i) const { return items_[size_t(i)]; }
    const QImage& EmptyPicture() const { return empty_; }
    const QTextOption& TextOption() const { return textOption_; }
    // Counts whole rows only: with top_ 3 and four rows fitting, the last is 6. ScrollTo therefore
    // brings a partly cut row fully into view.
    int LastVisible() const { return top_ + std::max(1, VisibleRows()) - 1; }
    // Rounds down but never below one: a height of 70 with rows of 16 gives 4, and a list lower
    // than one row still pages and scrolls by one.
    int VisibleRows() const {
        return std::max(1, view_->viewport()->height() / std::max(1, itemHeight_));
    }

    // A user's choice of row: the selection moves and the parent hears of it.
    void UserSelect(int index, bool doubleClick) {
        // A click below the last row gives an index past the end and changes nothing.
        if (index < 0 || index >= Count())
            return;
        // The selection is changed before the parent is told, so LB_GETCURSEL sent from its
        // handler gives the new row. LB_SETCURSEL calls Select directly and so sends no
        // notification.
        if (index != current_) {
            Select(index);
            if (Style() & LBS_NOTIFY)
                Notify(LBN_SELCHANGE);
        }
        if (doubleClick && (Style() & LBS_NOTIFY))
            Notify(LBN_DBLCLK);
    }

    // Needed whenever the row count, row height or view height changes. Ten rows with four visible
    // allow top rows 0 to 6; a top_ of 8 left over from a longer list is pulled back to 6.
    void Layout() {
        QScrollBar* bar = view_->verticalScrollBar();
        const int maxTop = std::max(0, Count() - VisibleRows());
        bar->setRange(0, maxTop);
        bar->setPageStep(VisibleRows());
        bar->setSingleStep(1);
        top_ = std::min(top_, maxTop);
        bar->setValue(top_);
        Refresh();
    }

  private:
    int TextHeight() const { return QFontMetrics(view_->font()).height(); }

    // Relative to the viewport: with top_ 3 and rows of 16, row 5 starts at 32 and row 2 at -16.
    QRect RowRect(int i) const {
        return QRect(0, (i - top_) * itemHeight_, view_->viewport()->width(), itemHeight_);
    }

    bool Showing(int i) const {
        return IsWindowVisible(Handle()) && i >= top_ && i <= LastVisible();
    }

    // The caret row carries the focus: the selection, or the first row when none is chosen.
    static constexpr int kMoving = -2;
    // Clamping here lets caret_ stay put when its row is erased: caret 4 in a list cut to four
    // rows reads as 3.
    int Caret() const {
        return Count() == 0 || caret_ == kMoving ? -1 : std::clamp(caret_, 0, Count() - 1);
    }

    // Reads current_ and caret_ as they are at the call, so Select must change them between its
    // redraws for each step to carry the right flags.
    UINT StateOf(int i) const {
        UINT state = 0;
        if (i == current_)
            state |= ODS_SELECTED;
        if (i == Caret() && Focused())
            state |= ODS_FOCUS;
        if (Style() & WS_DISABLED)
            state |= ODS_DISABLED;
        return state;
    }

    void Draw(int i, UINT action, UINT state) {
        ListItem& item = items_[size_t(i)];
        // Only an entire draw clears the mark; a select or focus action merely alters a picture
        // that is already complete.
        if (action & ODA_DRAWENTIRE)
            item.stale = false;
        DrawItemPicture(Handle(), ODT_LISTBOX, i, action, state, RowRect(i), item.data,
                        &item.picture);
        view_->viewport()->update();
    }
    void Draw(int i, UINT action) { Draw(i, action, StateOf(i)); }

    // An update of one row's state: entire rows not drawn yet are left to the next paint.
    void Redraw(int i, UINT action, UINT state) {
        // Text rows have no pictures to update, so the whole view is repainted from the current
        // state.
        if (!ownerDraw_ || i < 0 || i >= Count()) {
            view_->viewport()->update();
            return;
        }
        // A hidden or stale row needs no partial update: the entire draw at a later paint takes
        // its state from StateOf then.
        if (!Showing(i) || items_[size_t(i)].stale)
            return;
        Draw(i, action, state);
    }

    void DrawEmptyFocus(UINT state) {
        if (!IsWindowVisible(Handle()))
            return;
        // Item -1 tells the parent there is no row; the frame goes to its own picture because no
        // item exists to hold it.
        DrawItemPicture(Handle(), ODT_LISTBOX, -1, ODA_FOCUS, state, RowRect(top_), 0, &empty_);
        view_->viewport()->update();
    }

    // Focus off the old caret, the old selection off, the new one on, the focus on it.
    void Select(int index) {
        const int old = current_;
        if (old == index)
            return;
        // Clearing the selection leaves the caret where it was, so the focus stays on that row.
        if (index < 0) {
            current_ = -1;
            Redraw(old, ODA_SELECT, StateOf(old));
            return;
        }
        // Both are read before caret_ is changed, since Caret() would give -1 afterwards.
        const int caret = Caret();
        const bool focused = Focused();
        if (caret != index)
            caret_ = kMoving;
        // Moving from row 1 to row 3 with the focus draws row 1 selected without focus, row 1
        // plain, row 3 selected, then row 3 selected with focus. When the caret is already on the
        // new row, both focus steps are skipped.
        if (caret >= 0 && caret != index && focused)
            Redraw(caret, ODA_FOCUS, StateOf(caret));
        current_ = index;
        if (old >= 0)
            Redraw(old, ODA_SELECT, StateOf(old));
        // Scrolling comes before the new row is drawn, as Redraw skips rows outside the visible
        // range.
        ScrollTo(index);
        Redraw(index, ODA_SELECT, StateOf(index));
        caret_ = index;
        if (focused && caret != index)
            Redraw(index, ODA_FOCUS, StateOf(index));
    }

    void ScrollTo(int index) {
        if (index < top_)
            view_->verticalScrollBar()->setValue(index);
        else if (index > LastVisible())
            view_->verticalScrollBar()->setValue(index - VisibleRows() + 1);
    }

    // Rows from index on moved: their pictures are drawn again at the next paint.
    void Moved(int from) {
        empty_ = QImage(); // the empty list's focus frame goes with any change
        for (int i = std::max(0, from); i < Count(); ++i)
            items_[size_t(i)].stale = true;
        Layout();
        if (ownerDraw_) {
            // Rows above the change keep their place, so only the part below is invalidated: from
            // 5 with top_ 3 and rows of 16 starts at 32. A change above the top starts at 0.
            const int rowsTop = (std::max(from, top_) - top_) * itemHeight_;
            RECT r{0, int16_t(rowsTop), int16_t(view_->viewport()->width()),
                   int16_t(view_->viewport()->height())};
            InvalidateRect(Handle(), &r, TRUE);
        }
    }

    void Refresh() { view_->viewport()->update(); }

    void Inserted(int index) {
        // The selection stays on the same item: with row 2 selected, an insert at 1 or 2 makes it
        // 3. No selection, -1, is below any index and stays.
        if (current_ >= index)
            ++current_;
        // Count() already includes the new row, so the first row of an empty list leaves the caret
        // at 0.
        if (caret_ >= index && Count() > 1)
            ++caret_;
        Moved(index);
    }

    void Erased(int index) {
        // A caret on the erased row keeps its number and so passes to the row that moves up.
        if (caret_ > index)
            --caret_;
        // Erasing the selected row leaves nothing selected, and no notification is sent from here.
        if (current_ == index)
            current_ = -1;
        else if (current_ > index)
            --current_;
        Moved(index);
    }

    // Stops count in the dialog units of the list's own font, as the dialog placed the list in
    // those of the same font: the columns then stay inside the list whatever the system font.
    void SetTabStops(const std::vector<int>& units) {
        // The units are kept because pixels depend on the font: Created and FontChanged pass this
        // same vector back in to work them out again.
        tabUnits_ = units;
        const int base = HorizontalBaseUnit(view_->font());
        QList<qreal> stops;
        if (units.size() == 1) {
            // A single stop repeats: 20 units with a base of 8 give 40, 80, 120 and on below 4096.
            // The test for x above 0 keeps a zero or negative stop from looping without end.
            for (int x = units[0] * base / 4; x > 0 && x < 4096; x += units[0] * base / 4)
                stops << x;
        } else if (units.empty()) {
            // With no stops given they fall every 32 units, which is 64 pixels for a base of 8.
            for (int x = 32 * base / 4; x < 4096; x += 32 * base / 4)
                stops << x;
        } else {
            for (int u : units)
                stops << qreal(u * base / 4);
        }
        textOption_ = QTextOption(Qt::AlignLeft | Qt::AlignTop);
        textOption_.setWrapMode(QTextOption::NoWrap);
        textOption_.setTabArray(stops);
        Refresh();
    }

    ListView* view_;
    // Qt may destroy the view first; this pointer then turns null and the destructor leaves the
    // view alone.
    QPointer<ListView> alive_;
    ListItems items_;
    int current_ = -1;
    // May lie past the last row or hold kMoving, so it is read through Caret().
    int caret_ = 0;
    int top_ = 0;
    int itemHeight_ = 16;
    bool ownerDraw_ = false;
    QImage empty_;
    QTextOption textOption_;
    std::vector<int> tabUnits_;
    friend class ListView;
};

constexpr ListItems::Messages kItemMessages{
    LB_ADDSTRING,  LB_INSERTSTRING, LB_DELETESTRING, LB_GETCOUNT,   LB_GETTEXT,
    LB_GETTEXTLEN, LB_GETITEMDATA,  LB_SETITEMDATA,  LB_FINDSTRING, LB_FINDSTRINGEXACT};

bool ListAdaptor::Message(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // Only the low 16 bits count, as a signed number, so 0xFFFF means -1.
    const int index = int16_t(wParam);
    // The shared messages are finished here, and by then the callbacks have already adjusted the
    // row numbers and layout.
    if (items_.Answer(kItemMessages, message, wParam, lParam, result))
        return true;
    const bool valid = index >= 0 && index < Count();
    switch (message) {
    case LB_RESETCONTENT:
        items_.Clear();
        current_ = -1;
        caret_ = 0;
        // Clear() is not followed by a callback here, so the row numbers are reset by hand before
        // Moved lays out the empty list.
        top_ = 0;
        Moved(0);
        *result = 0;
        return true;
    case LB_GETCURSEL:
        *result = current_ >= 0 ? current_ : LB_ERR;
        return true;
    case LB_SETCURSEL:
        // -1 clears the selection yet still answers LB_ERR, because it is not a valid row; other
        // invalid indexes leave the selection alone.
        if (index == -1)
            Select(-1);
        else if (valid)
            Select(index);
        *result = valid ? index : LB_ERR;
        return true;
    case LB_GETSEL:
        *result = valid ? (index == current_ ? 1 : 0) : LB_ERR;
        return true;
    case LB_SELECTSTRING: {
        const int found = items_.Search(index, lParam, false);
        if (found >= 0)
            Select(found);
        *result = found >= 0 ? found : LB_ERR;
        return true;
    }
    case LB_SETTABSTOPS: {
        std::vector<int> units;
        const auto* stops = reinterpret_cast<const int16_t*>(lParam);
        // The stops are 16-bit integers. A null pointer or a count of 0 leaves the vector empty,
        // which selects the default spacing.
        for (int i = 0; stops && i < int(wParam); ++i)
            units.push_back(stops[i]);
        SetTabStops(units);
        *result = TRUE;
        return true;
    }
    case LB_GETTOPINDEX:
        *result = top_;
        return true;
    case LB_SETTOPINDEX:
        if (valid)
            view_->verticalScrollBar()->setValue(index);
        *result = valid ? 0 : LB_ERR;
        return true;
    case LB_GETITEMRECT:
        if (valid && lParam) {
            const QRect r = RowRect(index);
            *reinterpret_cast<RECT*>(lParam) =
                RECT{int16_t(r.left()), int16_t(r.top()), int16_t(r.right() + 1),
                     int16_t(r.bottom() + 1)};
        }
        *result = valid ? 1 : LB_ERR;
        return true;
    case LB_GETITEMHEIGHT:
        *result = itemHeight_;
        return true;
    case LB_SETITEMHEIGHT:
        if (lParam > 0 && lParam < 256) {
            itemHeight_ = int(lParam);
            // A new height moves every row and outdates its picture, so all are drawn again from
            // row 0.
            Moved(0);
        }
        *result = lParam > 0 && lParam < 256 ? 0 : LB_ERR;
        return true;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        if (ownerDraw_ && Count() == 0)
            DrawEmptyFocus(message == WM_SETFOCUS ? ODS_FOCUS : 0);
        else if (Caret() >= 0)
            Redraw(Caret(), ODA_FOCUS, StateOf(Caret()));
        if (Style() & LBS_NOTIFY)
            Notify(message == WM_SETFOCUS ? LBN_SETFOCUS : LBN_KILLFOCUS);
        // The focus messages are acted on but reported as not handled, leaving the caller to go on
        // with them.
        return false;
    case WM_ENABLE:
        // The disabled flag is part of each row's drawn state, so every picture has to be made
        // again.
        Moved(0);
        return false;
    case WM_GETDLGCODE:
        *result = DLGC_WANTARROWS | DLGC_WANTCHARS;
        return true;
    default:
        return false;
    }
}

// ---- the view ----
void ListView::paintEvent(QPaintEvent*) {
    if (!owner)
        return;
    QPainter painter(viewport());
    const int h = owner->ItemHeight();
    const int width = viewport()->width();
    const bool enabled = isEnabled();
    painter.fillRect(viewport()->rect(), enabled ? QColor(Qt::white) : FaceColor());
    if (owner->OwnerDraw() && owner->Count() == 0 && !owner->EmptyPicture().isNull())
        painter.drawImage(0, 0, owner->EmptyPicture());
    // Goes on while a row starts inside the viewport, so a partly cut last row of text is painted
    // too.
    for (int i = owner->Top(), y = 0; i < owner->Count() && y < viewport()->height(); ++i, y += h) {
        const ListItem& row = owner->At(i);
        const QRect rect(0, y, width, h);
        if (owner->OwnerDraw()) {
            // A row not yet drawn by the parent has no picture and shows the background until
            // then.
            if (!row.picture.isNull())
                painter.drawImage(rect.topLeft(), row.picture);
            continue;
        }
        const bool selected = i == owner->Current();
        if (selected)
            painter.fillRect(rect, palette().color(QPalette::Highlight));
        painter.setPen(!enabled   ? palette().color(QPalette::Disabled, QPalette::Text)
                       : selected ? palette().color(QPalette::HighlightedText)
                                  : QColor(Qt::black));
        painter.drawText(QRectF(rect.adjusted(2, 0, 0, 0)), row.text, owner->TextOption());
        if (i == owner->CaretRow() && owner->Focused()) {
            painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
            // The outline of drawRect reaches one pixel past the rectangle's size, so one is taken
            // off to keep it within the row.
            painter.drawRect(rect.adjusted(0, 0, -1, -1));
        }
    }
}

void ListView::mousePressEvent(QMouseEvent* event) {
    if (!owner)
        return;
    // With top row 3 and rows of 16, a click at y 40 gives 3 + 2, row 5. UserSelect does the range
    // check.
    if (event->button() == Qt::LeftButton)
        owner->UserSelect(owner->Top() + int(event->position().y()) / owner->ItemHeight(), false);
}

void ListView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!owner)
        return;
    if (event->button() == Qt::LeftButton)
        owner->UserSelect(owner->Top() + int(event->position().y()) / owner->ItemHeight(), true);
}

void ListView::keyPressEvent(QKeyEvent* event) {
    if (!owner)
        return;
    // With nothing selected this is -1, so Down goes to row 0, and Up reaches -2, which is also
    // brought to 0.
    const int current = owner->Current();
    const int page = owner->VisibleRows();
    int next = current;
    switch (event->key()) {
    case Qt::Key_Up:
        next = current - 1;
        break;
    case Qt::Key_Down:
        next = current + 1;
        break;
    case Qt::Key_PageUp:
        next = current - page;
        break;
    case Qt::Key_PageDown:
        next = current + page;
        break;
    case Qt::Key_Home:
        next = 0;
        break;
    case Qt::Key_End:
        next = owner->Count() - 1;
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    // Page Down from row 8 of ten with four visible asks for 12 and gets 9. At either end the row
    // stays the same, and UserSelect then sends nothing.
    owner->UserSelect(std::clamp(next, 0, owner->Count() - 1), false);
}

void ListView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // A new height changes how many rows fit, and with it the scroll range and perhaps the top
    // row.
    if (owner)
        owner->Layout();
}

LRESULT CALLBACK ListBoxProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    return ControlWindowProc(
        h, message, wParam, lParam,
        [](HWND handle, const CREATESTRUCT& cs) -> std::unique_ptr<ControlAdaptor> {
            return std::make_unique<ListAdaptor>(handle, cs);
        });
}

// The initialiser runs for its effect, adding the class during static initialisation without a
// call from elsewhere.
const bool registered = [] {
    AddBuiltInClass({"LISTBOX", CS_DBLCLKS | CS_PARENTDC, ListBoxProc, 0, IDC_ARROW, 0});
    return true;
}();

} // namespace
} // namespace win16::user
