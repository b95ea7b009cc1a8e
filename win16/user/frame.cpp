// Top-level windows on screen: frameless Qt windows with a backing picture, the non-client
// frame drawn by us, moving and sizing, input turned into messages, and the minimized icon.
#include "user_private.h"

#include "framewidget.h"

#include "win16/codepage.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMimeData>
#include <QPainter>
#include <QTimer>
#include <QUrl>
#include <QWindow>

namespace win16::user {
namespace {

QColor Grey() {
    return QColor(192, 192, 192);
}

struct Boxes {
    QRect caption, system, minimize, maximize;
};

Boxes BoxesOf(const Window& w, QSize outer) {
    Boxes b;
    const NonClient nc = NonClientOf(w.style, w.exStyle);
    if (!nc.caption)
        return b;
    b.caption = QRect(nc.left, nc.top, outer.width() - nc.left - nc.right, nc.caption);
    const int box = nc.caption - 1; // the caption's last row is its bottom line
    QRect right(b.caption.right() + 1 - box, b.caption.top(), box, box);
    if (w.style & WS_SYSMENU)
        b.system = QRect(b.caption.left(), b.caption.top(), box, box);
    if (w.style & WS_MAXIMIZEBOX) {
        b.maximize = right;
        right.translate(-box, 0);
    }
    if (w.style & WS_MINIMIZEBOX)
        b.minimize = right;
    return b;
}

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
    p.setBrush(Qt::NoBrush);
}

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

// The deepest visible child under a point of w's client area; point becomes its client point.
HWND TargetAt(HWND h, QPoint* point) {
    const Window* w = Find(h);
    for (HWND c : w->children) {
        const Window* child = Find(c);
        if (!(child->style & WS_VISIBLE) || !child->rect.contains(*point))
            continue;
        *point -= child->rect.topLeft() + ClientRectIn(*child).topLeft();
        return TargetAt(c, point);
    }
    return h;
}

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

UINT VirtualKey(int key) {
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return UINT(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return UINT(VK_F1 + key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Tab:
        return VK_TAB;
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Delete:
        return VK_DELETE;
    }
    return 0;
}

FrameWidget* FrameOf(HWND h) {
    Window* w = Find(h);
    return w ? static_cast<FrameWidget*>(w->widget) : nullptr;
}

} // namespace

// ---- FrameWidget ----
FrameWidget::FrameWidget(HWND window) : window_(window) {
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    clickTimer_.setSingleShot(true);
    clickTimer_.setInterval(QApplication::doubleClickInterval());
    setFocusPolicy(Qt::StrongFocus);
    // The menu opens through the window's own WM_SYSCOMMAND, as a program may watch for it.
    connect(&clickTimer_, &QTimer::timeout, this,
            [this] { PostMessage(window_, WM_SYSCOMMAND, SC_MOUSEMENU, 0); });
}

void FrameWidget::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    Window* w = Find(window_);
    if (w && IsMinimized(*w)) {
        PaintIcon(p, *w);
        return;
    }
    p.drawImage(event->rect(), backing, event->rect());
}

