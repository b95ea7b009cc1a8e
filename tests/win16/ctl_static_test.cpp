// Static controls: alignment and wrapping by style, the text shown after WM_SETTEXT, and a
// black frame's border.
#include "ctl_support.h"

#include <QLabel>

using namespace ctltest;

namespace {

using StaticTest = ControlTest;

TEST_F(StaticTest, StylesAlignWrapAndShowTheirText) {
    struct Case {
        DWORD style;
        const char* text; // CP932
        Qt::Alignment horizontal;
        bool wraps;
        const char* shown; // UTF-8
    };
    const Case cases[] = {
        {SS_LEFT, SJ("補足説明(50ﾊﾞｲﾄまで)"), Qt::AlignLeft, true, "補足説明(50ﾊﾞｲﾄまで)"},
        {SS_RIGHT, SJ("50m秒"), Qt::AlignRight, true, "50m秒"},
        {SS_CENTER, "&Type", Qt::AlignHCenter, true, "Type"},
        {SS_LEFTNOWORDWRAP, "a&&b", Qt::AlignLeft, false, "a&b"},
        {SS_LEFT | SS_NOPREFIX, "a&b", Qt::AlignLeft, true, "a&b"},
    };
    for (const Case& c : cases) {
        const HWND h = Make("STATIC", c.style, 104, 10, 10, 120, 20, c.text);
        auto* label = static_cast<QLabel*>(WidgetOf(h));
        EXPECT_EQ(label->alignment() & Qt::AlignHorizontal_Mask, c.horizontal) << c.shown;
        EXPECT_EQ(label->wordWrap(), c.wraps) << c.shown;
        EXPECT_EQ(label->text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(Text(h), c.text);
        DestroyWindow(h);
    }
    const HWND speed = Make("STATIC", SS_LEFT, 104, 10, 10, 60, 16);
    SetWindowText(speed, SJ("120m秒"));
    EXPECT_EQ(static_cast<QLabel*>(WidgetOf(speed))->text(), QString::fromUtf8("120m秒"));
    EXPECT_EQ(Text(speed), SJ("120m秒"));
}

TEST_F(StaticTest, BlackFrameDrawsOnlyItsBorder) {
    const HWND frame = Make("STATIC", SS_BLACKFRAME, 1005, 50, 30, 40, 30);
    const QImage shown = WidgetOf(frame)->grab().toImage();
    EXPECT_EQ(shown.pixelColor(0, 15), QColor(Qt::black));
    EXPECT_EQ(shown.pixelColor(39, 29), QColor(Qt::black));
    EXPECT_NE(shown.pixelColor(20, 15), QColor(Qt::black));
}

} // namespace
