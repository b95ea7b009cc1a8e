// Qt's own dialogs (file, font, help viewer) where no window manager frames them: our dialog
// frame and caption drawn around them, moved by the caption, centred over their owner.
#include "dialogs_private.h"
#include "win16/codepage.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace win16::user {
namespace {

constexpr char kFramed[] = "korvanFramed";
constexpr char kOwner[] = "korvanOwner"; // the window it comes up over

// The frame a template dialog of ours gets.
Window DialogLook(const QWidget& widget) {
    Window look;
    look.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    look.exStyle = WS_EX_DLGMODALFRAME;
    look.title = Utf8ToCp932(widget.windowTitle().toStdString());
    return look;
}

class QtDialogFrame : public QObject {
  public:
    explicit QtDialogFrame(QWidget* dialog) : QObject(dialog), dialog_(dialog) {
        const NonClient nc = NonClientOf(DialogLook(*dialog).style, DialogLook(*dialog).exStyle);
        const QMargins m = dialog->contentsMargins();
        dialog->setContentsMargins(m.left() + nc.left, m.top() + nc.top + nc.caption,
                                   m.right() + nc.right, m.bottom() + nc.bottom);
        dialog->setWindowFlag(Qt::FramelessWindowHint, true);
        dialog->installEventFilter(this);
        // Placed by us: neither Qt nor its platform window centres it on the screen first.
        dialog->move(dialog->pos());
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != dialog_)
            return false;
        switch (event->type()) {
        case QEvent::Paint: {
            // The widget's own painting leaves the margins alone.
            QPainter p(dialog_);
            PaintNonClient(p, DialogLook(*dialog_), dialog_->size());
            return false;
        }
        case QEvent::WindowTitleChange:
            dialog_->update();
            return false;
        case QEvent::Show:
            CentreOverOwner();
            return false;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
            return Mouse(event->type(), static_cast<QMouseEvent*>(event));
        default:
            return false;
        }
    }

  private:
    QRect Caption() const {
        const Window look = DialogLook(*dialog_);
        const NonClient nc = NonClientOf(look.style, look.exStyle);
        return QRect(nc.left, nc.top, dialog_->width() - nc.left - nc.right, nc.caption);
    }

    // The caption moves the dialog; a double click on the system box closes it.
    bool Mouse(QEvent::Type type, QMouseEvent* event) {
        const QPoint at = event->position().toPoint();
        if (type == QEvent::MouseMove) {
            if (!dragging_)
                return false;
            dialog_->move(event->globalPosition().toPoint() - grab_);
            return true;
        }
        if (type == QEvent::MouseButtonRelease) {
            const bool was = dragging_;
            dragging_ = false;
            return was;
        }
        const QRect caption = Caption();
        if (event->button() != Qt::LeftButton || !caption.contains(at))
            return false;
        const int box = caption.height() - 1;
        if (type == QEvent::MouseButtonDblClick && at.x() < caption.left() + box) {
            dialog_->close();
            return true;
        }
        dragging_ = true;
        grab_ = at;
        return true;
    }

    // Where no window manager places it, a new window would stand at the screen's corner,
    // over the bar.
    void CentreOverOwner() {
        const QRect area = ScreenRect();
        const HWND handle = HWND(dialog_->property(kOwner).toUInt());
        const QWidget* owner = handle ? WidgetOf(handle) : nullptr;
        if (owner == dialog_ || (owner && !owner->isVisible()))
            owner = nullptr;
        auto centred = [&](const QRect& over) {
            QRect r(QPoint(0, 0), dialog_->size());
            r.moveCenter(over.center());
            r.moveLeft(std::max(area.left(), std::min(r.left(), area.right() + 1 - r.width())));
            r.moveTop(std::max(area.top(), std::min(r.top(), area.bottom() + 1 - r.height())));
            return r;
        };
        QRect r = centred(owner ? owner->frameGeometry() : area);
        // An owner in a corner (the bar) would be covered caption and all where the screen's
        // edge holds the window back: the middle of the screen is free.
        if (owner) {
            QRect free(QPoint(0, 0), dialog_->size());
            free.moveCenter(owner->frameGeometry().center());
            QRect caption = owner->frameGeometry();
            caption.setHeight(GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME));
            if (free != r && r.intersects(caption))
                r = centred(area);
        }
        dialog_->move(r.topLeft());
    }

    QWidget* dialog_;
    bool dragging_ = false;
    QPoint grab_;
};

} // namespace

void FrameQtDialog(QWidget* dialog, HWND owner) {
    if (!dialog)
        return;
    dialog->setProperty(kOwner, uint(owner));
    if (dialog->property(kFramed).toBool() || HasWindowManager())
        return;
    dialog->setProperty(kFramed, true);
    new QtDialogFrame(dialog);
}

} // namespace win16::user