void FrameWidget::PaintIcon(QPainter& p, const Window& w) {
    p.fillRect(rect(), QColor(0, 128, 128));
    const int icon = GetSystemMetrics(SM_CXICON);
    const QRect iconRect((width() - icon) / 2, 2, icon, icon);
    QImage picture = (IconOf && w.cls->icon) ? IconOf(w.cls->icon) : QImage();
    if (!picture.isNull()) {
        p.drawImage(iconRect, picture);
    } else {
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
    if (const HWND capture = GetCapture(); capture && capture != target) {
        point = event->globalPosition().toPoint() - ClientOriginOnScreen(*Find(capture));
        target = capture;
    }
    const Window* t = Find(target);
    if (!t || (t->style & WS_DISABLED))
        return;
    if (message == WM_LBUTTONDBLCLK && !(t->cls->style & CS_DBLCLKS))
        message = WM_LBUTTONDOWN;
    if (message == WM_RBUTTONDBLCLK && !(t->cls->style & CS_DBLCLKS))
        message = WM_RBUTTONDOWN;
    PostMessage(target, message, KeyState(event->buttons(), event->modifiers()),
                MAKELPARAM(int16_t(point.x()), int16_t(point.y())));
}

void FrameWidget::mousePressEvent(QMouseEvent* event) {
    Window* w = Find(window_);
    if (!w)
        return;
    if (moving_) {
        moving_ = false;
        releaseMouse();
        return;
    }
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
    pressed_ = hit;
    if (hit == HTSYSMENU)
        PostMessage(window_, WM_SYSCOMMAND, SC_MOUSEMENU, 0);
    else if (hit == HTCAPTION)
        StartSystemMove(window_);
    else if (hit >= HTLEFT && hit <= HTBOTTOMRIGHT && windowHandle())
        windowHandle()->startSystemResize(EdgesOf(hit));
}

void FrameWidget::mouseReleaseEvent(QMouseEvent* event) {
    Window* w = Find(window_);
    if (!w || IsMinimized(*w))
        return;
    if (moving_) {
        moving_ = false;
        releaseMouse();
        return;
    }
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
    if (moving_) {
        move(event->globalPosition().toPoint() - moveOffset_);
        return;
    }
    Window* w = Find(window_);
    if (w && !IsMinimized(*w) && HitTest(*w, size(), event->position().toPoint()) == HTCLIENT)
        PostMouse(WM_MOUSEMOVE, event);
}

void FrameWidget::keyPressEvent(QKeyEvent* event) {
    const bool alt = event->modifiers() & Qt::AltModifier;
    const HWND focus = GetFocus();
    const HWND target = focus && (focus == window_ || IsChild(window_, focus)) ? focus : window_;
    if (const UINT vk = VirtualKey(event->key()))
        PostMessage(target, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, WPARAM(vk), 1);
    const std::string text = Utf8ToCp932(event->text().toStdString());
    for (unsigned char c : text)
        if (c >= 0x20 || c == '\r' || c == '\b' || c == '\t' || c == 0x1B)
            PostMessage(target, alt ? WM_SYSCHAR : WM_CHAR, WPARAM(c), 1);
}

void FrameWidget::keyReleaseEvent(QKeyEvent* event) {
    const HWND focus = GetFocus();
    const HWND target = focus && (focus == window_ || IsChild(window_, focus)) ? focus : window_;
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
    Window* w = Find(window_);
    if (!syncing_ && w && !IsMinimized(*w) && geometry() != w->rect)
        ApplyRect(window_, geometry(), true);
}

void FrameWidget::resizeEvent(QResizeEvent*) {
    Window* w = Find(window_);
    if (!w || IsMinimized(*w))
        return;
    ResizeBacking(size());
    if (!syncing_ && geometry() != w->rect)
        ApplyRect(window_, geometry(), true);
}

void FrameWidget::ResizeBacking(QSize size) {
    if (backing.size() == size)
        return;
    QImage bigger(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    bigger.fill(Grey());
    QPainter p(&bigger);
    p.drawImage(0, 0, backing);
    p.end();
    backing = bigger;
    if (Window* w = Find(window_))
        RedrawNonClient(*w);
}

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
            files.push_back(Utf8ToCp932(url.toLocalFile().toStdString()));
    Window* w = Find(window_);
    if (files.empty() || !w)
        return;
    QPoint point = event->position().toPoint() - ClientRectIn(*w).topLeft();
    HWND target = TargetAt(window_, &point);
    while (target && !Find(target)->acceptFiles) {
        const Window* t = Find(target);
        point += t->rect.topLeft() + ClientRectIn(*t).topLeft();
        target = t->parent;
    }
    if (!target)
        return;
    event->acceptProposedAction();
    PostMessage(target, WM_DROPFILES, MakeDrop(files, point), 0);
}

// ---- what the rest of USER asks of the frame ----

QWidget* CreateFrameWidget(Window& w) {
    auto* frame = new FrameWidget(w.handle);
    w.widget = frame;
    if (w.exStyle & WS_EX_TOPMOST)
        frame->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    frame->setWindowTitle(QString::fromStdString(Cp932ToUtf8(w.title)));
    SyncFrameWidget(w);
    frame->ResizeBacking(w.rect.size());
    RedrawNonClient(w);
    return frame;
}

void DestroyFrameWidget(Window& w) {
    FrameWidget* frame = static_cast<FrameWidget*>(w.widget);
    w.widget = nullptr;
    frame->hide();
    frame->deleteLater();
}

void SyncFrameWidget(Window& w) {
    FrameWidget* frame = static_cast<FrameWidget*>(w.widget);
    if (!frame)
        return;
    frame->syncing_ = true;
    frame->setAcceptDrops(frame->AcceptsFiles());
    frame->setWindowFlag(Qt::WindowStaysOnTopHint, (w.exStyle & WS_EX_TOPMOST) != 0);
    if (IsMinimized(w)) {
        const int cx = GetSystemMetrics(SM_CXICONSPACING), cy = GetSystemMetrics(SM_CYICONSPACING);
        const int icon = GetSystemMetrics(SM_CXICON);
        frame->setGeometry(QRect(w.rect.x() - (cx - icon) / 2, w.rect.y() - 2, cx, cy - 2));
    } else {
        frame->ResizeBacking(w.rect.size());
        if (frame->geometry() != w.rect)
            frame->setGeometry(w.rect);
    }
    frame->setVisible((w.style & WS_VISIBLE) != 0);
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
    QImage& image = frame->backing;
    const NonClient nc = NonClientOf(w.style, w.exStyle);
    QPainter p(&image);
    const QRect outer = image.rect();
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
        p.setFont(font);
        p.setPen(Qt::white);
        const QString title = QString::fromStdString(Cp932ToUtf8(w.title));
        p.drawText(text, Qt::AlignCenter,
                   p.fontMetrics().elidedText(title, Qt::ElideRight, text.width()));
    }
    p.end();
    // Everything outside the client area is ours; the client keeps what the program drew.
    QRegion dirty(outer);
    dirty -= ClientRectIn(w);
    frame->update(dirty);
}

