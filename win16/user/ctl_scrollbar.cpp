// SCROLLBAR: a horizontal or vertical scroll bar control. Like the original it does not move
// by itself: clicks and drags become WM_HSCROLL/WM_VSCROLL codes for the parent, which sets
// the position with SetScrollPos; only the thumb follows a drag until it is let go.
//
// Not supported yet: SBS_SIZEBOX, the scroll bars of a window's frame (SB_HORZ, SB_VERT),
// EnableScrollBar, ShowScrollBar.
#include "controls_private.h"

#include <QEvent>
#include <QKeyEvent>
#include <QScrollBar>

namespace win16::user {
namespace {

class ScrollAdaptor : public ControlAdaptor {
  public:
    ScrollAdaptor(HWND h, const CREATESTRUCT& cs)
        : ControlAdaptor(h), vertical_((cs.style & SBS_VERT) != 0) {
        bar_ = new QScrollBar(vertical_ ? Qt::Vertical : Qt::Horizontal);
        bar_->setRange(0, 0);
        bar_->setSingleStep(1);
        bar_->setPageStep(1);
        bar_->setTracking(false);
        bar_->setFocusPolicy(Qt::StrongFocus);
        bar_->installEventFilter(this);
        connect(bar_, &QAbstractSlider::actionTriggered, this,
                [this](int action) { Action(action); });
        connect(bar_, &QAbstractSlider::sliderMoved, this, [this](int position) {
            dragging_ = true;
            scrolling_ = true;
            Send(SB_THUMBTRACK, position);
        });
    }

    QWidget* Widget() const override { return bar_; }

    bool Message(UINT message, WPARAM, LPARAM, LRESULT* result) override {
        if (message == WM_GETDLGCODE) {
            *result = DLGC_WANTARROWS;
            return true;
        }
        return false;
    }

    void SetRange(int minPos, int maxPos) {
        min_ = std::min(minPos, maxPos);
        max_ = std::max(minPos, maxPos);
        pos_ = std::clamp(pos_, min_, max_);
        Show();
    }
    void Range(int* minPos, int* maxPos) const {
        *minPos = min_;
        *maxPos = max_;
    }
    int SetPos(int pos) {
        const int old = pos_;
        pos_ = std::clamp(pos, min_, max_);
        if (!dragging_)
            Show();
        return old;
    }
    int Pos() const { return pos_; }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonRelease:
            if (dragging_) {
                dragging_ = false;
                Send(SB_THUMBPOSITION, bar_->sliderPosition());
            }
            if (scrolling_)
                End();
            break;
        case QEvent::KeyPress: {
            // The keyboard's codes are the original ones, whatever Qt's own key mapping is.
            const int code = KeyCode(static_cast<QKeyEvent*>(event)->key());
            if (code < 0)
                break;
            scrolling_ = true;
            Send(code, 0);
            return true;
        }
        case QEvent::KeyRelease:
            if (scrolling_ && KeyCode(static_cast<QKeyEvent*>(event)->key()) >= 0) {
                End();
                return true;
            }
            break;
        default:
            break;
        }
        return false;
    }

  private:
    static int KeyCode(int key) {
        switch (key) {
        case Qt::Key_Left:
        case Qt::Key_Up:
            return SB_LINEUP;
        case Qt::Key_Right:
        case Qt::Key_Down:
            return SB_LINEDOWN;
        case Qt::Key_PageUp:
            return SB_PAGEUP;
        case Qt::Key_PageDown:
            return SB_PAGEDOWN;
        case Qt::Key_Home:
            return SB_TOP;
        case Qt::Key_End:
            return SB_BOTTOM;
        default:
            return -1;
        }
    }

    void Show() {
        const QSignalBlocker block(bar_);
        bar_->setRange(min_, max_);
        bar_->setPageStep(std::max(1, (max_ - min_) / 10));
        bar_->setValue(pos_);
        bar_->setSliderPosition(pos_);
    }

