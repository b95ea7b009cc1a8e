// Top-level windows on screen: the non-client frame drawn by us (caption, boxes, border),
// the frame widget's geometry and visibility, moving, sizing and the system menu.
#include "user_private.h"

#include "framewidget.h"

#include "win16/codepage.h"

#include <QBackingStore>
#include <QCursor>
#include <QIcon>
#include <QPainter>
#include <QWindow>

#include <cstring>
#include <utility>
#include <vector>

namespace win16::user {
namespace {

// Puts top-level windows on the screen through a FrameWidget and the picture it holds.
// CreateFrameWidget attaches the widget, SyncFrameWidget carries the window's rectangle, styles
// and visibility over to it, and RedrawNonClient paints border, caption and boxes into the
// picture. BoxesOf lays out the caption for both painting and hit testing, so the two cannot
// disagree. Drawing is noted by ScreenChanged and shown later by PresentChanges, which copies
// straight into the window's backing store where it can and otherwise asks the widget for a normal
// update.
QColor Grey() {
    return QColor(192, 192, 192);
}

// White on the top and left and dark grey on the bottom and right make the box look raised. A kind
// other than HTSYSMENU and HTMINBUTTON gets the upward triangle of the maximize box.
void DrawBox(QPainter& p, const QRect& r, int kind) {
    p.fillRect(r, Grey());
    p.setPen(Qt::white);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(QColor(128, 128, 128));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    const QPoint c = r.center();
    if (kind == HTSYSMENU) {
        p.fillRect(QRect(r.left() + 3, c.y() - 1, r.width() - 6, 3), Qt::white);
        p.setPen(Qt::black);
        p.drawRect(QRect(r.left() + 3, c.y() - 1, r.width() - 7, 2));
    } else if (kind == HTMINBUTTON) {
        const QPoint tri[] = {{c.x() - 4, c.y() - 2}, {c.x() + 4, c.y() - 2}, {c.x(), c.y() + 2}};
        p.drawPolygon(tri, 3);
    } else {
        const QPoint tri[] = {{c.x() - 4, c.y() + 2}, {c.x() + 4, c.y() + 2}, {c.x(), c.y() - 2}};
        p.drawPolygon(tri, 3);
    }
    // The painter belongs to the caller, whose next outline would otherwise be filled black. The
    // pen stays changed, so the caller sets its own afterwards.
    p.setBrush(Qt::NoBrush);
}

// The cast relies on the widget of a window being a FrameWidget, which is what CreateFrameWidget
// stores there.
FrameWidget* FrameOf(HWND h) {
    Window* w = Find(h);
    return w ? static_cast<FrameWidget*>(w->widget) : nullptr;
}

} // namespace

// Rectangles are relative to the window's outer top left corner. Parts the window does not have
// stay empty, and an empty QRect contains no point and has width 0, so users of the result need
// not look at the styles again.
Boxes BoxesOf(const Window& w, QSize outer) {
    Boxes b;
    const NonClient nc = NonClientOf(w.style, w.exStyle);
    if (!nc.caption)
        return b;
    b.caption = QRect(nc.left, nc.top, outer.width() - nc.left - nc.right, nc.caption);
    const int box = nc.caption - 1; // the caption's last row is its bottom line
    // QRect::right() is the last column inside, hence the + 1. With a caption from x 4 to 203 and
    // boxes of 19, the rightmost box covers 185 to 203.
    QRect right(b.caption.right() + 1 - box, b.caption.top(), box, box);
    if (w.style & WS_SYSMENU)
        b.system = QRect(b.caption.left(), b.caption.top(), box, box);
    // The minimize box moves one place left to 166 in that example when there is a maximize box,
    // and takes the corner itself when there is none.
    if (w.style & WS_MAXIMIZEBOX) {
        b.maximize = right;
        right.translate(-box, 0);
    }
    if (w.style & WS_MINIMIZEBOX)
        b.minimize = right;
    return b;
}

// The point is relative to the window's outer top left corner. The order matters: the boxes lie
// inside the caption, so they are asked before it.
int HitTest(const Window& w, QSize outer, QPoint p) {
    if (ClientRectIn(w).contains(p))
        return HTCLIENT;
    const Boxes b = BoxesOf(w, outer);
    if (b.system.contains(p))
        return HTSYSMENU;
    if (b.minimize.contains(p))
        return HTMINBUTTON;
    if (b.maximize.contains(p))
        return HTMAXBUTTON;
    if (b.caption.contains(p))
        return HTCAPTION;
    if (!(w.style & WS_THICKFRAME))
        return HTBORDER;
    // The corner zones reach a caption's height along each edge, since the border alone is too
    // thin to hit. With a zone of 20 and a border of 4, the point (2, 10) is on the left border
    // but gives HTTOPLEFT.
    const int corner = GetSystemMetrics(SM_CYCAPTION);
    const bool left = p.x() < corner, right = p.x() >= outer.width() - corner;
    const bool top = p.y() < corner, bottom = p.y() >= outer.height() - corner;
    const NonClient nc = NonClientOf(w.style, w.exStyle);
    if (p.y() < nc.top)
        return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
    if (p.y() >= outer.height() - nc.bottom)
        return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
    if (p.x() < nc.left)
        return top ? HTTOPLEFT : bottom ? HTBOTTOMLEFT : HTLEFT;
    return top ? HTTOPRIGHT : bottom ? HTBOTTOMRIGHT : HTRIGHT;
}

// ---- what the rest of USER asks of the frame ----

QWidget* CreateFrameWidget(Window& w) {
    auto* frame = new FrameWidget(w.handle);
    // Stored before the calls below, because SyncFrameWidget and RedrawNonClient find the frame
    // through this field.
    w.widget = frame;
    if (w.exStyle & WS_EX_TOPMOST)
        frame->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    frame->setWindowTitle(QString::fromStdString(Cp932ToUtf8(w.title)));
    // The desktop's task list and switcher show the class icon, as the icon of a minimized one.
    if (w.cls && w.cls->icon)
        if (const QImage icon = IconOf(w.cls->icon); !icon.isNull())
            frame->setWindowIcon(QIcon(QPixmap::fromImage(icon)));
    SyncFrameWidget(w);
    // SyncFrameWidget leaves the picture's size alone for a minimized window, so it is set here in
    // any case before RedrawNonClient paints into it.
    frame->ResizeBacking(w.rect.size());
    RedrawNonClient(w);
    return frame;
}

// The window must have a frame. Its pointer is cleared first, so that code run by hide() no longer
// finds it, and deleteLater lets an event handler of the frame that is still running finish.
void DestroyFrameWidget(Window& w) {
    FrameWidget* frame = static_cast<FrameWidget*>(w.widget);
    w.widget = nullptr;
    frame->hide();
    frame->deleteLater();
}

// The native control is shown when its own style says so and the top-level window is not
// minimized, since the frame then shrinks to an icon. The climb ends at the last ancestor that
// still exists.
void ShowControl(const Window& control) {
    if (!control.control)
        return;
    const Window* top = &control;
    while (top->parent && Find(top->parent))
        top = Find(top->parent);
    control.control->setVisible((control.style & WS_VISIBLE) && !IsMinimized(*top));
}

namespace {

// Goes through the whole tree, as controls can sit inside child windows. Handles whose window is
// gone are skipped.
void ShowControlsWithin(const Window& w) {
    for (HWND c : w.children)
        if (const Window* child = Find(c)) {
            ShowControl(*child);
            ShowControlsWithin(*child);
        }
}

} // namespace

void SyncFrameWidget(Window& w) {
    FrameWidget* frame = static_cast<FrameWidget*>(w.widget);
    if (!frame)
        return;
    // Up while this function itself changes the widget. A new way out further down has to lower it
    // again.
    frame->syncing_ = true;
    frame->setAcceptDrops(frame->AcceptsFiles());
    // Qt hides a widget when its window flags change, so setVisible has to come after this.
    frame->setWindowFlag(Qt::WindowStaysOnTopHint, (w.exStyle & WS_EX_TOPMOST) != 0);
    if (IsMinimized(w)) {
        const int cx = GetSystemMetrics(SM_CXICONSPACING), cy = GetSystemMetrics(SM_CYICONSPACING);
        const int icon = GetSystemMetrics(SM_CXICON);
        // While minimized, the rectangle's origin is where the icon picture goes, and the widget
        // is a wider cell centred on it. With a spacing of 75 and an icon of 32 the cell starts 21
        // pixels further left.
        frame->setGeometry(QRect(w.rect.x() - (cx - icon) / 2, w.rect.y() - 2, cx, cy - 2));
    } else {
        // The picture gets its new size before the widget does, so a paint caused by setGeometry
        // finds the two matching.
        frame->ResizeBacking(w.rect.size());
        if (frame->geometry() != w.rect)
            frame->setGeometry(w.rect);
    }
    frame->setVisible((w.style & WS_VISIBLE) != 0);
    ShowControlsWithin(w);
    frame->update();
    frame->syncing_ = false;
}

void RedrawNonClient(Window& w) {
    FrameWidget* frame = static_cast<FrameWidget*>(w.widget);
    if (!frame) {
        if (w.parent)
            InvalidateRect(w.handle, nullptr, FALSE);
        return;
    }
    frame->setWindowTitle(QString::fromStdString(Cp932ToUtf8(w.title)));
    frame->nonClientDue_ = !frame->painted_;
    if (frame->nonClientDue_) {
        frame->update();
        return;
    }
    QImage& image = frame->backing;
    QPainter p(&image);
    const QRect outer = image.rect();
    PaintNonClient(p, w, outer.size());
    p.end();
    // Everything outside the client area is ours; the client keeps what the program drew.
    QRegion dirty(outer);
    dirty -= ClientRectIn(w);
    frame->update(dirty);
}

void PaintNonClient(QPainter& p, const Window& w, QSize size) {
    const NonClient nc = NonClientOf(w.style, w.exStyle);
    const QRect outer(QPoint(0, 0), size);
    if (nc.left > 0) {
        if (w.style & WS_THICKFRAME) {
            p.fillRect(outer, Grey());
            p.setPen(QColor(128, 128, 128));
            p.drawRect(outer.adjusted(0, 0, -1, -1));
            p.drawRect(outer.adjusted(nc.left - 1, nc.top - 1, -nc.right, -nc.bottom));
        } else {
            p.setPen(Qt::black);
            p.fillRect(outer, Grey());
            p.drawRect(outer.adjusted(0, 0, -1, -1));
        }
    }
    const Boxes b = BoxesOf(w, outer.size());
    if (!b.caption.isEmpty()) {
        p.fillRect(b.caption, QColor(0, 0, 128));
        p.setPen(Qt::black);
        p.drawLine(b.caption.bottomLeft(), b.caption.bottomRight());
        if (!b.system.isEmpty())
            DrawBox(p, b.system, HTSYSMENU);
        if (!b.minimize.isEmpty())
            DrawBox(p, b.minimize, HTMINBUTTON);
        if (!b.maximize.isEmpty())
            DrawBox(p, b.maximize, HTMAXBUTTON);
        QRect text = b.caption.adjusted(b.system.width() + 2, 0, -2, -1);
        text.setRight(text.right() - b.minimize.width() - b.maximize.width());
        QFont font = p.font();
        font.setPixelSize(12);
        font.setBold(true);
        const QString title = QString::fromStdString(Cp932ToUtf8(w.title));
        p.setFont(win16::FontForText(font, title + QChar(0x2026))); // with the elision mark
        p.setPen(Qt::white);
        p.drawText(text, Qt::AlignCenter,
                   p.fontMetrics().elidedText(title, Qt::ElideRight, text.width()));
    }
}

QImage* BackingPicture(Window& w) {
    FrameWidget* frame = static_cast<FrameWidget*>(w.widget);
    if (!frame)
        return nullptr;
    frame->DrawDueNonClient();
    return &frame->backing;
}

namespace {
// Handles and not pointers, so a window destroyed before the next wait is simply not found.
std::vector<HWND> g_unpresented; // frames drawn into since the process last waited
} // namespace

// What a program draws reaches the screen when the process next waits for events, in one
// frame, without a posted update that would wake the event loop once more per tick.
void ScreenChanged(Window& w, const QRect& dirty) {
    auto* frame = static_cast<FrameWidget*>(w.widget);
    if (!frame || IsMinimized(w))
        return;
    // A frame with a region waiting is already in the list, so repeated drawing adds to its region
    // and not to the list.
    if (frame->unpresented.isEmpty())
        g_unpresented.push_back(w.handle);
    frame->unpresented += dirty;
}

namespace {

// Whether a picture of format from copies word for word into one of format to: the frame's
// opaque 0xffRRGGBB pixels read the same as premultiplied ones, as a painter copies them too.
bool SameWords(QImage::Format to, QImage::Format from) {
    return to == from ||
           (from == QImage::Format_RGB32 && to == QImage::Format_ARGB32_Premultiplied);
}

// A change that is the shown picture moved, as a scroll is, moves on the display's side: only
// what comes into view is sent. Returns the part of own the move has brought up to date.
QRegion ScrollWithinStore(FrameWidget& frame, QBackingStore& store, const QImage& shown,
                          const QRegion& own) {
    const QPoint hint = std::exchange(frame.lastShift, QPoint());
    if (own.rectCount() != 1)
        return {};
    const QRect rect = own.boundingRect();
    const QPoint d = FindShift(frame.backing, shown, rect, hint);
    if (d.isNull())
        return {};
    const QRect moved = rect & rect.translated(d);
    // A move that leaves most to be sent again is not worth its requests.
    if (moved.width() * moved.height() * 2 < rect.width() * rect.height())
        return {};
    if (!store.scroll(moved.translated(-d), d.x(), d.y()))
        return {};
    frame.lastShift = d;
    return moved;
}

// Copies a region of the frame's picture into the window's backing store and flushes it, as the
// frame's paint event would but without the widget's paint machinery. Only where the store is
// the window's picture pixel for pixel; its child controls paint themselves.
bool PresentThroughStore(FrameWidget& frame, const QRegion& region) {
    frame.DrawDueNonClient();
    QBackingStore* store = frame.backingStore();
    QWindow* window = frame.windowHandle();
    if (!store || !window || !window->isExposed() || store->size() != frame.size() ||
        frame.devicePixelRatio() != 1)
        return false;
    const QRegion own = region.intersected(frame.rect()) - frame.childrenRegion();
    if (own.isEmpty())
        return true;
    QPaintDevice* device = store->paintDevice();
    auto* image =
        device && device->devType() == QInternal::Image ? static_cast<QImage*>(device) : nullptr;
    const bool copies = image && SameWords(image->format(), frame.backing.format()) &&
                        image->size() == frame.size();
    QRegion paint = own;
    if (copies)
        paint -= ScrollWithinStore(frame, *store, *image, own);
    else
        frame.lastShift = QPoint();
    store->beginPaint(paint);
    if (copies) {
        // The moved part too: the store's picture stays what the screen shows.
        for (const QRect& r : own)
            for (int y = r.top(); y <= r.bottom(); ++y)
                std::memcpy(image->scanLine(y) + r.left() * 4,
                            frame.backing.constScanLine(y) + r.left() * 4, size_t(r.width()) * 4);
    } else {
        QPainter p(store->paintDevice());
        for (const QRect& r : own)
            p.drawImage(r, frame.backing, r);
    }
    store->endPaint();
    store->flush(own, window);
    return true;
}

} // namespace

void PresentChanges() {
    if (g_unpresented.empty())
        return;
    // The list is emptied before the loop, so a frame drawn into meanwhile is listed afresh for
    // the next round and does not disturb this one.
    for (HWND h : std::exchange(g_unpresented, {})) {
        Window* w = Find(h);
        auto* frame = w ? static_cast<FrameWidget*>(w->widget) : nullptr;
        if (!frame)
            continue;
        // Taken before the test for a minimized window. A region left behind would make
        // ScreenChanged believe the frame is still listed, and its later drawing would never be
        // presented.
        const QRegion region = std::exchange(frame->unpresented, QRegion());
        if (!IsMinimized(*w) && !PresentThroughStore(*frame, region))
            frame->update(region);
    }
}

// Climbs to the top-level window, whose widget serves its children too. The result is null when
// the handle or one of its ancestors no longer exists.
QWidget* WidgetOf(HWND h) {
    Window* w = Find(h);
    while (w && w->parent)
        w = Find(w->parent);
    return w ? w->widget : nullptr;
}

void StartSystemMove(HWND h) {
    if (FrameWidget* frame = FrameOf(h))
        frame->StartMove(nullptr);
}

void StartSystemSize(HWND h) {
    if (FrameWidget* frame = FrameOf(h))
        frame->StartSize(nullptr, HTNOWHERE);
}

void OpenSystemMenu(HWND h) {
    Window* w = Find(h);
    if (!w || !w->widget)
        return;
    // FALSE asks for the window's own menu; TRUE would reset it to the default one.
    const HMENU menu = GetSystemMenu(h, FALSE);
    QPoint at;
    if (IsMinimized(*w)) {
        at = w->widget->geometry().topLeft();
    } else {
        const NonClient nc = NonClientOf(w->style, w->exStyle);
        // Directly below the caption at its left end: a window at (100, 50) with borders of 4 and
        // a caption of 20 opens the menu at (104, 74).
        at = w->rect.topLeft() + QPoint(nc.left, nc.top + nc.caption);
    }
    if (menu)
        TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_LEFTBUTTON, int16_t(at.x()), int16_t(at.y()), 0, h,
                       nullptr);
}

} // namespace win16::user