QImage* BackingPicture(Window& w) {
    FrameWidget* frame = static_cast<FrameWidget*>(w.widget);
    return frame ? &frame->backing : nullptr;
}

void ScreenChanged(Window& w, const QRect& dirty) {
    if (QWidget* frame = w.widget; frame && !IsMinimized(w))
        frame->update(dirty);
}

QWidget* WidgetOf(HWND h) {
    Window* w = Find(h);
    while (w && w->parent)
        w = Find(w->parent);
    return w ? w->widget : nullptr;
}

void StartSystemMove(HWND h) {
    FrameWidget* frame = FrameOf(h);
    if (!frame || !frame->isVisible())
        return;
    if (frame->windowHandle() && frame->windowHandle()->startSystemMove())
        return;
    // No window manager to ask: follow the mouse until the next click.
    frame->moving_ = true;
    frame->moveOffset_ = QCursor::pos() - frame->pos();
    frame->grabMouse();
}

void StartSystemSize(HWND h) {
    FrameWidget* frame = FrameOf(h);
    if (!frame || !frame->windowHandle() ||
        !frame->windowHandle()->startSystemResize(Qt::BottomEdge | Qt::RightEdge))
        qCDebug(lcUser) << "stub: sizing without a window manager";
}

void OpenSystemMenu(HWND h) {
    Window* w = Find(h);
    if (!w || !w->widget)
        return;
    if (!GetSystemMenu || !TrackPopupMenu) {
        qCDebug(lcUser) << "stub: no system menu yet";
        return;
    }
    const HMENU menu = GetSystemMenu(h, FALSE);
    QPoint at;
    if (IsMinimized(*w)) {
        at = w->widget->geometry().topLeft();
    } else {
        const NonClient nc = NonClientOf(w->style, w->exStyle);
        at = w->rect.topLeft() + QPoint(nc.left, nc.top + nc.caption);
    }
    if (menu)
        TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_LEFTBUTTON, int16_t(at.x()), int16_t(at.y()), 0, h,
                       nullptr);
}

} // namespace win16::user
