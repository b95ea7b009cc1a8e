// The frame widget's events: painting the backing picture or the icon, mouse and keys turned
// into posted messages, moving and sizing by the frame, files dropped from a file manager.
#include "user_private.h"

#include "framewidget.h"

#include "win16/codepage.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QMimeData>
#include <QPainter>
#include <QUrl>
#include <QWindow>

#include <algorithm>

namespace win16::user {
namespace {

// SizeByKey steps a held edge by the same amount.
constexpr int kKeyStep = 8; // pixels an arrow key moves a window by

// Where a window moved to top-left may lie: the part held (its caption) keeps its whole height
// and a grip of its width on the screen, so that the pointer can always take it again.
QPoint KeptOnScreen(QPoint topLeft, const QRect& held, const QRect& screen) {
    // The held rectangle is in window coordinates, so each bound is the window position that puts
    // its edge in place. With a screen of x 0 to 639, a caption of x 0 to 199 and a grip of 80,
    // left is -120 (the caption then shows at 0 to 79) and right is 560 (it shows at 560 to 639).
    const int grip = std::min(held.width(), 4 * GetSystemMetrics(SM_CYCAPTION));
    const int left = screen.left() - held.right() - 1 + grip;
    const int right = screen.right() + 1 - held.left() - grip;
    const int top = screen.top() - held.top();
    const int bottom = screen.bottom() - held.bottom();
    // Left and top are applied last, so they win when the bounds cross: a held part taller than
    // the screen keeps its top in view.
    return QPoint(std::max(left, std::min(right, topLeft.x())),
                  std::max(top, std::min(bottom, topLeft.y())));
}

// HTBOTTOMRIGHT has no case of its own and relies on the default. StartSize calls this only for a
// drag, so the HTNOWHERE of a menu sizing does not get here.
Qt::Edges EdgesOf(int hit) {
    switch (hit) {
    case HTLEFT:
        return Qt::LeftEdge;
    case HTRIGHT:
        return Qt::RightEdge;
    case HTTOP:
        return Qt::TopEdge;
    case HTBOTTOM:
        return Qt::BottomEdge;
    case HTTOPLEFT:
        return Qt::TopEdge | Qt::LeftEdge;
    case HTTOPRIGHT:
        return Qt::TopEdge | Qt::RightEdge;
    case HTBOTTOMLEFT:
        return Qt::BottomEdge | Qt::LeftEdge;
    default:
        return Qt::BottomEdge | Qt::RightEdge;
    }
}

// The point of r on the edges held, the middle of r along a direction none is held in.
QPoint EdgePoint(const QRect& r, Qt::Edges edges) {
    // QRect's right and bottom are the last pixels inside, so the point lies on the window and
    // SizeTo does not take it for a pointer that has left.
    const int x = (edges & Qt::LeftEdge)    ? r.left()
                  : (edges & Qt::RightEdge) ? r.right()
                                            : r.center().x();
    const int y = (edges & Qt::TopEdge)      ? r.top()
                  : (edges & Qt::BottomEdge) ? r.bottom()
                                             : r.center().y();
    return QPoint(x, y);
}

// With no edge held yet, as when sizing starts from the menu, the result is the four-way cursor.
Qt::CursorShape SizeCursor(Qt::Edges edges) {
    const bool across = edges & (Qt::LeftEdge | Qt::RightEdge);
    const bool along = edges & (Qt::TopEdge | Qt::BottomEdge);
    if (across && along)
        return (edges == (Qt::TopEdge | Qt::LeftEdge) || edges == (Qt::BottomEdge | Qt::RightEdge))
                   ? Qt::SizeFDiagCursor
                   : Qt::SizeBDiagCursor;
    return across ? Qt::SizeHorCursor : along ? Qt::SizeVerCursor : Qt::SizeAllCursor;
}

// The deepest visible child under a point of w's client area; point becomes its client point.
HWND TargetAt(HWND h, QPoint* point) {
    // The handle must name a live window, as must its children: the results of Find are used
    // unchecked. The first visible child in list order that contains the point wins, so that order
    // decides between overlapping siblings. Disabled children are found too, and PostMouse then
    // drops the message.
    const Window* w = Find(h);
    for (HWND c : w->children) {
        const Window* child = Find(c);
        if (!(child->style & WS_VISIBLE) || !child->rect.contains(*point))
            continue;
        *point -= child->rect.topLeft() + ClientRectIn(*child).topLeft();
        // A child's rectangle is relative to its parent's client area. Point (50, 40) over a child
        // at (10, 10) whose client area starts at (1, 1) becomes (39, 29) before the descent.
        return TargetAt(c, point);
    }
    return h;
}

// Qt leaves the released button out of buttons(), so a button-up message carries only what is
// still held. A left drag with Shift gives MK_LBUTTON | MK_SHIFT, which is 5.
WPARAM KeyState(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
    WPARAM k = 0;
    if (buttons & Qt::LeftButton)
        k |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        k |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        k |= MK_MBUTTON;
    if (mods & Qt::ShiftModifier)
        k |= MK_SHIFT;
    if (mods & Qt::ControlModifier)
        k |= MK_CONTROL;
    return k;
}

} // namespace

// ---- FrameWidget ----
FrameWidget::FrameWidget(HWND window) : window_(window) {
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    // Qt does not clear the background for this widget, so paintEvent has to fill all of the
    // exposed area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking Qt reports moves only while a button is down; WM_MOUSEMOVE and a move begun
    // from the menu need them without one.
    setMouseTracking(true);
    // A click on an icon waits out the double-click interval before its menu opens, so that
    // mouseDoubleClickEvent can stop the timer and restore the window instead.
    clickTimer_.setSingleShot(true);
    clickTimer_.setInterval(QApplication::doubleClickInterval());
    setFocusPolicy(Qt::StrongFocus);
    // The menu opens through the window's own WM_SYSCOMMAND, as a program may watch for it.
    connect(&clickTimer_, &QTimer::timeout, this,
            [this] { PostMessage(window_, WM_SYSCOMMAND, SC_MOUSEMENU, 0); });
}

void FrameWidget::DrawDueNonClient() {
    if (!nonClientDue_)
        return;
    // RedrawNonClient puts the work off again while painted_ is false, so the flag has to be set
    // before the call. BackingPicture and PresentThroughStore come through here as well, which
    // gets the frame drawn before the picture is used even if no paint event has come.
    painted_ = true;
    nonClientDue_ = false;
    if (Window* w = Find(window_))
        RedrawNonClient(*w);
}

void FrameWidget::paintEvent(QPaintEvent* event) {
    Window* w = Find(window_);
    if (w && !IsMinimized(*w)) {
        // From the first paint of the open window on, RedrawNonClient draws into the picture at
        // once instead of marking it due.
        painted_ = true;
        DrawDueNonClient();
    }
    QPainter p(this);
    if (w && IsMinimized(*w)) {
        PaintIcon(p, *w);
        return;
    }
    // The backing picture has the widget's size, so the same rectangle serves as target and
    // source.
    p.drawImage(event->rect(), backing, event->rect());
}

void FrameWidget::PaintIcon(QPainter& p, const Window& w) {
    p.fillRect(rect(), QColor(0, 128, 128));
    const int icon = GetSystemMetrics(SM_CXICON);
    // SyncFrameWidget places the widget half the spare width to the left of the window's rectangle
    // and 2 above it, so the icon drawn here lands on that rectangle's top-left. EndMove undoes
    // the same offset, so the three must change together.
    const QRect iconRect((width() - icon) / 2, 2, icon, icon);
    QImage picture = w.cls->icon ? IconOf(w.cls->icon) : QImage();
    if (!picture.isNull()) {
        p.drawImage(iconRect, picture);
    } else {
        // Without a class icon a small window is drawn. The outline's rectangle is one pixel
        // smaller because drawRect covers one more than its width and height: for a 32-pixel icon
        // both fill and outline span pixels 2 to 29.
        p.fillRect(iconRect.adjusted(2, 2, -2, -2), Qt::white);
        p.setPen(Qt::black);
        p.drawRect(iconRect.adjusted(2, 2, -3, -3));
        p.fillRect(QRect(iconRect.left() + 3, iconRect.top() + 3, icon - 7, 6), QColor(0, 0, 128));
    }
    QFont font = p.font();
    font.setPixelSize(12);
    p.setFont(font);
    const QString title = QString::fromStdString(Cp932ToUtf8(w.title));
    const QRect textRect(0, iconRect.bottom() + 3, width(), height() - iconRect.bottom() - 3);
    const QString shown = p.fontMetrics().elidedText(title, Qt::ElideRight, width() - 2);
    // Measured with the same rectangle and flags as the drawing below, so the blue box fits the
    // shortened title. The box grows by one pixel on each side, which is why the title was cut to
    // width() - 2.
    const QRect box =
        p.fontMetrics().boundingRect(textRect, Qt::AlignHCenter | Qt::AlignTop, shown);
    p.fillRect(box.adjusted(-1, 0, 1, 0), QColor(0, 0, 128));
    p.setPen(Qt::white);
    p.drawText(textRect, Qt::AlignHCenter | Qt::AlignTop, shown);
}

void FrameWidget::PostMouse(UINT message, QMouseEvent* event) {
    Window* w = Find(window_);
    if (!w || (w->style & WS_DISABLED))
        return;
    QPoint point = event->position().toPoint() - ClientRectIn(*w).topLeft();
    HWND target = TargetAt(window_, &point);
    // A window with the capture gets the message wherever the pointer is. Its point is worked out
    // anew from the screen position, since the point from TargetAt is relative to another window.
    if (const HWND capture = GetCapture(); capture && capture != target) {
        point = event->globalPosition().toPoint() - ClientOriginOnScreen(*Find(capture));
        target = capture;
    }
    // A disabled target swallows the message; it is not passed on to the parent.
    const Window* t = Find(target);
    if (!t || (t->style & WS_DISABLED))
        return;
    // Qt sends a double click in place of the second press. A class without CS_DBLCLKS has to see
    // that as an ordinary button-down, or it would miss the press altogether.
    if (message == WM_LBUTTONDBLCLK && !(t->cls->style & CS_DBLCLKS))
        message = WM_LBUTTONDOWN;
    if (message == WM_RBUTTONDBLCLK && !(t->cls->style & CS_DBLCLKS))
        message = WM_RBUTTONDOWN;
    // With the capture a point may be negative, and the 16-bit casts keep its sign within the
    // word: x = -5 travels as 0xFFFB.
    PostMessage(target, message, KeyState(event->buttons(), event->modifiers()),
                MAKELPARAM(int16_t(point.x()), int16_t(point.y())));
}

void FrameWidget::mousePressEvent(QMouseEvent* event) {
    Window* w = Find(window_);
    if (!w)
        return;
    // A move or sizing begun from the menu has no button down, so the next press ends it and keeps
    // the result. Its release is swallowed, or the window would get a button-up without a
    // button-down.
    if (moving_ == Move::Click) {
        EndMove(true);
        swallowRelease_ = true;
        return;
    }
    if (moving_ != Move::None)
        return;
    if (IsMinimized(*w)) {
        if (event->button() == Qt::LeftButton)
            clickTimer_.start();
        return;
    }
    const int hit = HitTest(*w, size(), event->position().toPoint());
    if (hit == HTCLIENT) {
        PostMouse(event->button() == Qt::RightButton ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, event);
        return;
    }
    if (event->button() != Qt::LeftButton || (w->style & WS_DISABLED))
        return;
    // Remembered for the release: the minimize and maximize boxes act only if the button comes up
    // over the box it went down on. The system menu, caption and sizing border act on the press.
    pressed_ = hit;
    if (hit == HTSYSMENU)
        PostMessage(window_, WM_SYSCOMMAND, SC_MOUSEMENU, 0);
    else if (hit == HTCAPTION) {
        // The move keeps its grab point in widget coordinates, as MoveTo wants the window's new
        // top-left. Sizing keeps its own in screen coordinates, because the widget's origin shifts
        // when the left or top edge moves.
        const QPoint grab = event->position().toPoint();
        StartMove(&grab);
    } else if (hit >= HTLEFT && hit <= HTBOTTOMRIGHT) {
        const QPoint grab = event->globalPosition().toPoint();
        StartSize(&grab, hit);
    }
}

void FrameWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (swallowRelease_) {
        swallowRelease_ = false;
        return;
    }
    if (moving_ == Move::Drag && event->button() == Qt::LeftButton)
        EndMove(true);
    // The pressed_ test also covers a drag that ended just above and one the window system took
    // over, where moving_ stayed None. pressed_ must be cleared here too, or the next release in
    // the client area would be dropped.
    if (moving_ != Move::None || pressed_ == HTCAPTION ||
        (pressed_ >= HTLEFT && pressed_ <= HTBOTTOMRIGHT)) {
        pressed_ = HTNOWHERE;
        return;
    }
    Window* w = Find(window_);
    if (!w || IsMinimized(*w))
        return;
    const int hit = HitTest(*w, size(), event->position().toPoint());
    const int pressed = pressed_;
    pressed_ = HTNOWHERE;
    if (hit == HTCLIENT) {
        PostMouse(event->button() == Qt::RightButton ? WM_RBUTTONUP : WM_LBUTTONUP, event);
    } else if (hit == pressed && hit == HTMINBUTTON) {
        PostMessage(window_, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    } else if (hit == pressed && hit == HTMAXBUTTON) {
        PostMessage(window_, WM_SYSCOMMAND, (w->style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE, 0);
    }
}

void FrameWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    Window* w = Find(window_);
    if (!w)
        return;
    if (IsMinimized(*w)) {
        // The first click started the timer; left running, it would open the menu as well as
        // restore the window.
        clickTimer_.stop();
        PostMessage(window_, WM_SYSCOMMAND, SC_RESTORE, 0);
        return;
    }
    const int hit = HitTest(*w, size(), event->position().toPoint());
    if (hit == HTCLIENT)
        PostMouse(event->button() == Qt::RightButton ? WM_RBUTTONDBLCLK : WM_LBUTTONDBLCLK, event);
    else if (hit == HTSYSMENU)
        PostMessage(window_, WM_SYSCOMMAND, SC_CLOSE, 0);
    else if (hit == HTCAPTION && (w->style & WS_MAXIMIZEBOX))
        PostMessage(window_, WM_SYSCOMMAND, (w->style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE, 0);
}

void FrameWidget::mouseMoveEvent(QMouseEvent* event) {
    // While the frame itself is being moved or sized, no mouse message goes to the program.
    if (moving_ != Move::None) {
        if (sizing_)
            SizeTo(event->globalPosition().toPoint());
        else
            MoveTo(event->globalPosition().toPoint() - moveGrab_);
        return;
    }
    Window* w = Find(window_);
    if (w && !IsMinimized(*w) && HitTest(*w, size(), event->position().toPoint()) == HTCLIENT)
        PostMouse(WM_MOUSEMOVE, event);
}

void FrameWidget::keyPressEvent(QKeyEvent* event) {
    if (moving_ != Move::None) {
        const int key = event->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            EndMove(key != Qt::Key_Escape);
            // The key's release comes after moving_ is back to None, so it is remembered here for
            // keyReleaseEvent to drop; otherwise the program would see a key-up without its
            // key-down.
            swallowKey_ = key;
            return;
        }
        if (sizing_) {
            SizeByKey(key);
            return;
        }
        const QPoint step = key == Qt::Key_Left    ? QPoint(-kKeyStep, 0)
                            : key == Qt::Key_Right ? QPoint(kKeyStep, 0)
                            : key == Qt::Key_Up    ? QPoint(0, -kKeyStep)
                            : key == Qt::Key_Down  ? QPoint(0, kKeyStep)
                                                   : QPoint();
        if (!step.isNull()) {
            // MoveTo may stop short at the screen's edge. Putting the pointer back on the grab
            // point of the window's actual position means that the mouse move this causes asks for
            // the position it already has.
            MoveTo(pos() + step);
            QCursor::setPos(mapToGlobal(moveGrab_)); // the pointer keeps holding the window
        }
        return;
    }
    const bool alt = event->modifiers() & Qt::AltModifier;
    const HWND focus = GetFocus();
    // Keys go to the focus window if it is this window or lies within it, and otherwise to the
    // top-level window.
    const HWND target = focus && (focus == window_ || IsChild(window_, focus)) ? focus : window_;
    if (const UINT vk = VirtualKey(event->key()))
        PostMessage(target, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, WPARAM(vk), 1);
    // One message goes out for each CP932 byte, so a double-byte character such as U+3042 arrives
    // as two, 0x82 and 0xA0. Control codes other than return, backspace, tab and escape are left
    // out.
    const std::string text = Utf8ToCp932(event->text().toStdString());
    for (unsigned char c : text)
        if (c >= 0x20 || c == '\r' || c == '\b' || c == '\t' || c == 0x1B)
            PostMessage(target, alt ? WM_SYSCHAR : WM_CHAR, WPARAM(c), 1);
}

void FrameWidget::keyReleaseEvent(QKeyEvent* event) {
    if (moving_ != Move::None || (swallowKey_ && event->key() == swallowKey_)) {
        swallowKey_ = 0;
        return;
    }
    const HWND focus = GetFocus();
    const HWND target = focus && (focus == window_ || IsChild(window_, focus)) ? focus : window_;
    // The top two bits of the long parameter say that the key was down before and is now being
    // released; the low word is a repeat count of 1.
    if (const UINT vk = VirtualKey(event->key()))
        PostMessage(target, (event->modifiers() & Qt::AltModifier) ? WM_SYSKEYUP : WM_KEYUP,
                    WPARAM(vk), LPARAM(0xC0000001u));
}

void FrameWidget::closeEvent(QCloseEvent* event) {
    // The window manager's close is the system menu's close: the program decides.
    event->ignore();
    PostMessage(window_, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void FrameWidget::moveEvent(QMoveEvent*) {
    // SyncFrameWidget sets syncing_ while it applies the window's rectangle to the widget; without
    // that test its own change would come back through ApplyRect. An icon's geometry is its icon
    // cell, not the window's rectangle, so EndMove deals with that.
    Window* w = Find(window_);
    if (!syncing_ && w && !IsMinimized(*w) && geometry() != w->rect)
        ApplyRect(window_, geometry(), true);
}

void FrameWidget::resizeEvent(QResizeEvent*) {
    Window* w = Find(window_);
    if (!w || IsMinimized(*w))
        return;
    // The picture must match the widget even during a sync, so this comes before the syncing_
    // test. An icon returns earlier and leaves the open window's picture as it was.
    ResizeBacking(size());
    if (!syncing_ && geometry() != w->rect)
        ApplyRect(window_, geometry(), true);
}

void FrameWidget::StartMove(const QPoint* grab) {
    Window* w = Find(window_);
    if (!w || !isVisible() || moving_ != Move::None)
        return;
    // From the menu the keyboard moves it; a drag holds it with the button.
    if (grab ? windowHandle() && windowHandle()->startSystemMove()
             : HandKeyboardMoveToManager(this, false))
        return;
    // Reached only when the window system did not take the move. In the other case moving_ stays
    // None and the new positions come in through moveEvent.
    if (grab) {
        moveGrab_ = *grab;
    } else {
        const QRect caption = IsMinimized(*w) ? QRect() : BoxesOf(*w, size()).caption;
        const int icon = GetSystemMetrics(SM_CYICON);
        // An icon or a window without a caption is held at the point where PaintIcon centres the
        // icon. The pointer is then put there, so the first mouse move does not make the window
        // jump.
        moveGrab_ = caption.isEmpty() ? QPoint(width() / 2, 2 + icon / 2) : caption.center();
        QCursor::setPos(mapToGlobal(moveGrab_));
    }
    moving_ = grab ? Move::Drag : Move::Click;
    moveStart_ = pos();
    grabMouse(Qt::SizeAllCursor);
    grabKeyboard();
}

void FrameWidget::StartSize(const QPoint* grab, int hit) {
    Window* w = Find(window_);
    if (!w || !isVisible() || moving_ != Move::None || IsMinimized(*w) ||
        !(w->style & WS_THICKFRAME))
        return;
    if (grab ? windowHandle() && windowHandle()->startSystemResize(EdgesOf(hit))
             : HandKeyboardMoveToManager(this, true))
        return;
    sizing_ = true;
    // sizeStart_ stays as it is for Escape, while HoldEdges resets sizeFrom_ each time the held
    // edges change.
    sizeStart_ = geometry();
    moving_ = grab ? Move::Drag : Move::Click;
    if (grab) {
        HoldEdges(EdgesOf(hit), *grab);
    } else {
        // From the menu no edge is held at first. SizeTo takes one when the pointer crosses it,
        // SizeByKey when an arrow names it.
        HoldEdges({}, geometry().center());
        QCursor::setPos(sizeGrab_);
    }
    grabMouse(SizeCursor(edges_));
    grabKeyboard();
}

void FrameWidget::HoldEdges(Qt::Edges edges, QPoint grab) {
    edges_ = edges;
    // SizeTo adds the pointer's distance from sizeGrab_ to sizeFrom_, so the two must be reset
    // together; changing only one would make the window jump.
    sizeFrom_ = geometry();
    sizeGrab_ = grab;
    if (moving_ != Move::None)
        grabMouse(SizeCursor(edges_));
}

void FrameWidget::SizeTo(QPoint pointer) {
    const QPoint d = pointer - sizeGrab_;
    const int minWidth = GetSystemMetrics(SM_CXMINTRACK);
    const int minHeight = GetSystemMetrics(SM_CYMINTRACK);
    QRect r = sizeFrom_;
    // Each call starts from sizeFrom_, so nothing adds up between moves, and the minimum size
    // holds against the opposite edge. With x 0 to 299 and a minimum width of 100, dragging the
    // left edge by 250 stops at 200, which leaves 200 to 299.
    if (edges_ & Qt::LeftEdge)
        r.setLeft(std::min(sizeFrom_.left() + d.x(), sizeFrom_.right() + 1 - minWidth));
    if (edges_ & Qt::RightEdge)
        r.setRight(std::max(sizeFrom_.right() + d.x(), sizeFrom_.left() + minWidth - 1));
    if (edges_ & Qt::TopEdge)
        r.setTop(std::min(sizeFrom_.top() + d.y(), sizeFrom_.bottom() + 1 - minHeight));
    if (edges_ & Qt::BottomEdge)
        r.setBottom(std::max(sizeFrom_.bottom() + d.y(), sizeFrom_.top() + minHeight - 1));
    if (r != geometry())
        setGeometry(r);
    if (moving_ != Move::Click)
        return;
    // Sizing from the menu: the pointer leaving the window takes the edges it crossed.
    Qt::Edges crossed;
    QPoint grab = pointer;
    // An edge is taken only in a direction where none is held, so the left and right edges are
    // never held together, nor top and bottom.
    if (!(edges_ & (Qt::LeftEdge | Qt::RightEdge)) &&
        (pointer.x() < r.left() || pointer.x() > r.right())) {
        crossed |= pointer.x() < r.left() ? Qt::LeftEdge : Qt::RightEdge;
        grab.setX(pointer.x() < r.left() ? r.left() : r.right());
    }
    if (!(edges_ & (Qt::TopEdge | Qt::BottomEdge)) &&
        (pointer.y() < r.top() || pointer.y() > r.bottom())) {
        crossed |= pointer.y() < r.top() ? Qt::TopEdge : Qt::BottomEdge;
        grab.setY(pointer.y() < r.top() ? r.top() : r.bottom());
    }
    if (crossed) {
        // The grab point lies on the crossed edge, so the second pass brings that edge out to the
        // pointer: with a right edge at 299 and the pointer at 310, it moves by 11. The calls come
        // to an end because each adds an edge in a direction that had none.
        HoldEdges(edges_ | crossed, grab);
        SizeTo(pointer);
    }
}

void FrameWidget::SizeByKey(int key) {
    const Qt::Edges edge = key == Qt::Key_Left    ? Qt::LeftEdge
                           : key == Qt::Key_Right ? Qt::RightEdge
                           : key == Qt::Key_Up    ? Qt::TopEdge
                           : key == Qt::Key_Down  ? Qt::BottomEdge
                                                  : Qt::Edges();
    if (!edge)
        return;
    const bool across = edge & (Qt::LeftEdge | Qt::RightEdge);
    // Once an edge is held, both arrows of its direction move that same edge: with the right edge
    // held at 299, the right arrow takes it to 307 and the left arrow to 291.
    const Qt::Edges axis = across ? Qt::LeftEdge | Qt::RightEdge : Qt::TopEdge | Qt::BottomEdge;
    // The first arrow of a direction picks its edge; the next ones move it.
    const bool picking = !(edges_ & axis);
    HoldEdges(picking ? edges_ | edge : edges_,
              EdgePoint(geometry(), picking ? edges_ | edge : edges_));
    if (!picking) {
        const int step = (edge & (Qt::LeftEdge | Qt::TopEdge)) ? -kKeyStep : kKeyStep;
        SizeTo(sizeGrab_ + (across ? QPoint(step, 0) : QPoint(0, step)));
        // The minimum size may have stopped the edge early, so the grab point is taken again from
        // where the edge really is. The mouse move caused by setPos below then has distance zero
        // and changes nothing.
        HoldEdges(edges_, EdgePoint(geometry(), edges_));
    }
    QCursor::setPos(sizeGrab_); // the pointer holds the edges it moves
}

void FrameWidget::MoveTo(QPoint topLeft) {
    Window* w = Find(window_);
    if (!w)
        return;
    QRect held = rect(); // an icon: all of it
    if (!IsMinimized(*w)) {
        const QRect caption = BoxesOf(*w, size()).caption;
        // The strip from the window's top down to the caption's last row, border included. A
        // window without a caption uses a strip of caption height, or its whole height if that is
        // less.
        held = QRect(0, 0, width(),
                     caption.isEmpty() ? std::min<int>(height(), GetSystemMetrics(SM_CYCAPTION))
                                       : caption.bottom() + 1);
    }
    const QPoint at = KeptOnScreen(topLeft, held, ScreenRect());
    if (at != pos())
        move(at);
}

void FrameWidget::EndMove(bool keep) {
    moving_ = Move::None;
    releaseMouse();
    releaseKeyboard();
    if (sizing_) {
        sizing_ = false;
        edges_ = {};
        // Going back through setGeometry raises the usual move and resize events, which carry the
        // old rectangle to ApplyRect. Icons need no care here, as StartSize turns them away.
        if (!keep && geometry() != sizeStart_)
            setGeometry(sizeStart_);
        return;
    }
    if (!keep && pos() != moveStart_)
        move(moveStart_);
    // An icon lies where it was put; a window's rectangle followed every step.
    if (Window* w = Find(window_); w && IsMinimized(*w)) {
        // moveEvent skips icons, so the window's rectangle is brought up to date here, after a
        // cancelled move has been put back. With a spacing of 75 and an icon of 32 the offset is
        // (21, 2), so a widget at (79, 98) gives (100, 100).
        const int cx = GetSystemMetrics(SM_CXICONSPACING), icon = GetSystemMetrics(SM_CXICON);
        w->rect.moveTopLeft(pos() + QPoint((cx - icon) / 2, 2));
        Publish(*w);
    }
}

void FrameWidget::ResizeBacking(QSize size) {
    if (backing.size() == size)
        return;
    // An empty size still gets one pixel, since a painter cannot work on a null image.
    // PresentThroughStore depends on the format: it copies four bytes a pixel and compares formats
    // first.
    QImage bigger(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    bigger.fill(QColor(192, 192, 192));
    QPainter p(&bigger);
    // The old picture stays at the top left, cropped when the window shrinks, with grey in the new
    // part.
    p.drawImage(0, 0, backing);
    p.end();
    // The new picture has to be in place before RedrawNonClient, which paints into the member.
    backing = bigger;
    if (Window* w = Find(window_))
        RedrawNonClient(*w);
}

// Qt accepts drops for the whole widget, so one accepting window anywhere in the tree is enough.
// dropEvent finds out later which one gets the files.
bool FrameWidget::AcceptsFiles() const {
    std::vector<HWND> stack{window_};
    while (!stack.empty()) {
        const Window* w = Find(stack.back());
        stack.pop_back();
        if (!w)
            continue;
        if (w->acceptFiles)
            return true;
        stack.insert(stack.end(), w->children.begin(), w->children.end());
    }
    return false;
}

void FrameWidget::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls() && AcceptsFiles())
        event->acceptProposedAction();
}

void FrameWidget::dragMoveEvent(QDragMoveEvent* event) {
    if (AcceptsFiles())
        event->acceptProposedAction();
}

void FrameWidget::dropEvent(QDropEvent* event) {
    std::vector<std::string> files;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            files.push_back(url.toLocalFile().toStdString());
    Window* w = Find(window_);
    if (files.empty() || !w)
        return;
    QPoint point = event->position().toPoint() - ClientRectIn(*w).topLeft();
    HWND target = TargetAt(window_, &point);
    // The search climbs from the deepest window under the pointer to the nearest one that accepts
    // files. Each step adds back the offsets TargetAt took off, so the point stays in the client
    // coordinates of the current target. Past the top-level window the parent is null and the drop
    // is left unaccepted.
    while (target && !Find(target)->acceptFiles) {
        const Window* t = Find(target);
        point += t->rect.topLeft() + ClientRectIn(*t).topLeft();
        target = t->parent;
    }
    if (!target)
        return;
    event->acceptProposedAction();
    // The handle travels in the message's word parameter, and its list of names stays in the drop
    // table until DragFinish erases it.
    PostMessage(target, WM_DROPFILES, MakeDrop(files, point), 0);
}

} // namespace win16::user