    void Send(int code, int thumb) {
        SendParent(vertical_ ? WM_VSCROLL : WM_HSCROLL, WPARAM(code),
                   MAKELPARAM(WORD(int16_t(thumb)), Handle()));
    }

    void End() {
        scrolling_ = false;
        Send(SB_ENDSCROLL, 0);
        // Qt's own release handling may have moved the bar; the parent's position holds.
        QMetaObject::invokeMethod(
            this, [this] { Show(); }, Qt::QueuedConnection);
    }

    // The slider has been moved by Qt already; the position stays the parent's to set.
    void Action(int action) {
        int code = -1;
        switch (action) {
        case QAbstractSlider::SliderSingleStepSub:
            code = SB_LINEUP;
            break;
        case QAbstractSlider::SliderSingleStepAdd:
            code = SB_LINEDOWN;
            break;
        case QAbstractSlider::SliderPageStepSub:
            code = SB_PAGEUP;
            break;
        case QAbstractSlider::SliderPageStepAdd:
            code = SB_PAGEDOWN;
            break;
        case QAbstractSlider::SliderToMinimum:
            code = SB_TOP;
            break;
        case QAbstractSlider::SliderToMaximum:
            code = SB_BOTTOM;
            break;
        case QAbstractSlider::SliderMove:
            // Drags reach the parent through sliderMoved; Qt's own move when the thumb is let
            // go leaves the position to the parent.
            if (!bar_->isSliderDown())
                bar_->setSliderPosition(pos_);
            return;
        default:
            return;
        }
        bar_->setSliderPosition(pos_);
        scrolling_ = true;
        // Only the thumb codes carry a position.
        Send(code, 0);
        bar_->setSliderPosition(pos_);
    }

    bool vertical_;
    QScrollBar* bar_;
    int min_ = 0, max_ = 0, pos_ = 0;
    bool dragging_ = false;
    bool scrolling_ = false;
};

LRESULT CALLBACK ScrollBarProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    return ControlWindowProc(
        h, message, wParam, lParam,
        [](HWND handle, const CREATESTRUCT& cs) -> std::unique_ptr<ControlAdaptor> {
            return std::make_unique<ScrollAdaptor>(handle, cs);
        });
}

const bool registered = [] {
    AddBuiltInClass({"SCROLLBAR", CS_DBLCLKS | CS_PARENTDC, ScrollBarProc, 0, IDC_ARROW, 0});
    return true;
}();

ScrollAdaptor* BarOf(HWND window, int16_t bar) {
    if (bar != SB_CTL) {
        qCDebug(lcControls) << "stub: scroll bars of a window's frame";
        return nullptr;
    }
    return AdaptorAs<ScrollAdaptor>(window);
}

} // namespace
} // namespace win16::user

using namespace win16::user;

// ---- SetScrollRange ----
void SetScrollRange(HWND window, int16_t bar, int16_t minPos, int16_t maxPos, BOOL) {
    if (ScrollAdaptor* s = BarOf(window, bar))
        s->SetRange(minPos, maxPos);
}

// ---- GetScrollRange ----
void GetScrollRange(HWND window, int16_t bar, int16_t* minPos, int16_t* maxPos) {
    int lo = 0, hi = 0;
    if (ScrollAdaptor* s = BarOf(window, bar))
        s->Range(&lo, &hi);
    if (minPos)
        *minPos = int16_t(lo);
    if (maxPos)
        *maxPos = int16_t(hi);
}

// ---- SetScrollPos ----
int16_t SetScrollPos(HWND window, int16_t bar, int16_t pos, BOOL) {
    ScrollAdaptor* s = BarOf(window, bar);
    return s ? int16_t(s->SetPos(pos)) : 0;
}

// ---- GetScrollPos ----
int16_t GetScrollPos(HWND window, int16_t bar) {
    ScrollAdaptor* s = BarOf(window, bar);
    return s ? int16_t(s->Pos()) : 0;
}
