// Static controls: alignment and wrapping by style, the text shown after WM_SETTEXT, and a
// black frame's border.
#include "ctl_support.h"

#include <QLabel>

using namespace ctltest;

namespace {

using StaticTest = ControlTest;

// Each case creates one control and compares both sides of it: the label shows converted text with
// its prefixes worked out, while the window text stays as given. So "&Type" shows as "Type" and
// "a&&b" as "a&b", but SS_NOPREFIX leaves "a&b" alone.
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
        // The mask drops the vertical bits, which the table doesn't list.
        EXPECT_EQ(label->alignment() & Qt::AlignHorizontal_Mask, c.horizontal) << c.shown;
        EXPECT_EQ(label->wordWrap(), c.wraps) << c.shown;
        EXPECT_EQ(label->text(), QString::fromUtf8(c.shown));
        // Read back through the window functions, the text still has its ampersands and its CP932
        // bytes.
        EXPECT_EQ(Text(h), c.text);
        DestroyWindow(h);
    }
    const HWND speed = Make("STATIC", SS_LEFT, 104, 10, 10, 60, 16);
    SetWindowText(speed, SJ("120m秒"));
    EXPECT_EQ(static_cast<QLabel*>(WidgetOf(speed))->text(), QString::fromUtf8("120m秒"));
    EXPECT_EQ(Text(speed), SJ("120m秒"));
}

// Like the original's one-byte words, a run of half-width kana is not broken onto a next line.
TEST_F(StaticTest, AHalfWidthKanaWordTooWideIsCutNotWrapped) {
    // 24 pixels are too narrow for the word, while 40 in height leave room for a second line.
    const HWND label = Make("STATIC", SS_LEFT, 104, 10, 10, 24, 40, SJ("ﾒｯｾｰｼﾞ"));
    const QImage shown = WidgetOf(label)->grab().toImage();
    const int line = QFontMetrics(WidgetOf(label)->font()).height();
    // If a second line did not fit, finding no ink below would prove nothing.
    ASSERT_LT(line, shown.height() / 2);
    int inkAbove = 0, inkBelow = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (qGray(shown.pixel(x, y)) < 96)
                ++(y < line ? inkAbove : inkBelow);
    EXPECT_GT(inkAbove, 0);
    EXPECT_EQ(inkBelow, 0) << "the end of the word went to a second line";
}

TEST_F(StaticTest, BlackFrameDrawsOnlyItsBorder) {
    const HWND frame = Make("STATIC", SS_BLACKFRAME, 1005, 50, 30, 40, 30);
    const QImage shown = WidgetOf(frame)->grab().toImage();
    // In a 40 by 30 frame these probes are the left edge, the bottom right corner and the middle.
    EXPECT_EQ(shown.pixelColor(0, 15), QColor(Qt::black));
    EXPECT_EQ(shown.pixelColor(39, 29), QColor(Qt::black));
    EXPECT_NE(shown.pixelColor(20, 15), QColor(Qt::black));
}

} // namespace
