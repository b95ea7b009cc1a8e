// Scroll bars: the codes that clicks, drags and keys give the parent, a position that only
// the parent moves, and the range and position functions.
#include "ctl_support.h"

#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>

using namespace ctltest;

namespace {

// Operates a horizontal scroll bar and checks the codes its parent hears and the position that
// results. SetUp runs the base class first, since the bar needs the parent window, and then keeps
// the bar's widget for the tests. Centre turns a part of the bar into a point to click, so the
// tests don't depend on one style's measurements. The bar does not move by itself, so positions
// are read both from the scroll functions and from the widget, and the drag test installs a
// Reaction that moves it.
class ScrollBarTest : public ControlTest {
  protected:
    void SetUp() override {
        ControlTest::SetUp();
        bar_ = Make("SCROLLBAR", SBS_HORZ, 106, 10, 10, 200, 16);
        // The range comes first because a position is held within the range in force. At 100
        // between 50 and 300 the thumb has room on both sides for the page clicks.
        SetScrollRange(bar_, SB_CTL, 50, 300, FALSE);
        SetScrollPos(bar_, SB_CTL, 100, FALSE);
        widget_ = static_cast<QScrollBar*>(WidgetOf(bar_));
    }
    // Where a part of the bar lies on the screen, as the style draws it.
    QPoint Centre(QStyle::SubControl part) const {
        // The style works out the thumb's place and length from the range, position and page step,
        // so the option must carry the widget's current values at the time of the call.
        QStyleOptionSlider option;
        option.initFrom(widget_);
        option.subControls = QStyle::SC_All;
        option.orientation = Qt::Horizontal;
        option.state |= QStyle::State_Horizontal;
        option.minimum = widget_->minimum();
        option.maximum = widget_->maximum();
        option.sliderPosition = widget_->sliderPosition();
        option.sliderValue = widget_->value();
        option.singleStep = widget_->singleStep();
        option.pageStep = widget_->pageStep();
        return widget_->style()
            ->subControlRect(QStyle::CC_ScrollBar, &option, part, widget_)
            .center();
    }
    HWND bar_ = 0;
    QScrollBar* widget_ = nullptr;
};

TEST_F(ScrollBarTest, ClicksAndKeysGiveTheirCodesAndLeaveThePositionToTheParent) {
    struct Case {
        const char* what;
        std::function<void()> act;
        int code;
    };
    const std::vector<Case> cases = {
        {"right arrow", [&] { Click(widget_, Centre(QStyle::SC_ScrollBarAddLine)); }, SB_LINEDOWN},
        {"left arrow", [&] { Click(widget_, Centre(QStyle::SC_ScrollBarSubLine)); }, SB_LINEUP},
        {"right of the thumb",
         [&] {
             // Halfway between the centres of thumb and arrow is the bare track: centres at x = 60
             // and x = 190, for example, give a click at 125.
             const QPoint thumb = Centre(QStyle::SC_ScrollBarSlider);
             const QPoint arrow = Centre(QStyle::SC_ScrollBarAddLine);
             Click(widget_, QPoint((thumb.x() + arrow.x()) / 2, thumb.y()));
         },
         SB_PAGEDOWN},
        {"left of the thumb",
         [&] {
             const QPoint thumb = Centre(QStyle::SC_ScrollBarSlider);
             const QPoint arrow = Centre(QStyle::SC_ScrollBarSubLine);
             Click(widget_, QPoint((thumb.x() + arrow.x()) / 2, thumb.y()));
         },
         SB_PAGEUP},
        {"Home", [&] { Key(widget_, Qt::Key_Home); }, SB_TOP},
        {"End", [&] { Key(widget_, Qt::Key_End); }, SB_BOTTOM},
        {"Right", [&] { Key(widget_, Qt::Key_Right); }, SB_LINEDOWN},
    };
    for (const Case& c : cases) {
        c.act();
        // Each action gives its code and then SB_ENDSCROLL. Take without a message returns
        // everything heard, so an extra message fails the case too.
        EXPECT_EQ(Take(), (std::vector<Heard>{HScroll(106, c.code), HScroll(106, SB_ENDSCROLL)}))
            << c.what;
        // Queued events run before the position is read, so a move that was put off would show up
        // as well.
        QApplication::processEvents();
        // No Reaction is set here, so nothing answers the codes and every case starts from 100
        // again. The stored position and the slider are checked separately because either could
        // move without the other.
        EXPECT_EQ(GetScrollPos(bar_, SB_CTL), 100) << c.what;
        EXPECT_EQ(widget_->sliderPosition(), 100) << c.what;
    }
}

TEST_F(ScrollBarTest, DraggingTheThumbTracksThenSetsItsPosition) {
    // The parent follows the thumb as the message page follows its speed bar.
    Reaction() = [this](HWND, UINT message, WPARAM code, LPARAM lParam) {
        // These two codes carry the thumb's position in the low word of lParam, and the cast keeps
        // its sign. SB_ENDSCROLL must not get through, since its position of 0 would move the bar.
        if (message == WM_HSCROLL && (code == SB_THUMBTRACK || code == SB_THUMBPOSITION))
            SetScrollPos(bar_, SB_CTL, int16_t(LOWORD(lParam)), TRUE);
    };
    const QPoint from = Centre(QStyle::SC_ScrollBarSlider);
    Mouse(widget_, QEvent::MouseButtonPress, from);
    Mouse(widget_, QEvent::MouseMove, from + QPoint(20, 0));
    Mouse(widget_, QEvent::MouseMove, from + QPoint(40, 0));
    // A release reports the buttons still down afterwards, hence none.
    Mouse(widget_, QEvent::MouseButtonRelease, from + QPoint(40, 0), Qt::NoButton);
    QApplication::processEvents();
    const std::vector<Heard> heard = Take();
    // Stops here on a different count, because the lines below index up to heard[3].
    ASSERT_EQ(heard.size(), 4u);
    EXPECT_EQ(heard[0].code, SB_THUMBTRACK);
    EXPECT_EQ(heard[1].code, SB_THUMBTRACK);
    // How far 20 pixels move the position depends on the style's track, so only the direction is
    // checked: above 100, then higher still.
    EXPECT_GT(heard[1].arg, heard[0].arg);
    EXPECT_GT(heard[0].arg, 100);
    // Letting go repeats the last tracked position.
    EXPECT_EQ(heard[2], HScroll(106, SB_THUMBPOSITION, heard[1].arg));
    EXPECT_EQ(heard[3], HScroll(106, SB_ENDSCROLL));
    EXPECT_EQ(GetScrollPos(bar_, SB_CTL), heard[1].arg);
    EXPECT_EQ(widget_->sliderPosition(), heard[1].arg);
}

TEST_F(ScrollBarTest, RangeAndPositionStayWithinEachOther) {
    int16_t low = 0, high = 0;
    GetScrollRange(bar_, SB_CTL, &low, &high);
    EXPECT_EQ(low, 50);
    EXPECT_EQ(high, 300);
    // 400 is cut to the upper end, 300, while the return value is still the old position.
    EXPECT_EQ(SetScrollPos(bar_, SB_CTL, 400, TRUE), 100); // the previous position
    EXPECT_EQ(GetScrollPos(bar_, SB_CTL), 300);
    // A smaller range pulls the position in with it, from 300 to 10.
    SetScrollRange(bar_, SB_CTL, 0, 10, TRUE);
    EXPECT_EQ(GetScrollPos(bar_, SB_CTL), 10);
    EXPECT_EQ(GetScrollPos(parent_, SB_HORZ), 0); // no frame scroll bars
    // Changes made through the functions are not reported to the parent.
    EXPECT_TRUE(Take().empty());
}

} // namespace
