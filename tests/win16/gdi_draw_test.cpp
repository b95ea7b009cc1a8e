// Lines, rectangles, inversion and the focus frame (win16/gdi/draw.cpp).
#include "gdi_support.h"

#include <gtest/gtest.h>

using gditest::MemoryDC;

namespace {

// Draws into small bitmaps through GDI calls and reads pixels back, so the expectations pin down
// which edge pixels a call may touch. Most tests use a MemoryDC, which owns its DC and bitmap and
// starts filled with one colour; one test wraps a QImage in a DC with an origin and a clip
// instead. Inverting calls are drawn twice and compared with the start, while filled and outlined
// shapes are sampled on both sides of their right and bottom edges.
TEST(DrawFocusRect, SecondCallRestoresEveryPixel) {
    // In the one pixel wide and one pixel high cases opposite edges share their pixels, so
    // inverting each edge on its own would cancel out and show nothing. Others hang over the top
    // left or bottom right of the 40 by 30 bitmap, and the last is empty.
    const RECT cases[] = {{2, 3, 30, 20},   {0, 0, 40, 30},   {5, 5, 6, 25}, {5, 5, 25, 6},
                          {-4, -4, 10, 10}, {30, 20, 60, 50}, {7, 7, 7, 7}};
    for (const RECT& r : cases) {
        MemoryDC mem(40, 30);
        mem.Pattern();
        const auto before = mem.Pixels();
        DrawFocusRect(mem.dc, &r);
        // The empty rectangle has nothing to draw, so only the comparison after the second call
        // applies to it.
        if (r.right > r.left) {
            EXPECT_NE(mem.Pixels(), before) << r.left << "," << r.top;
        }
        DrawFocusRect(mem.dc, &r);
        EXPECT_EQ(mem.Pixels(), before) << r.left << "," << r.top << "," << r.right;
    }
}

TEST(DrawFocusRect, IsADottedFrameOnTheEdges) {
    MemoryDC mem(20, 20, RGB(255, 255, 255));
    const RECT r{2, 2, 12, 10};
    DrawFocusRect(mem.dc, &r);
    // The dots fall where x + y is even: 4 here and 20 at (11, 9), but 5 at (3, 2), which stays
    // white.
    EXPECT_EQ(mem.At(2, 2), RGB(0, 0, 0));
    EXPECT_EQ(mem.At(3, 2), RGB(255, 255, 255));
    EXPECT_EQ(mem.At(11, 9), RGB(0, 0, 0));       // right and bottom edge inside the rect
    EXPECT_EQ(mem.At(12, 9), RGB(255, 255, 255)); // right edge excluded
    EXPECT_EQ(mem.At(6, 6), RGB(255, 255, 255));  // inside untouched
}

TEST(DrawFocusRect, SurfaceDCWithOriginRestores) {
    gditest::EnsureApplication();
    QImage surface(50, 40, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 50; ++x)
            surface.setPixel(x, y, qRgb(x * 5, y * 6, 100));
    const QImage before = surface.copy();
    // Logical (0, 0) lands on surface pixel (10, 5), and the clip covers x 10 to 39 and y 5 to 34.
    HDC dc = win16::CreateSurfaceDC(1, &surface, QPoint(10, 5), QRect(10, 5, 30, 30));
    const RECT r{0, 0, 40, 40}; // beyond the clip on the right and bottom
    DrawFocusRect(dc, &r);
    EXPECT_EQ(surface.pixel(9, 5), before.pixel(9, 5)); // outside the clip
    EXPECT_NE(surface.pixel(10, 5), before.pixel(10, 5));
    DrawFocusRect(dc, &r);
    EXPECT_EQ(surface, before);
    EXPECT_EQ(win16::DeleteSurfaceDC(dc), QRect(10, 5, 30, 30));
}

TEST(InvertRect, InvertsOnceAndRestoresTwice) {
    MemoryDC mem(10, 10, RGB(10, 20, 30));
    const RECT r{2, 2, 5, 5};
    InvertRect(mem.dc, &r);
    // Each channel becomes 255 minus itself: 10 gives 245, 20 gives 235 and 30 gives 225.
    EXPECT_EQ(mem.At(2, 2), RGB(245, 235, 225));
    EXPECT_EQ(mem.At(4, 4), RGB(245, 235, 225));
    EXPECT_EQ(mem.At(5, 5), RGB(10, 20, 30));
    InvertRect(mem.dc, &r);
    EXPECT_EQ(mem.At(3, 3), RGB(10, 20, 30));
}

TEST(FillRect, RightAndBottomEdgesExcludedAndSystemColourBrushes) {
    MemoryDC mem(10, 10, RGB(0, 0, 0));
    const RECT r{1, 1, 4, 3};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(mem.dc, &r, red);
    // FillRect got the brush as an argument and it was never selected into the DC, so it can go at
    // once.
    DeleteObject(red);
    EXPECT_EQ(mem.At(1, 1), RGB(255, 0, 0));
    EXPECT_EQ(mem.At(3, 2), RGB(255, 0, 0));
    EXPECT_EQ(mem.At(4, 2), RGB(0, 0, 0));
    EXPECT_EQ(mem.At(3, 3), RGB(0, 0, 0));
    // A class brush may be a COLOR_xxx + 1 value.
    const RECT all{0, 0, 10, 10};
    // The added 1 keeps colour index 0 apart from a null brush handle.
    FillRect(mem.dc, &all, HBRUSH(COLOR_BTNFACE + 1));
    EXPECT_EQ(mem.At(9, 9), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(win16::BrushOf(HBRUSH(COLOR_WINDOW + 1)).color(), QColor(Qt::white));
}

TEST(Lines, MoveToReturnsPreviousAndLineToExcludesItsEnd) {
    MemoryDC mem(12, 12, RGB(255, 255, 255));
    EXPECT_EQ(MoveTo(mem.dc, 2, 3), DWORD(MAKELONG(0, 0)));
    EXPECT_EQ(MoveTo(mem.dc, 1, 1), DWORD(MAKELONG(2, 3)));
    LineTo(mem.dc, 1, 8);
    LineTo(mem.dc, 8, 8);
    // The position moves to the end point even though the pixel there is not drawn.
    EXPECT_EQ(GetCurrentPosition(mem.dc), DWORD(MAKELONG(8, 8)));
    EXPECT_EQ(mem.At(1, 1), RGB(0, 0, 0));
    EXPECT_EQ(mem.At(1, 7), RGB(0, 0, 0));
    EXPECT_EQ(mem.At(1, 8), RGB(0, 0, 0)); // start of the second line
    EXPECT_EQ(mem.At(7, 8), RGB(0, 0, 0));
    EXPECT_EQ(mem.At(8, 8), RGB(255, 255, 255));
}

// The board's frame: a black pen up and right, a white pen on down and back.
TEST(Lines, SunkenFrameWithTwoPens) {
    MemoryDC mem(20, 12, RGB(192, 192, 192));
    const int W = 20, H = 12;
    HPEN black = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    HPEN white = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    HGDIOBJ old = SelectObject(mem.dc, black);
    // The path runs from (3, 9) up to (3, 3), right to (17, 3), down to (17, 9) and back left to
    // (3, 9).
    MoveTo(mem.dc, 3, H - 3);
    LineTo(mem.dc, 3, 3);
    LineTo(mem.dc, W - 3, 3);
    // Changing the pen keeps the current position, so the white line starts at (17, 3), the pixel
    // the black one left out.
    SelectObject(mem.dc, white);
    LineTo(mem.dc, W - 3, H - 3);
    LineTo(mem.dc, 3, H - 3);
    // The old pen goes back first, so neither pen is still selected when it is deleted.
    EXPECT_EQ(SelectObject(mem.dc, old), white);
    DeleteObject(black);
    DeleteObject(white);
    EXPECT_EQ(mem.At(3, 4), RGB(0, 0, 0));
    EXPECT_EQ(mem.At(3, 3), RGB(0, 0, 0));
    EXPECT_EQ(mem.At(W - 4, 3), RGB(0, 0, 0));
    EXPECT_EQ(mem.At(W - 3, 3), RGB(255, 255, 255));
    EXPECT_EQ(mem.At(W - 3, H - 3), RGB(255, 255, 255));
    EXPECT_EQ(mem.At(4, H - 3), RGB(255, 255, 255));
    EXPECT_EQ(mem.At(3, H - 3), RGB(0, 0, 0)); // the white line stops short of its end
    EXPECT_EQ(mem.At(4, 4), RGB(192, 192, 192));
}

TEST(Rectangle, OutlineWithPenInsideWithBrush) {
    MemoryDC mem(10, 10, RGB(255, 255, 255));
    SelectObject(mem.dc, GetStockObject(LTGRAY_BRUSH));
    Rectangle(mem.dc, 1, 1, 6, 6);
    EXPECT_EQ(mem.At(1, 1), RGB(0, 0, 0));
    EXPECT_EQ(mem.At(5, 5), RGB(0, 0, 0));
    EXPECT_EQ(mem.At(3, 3), RGB(192, 192, 192));
    EXPECT_EQ(mem.At(6, 6), RGB(255, 255, 255));
    SelectObject(mem.dc, GetStockObject(WHITE_BRUSH));
}

} // namespace
