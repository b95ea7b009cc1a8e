// Device contexts and object lifetime (win16/gdi/dc.cpp, object.cpp).
#include "gdi_support.h"

#include <gtest/gtest.h>

using gditest::MemoryDC;

namespace {

// Checks how device contexts and GDI objects behave through returned handles, stored values and
// pixels read back. SelectObject hands out the object it replaces, and the tests put that one back
// before deleting their own, so nothing is still held by a DC. Later tests look at the cases
// around this rule: an object deleted while selected, stock objects that survive deletion, and a
// surface DC that reports the area it changed.
TEST(SelectObject, ReturnsThePreviousObjectOfEachKind) {
    gditest::EnsureApplication();
    HDC dc = CreateCompatibleDC(0);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
    HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 4, 4);
    const HGDIOBJ oldPen = SelectObject(dc, pen);
    const HGDIOBJ oldBrush = SelectObject(dc, brush);
    const HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    // A new DC starts with the stock black pen and white brush, and with a bitmap of its own.
    EXPECT_EQ(oldPen, GetStockObject(BLACK_PEN));
    EXPECT_EQ(oldBrush, GetStockObject(WHITE_BRUSH));
    EXPECT_NE(oldBitmap, 0);
    // Putting the old objects back returns the test's own ones, which are then free to be deleted.
    EXPECT_EQ(SelectObject(dc, oldPen), pen);
    EXPECT_EQ(SelectObject(dc, oldBrush), brush);
    EXPECT_EQ(SelectObject(dc, oldBitmap), bitmap);
    EXPECT_EQ(SelectObject(dc, 0), 0);
    EXPECT_EQ(SelectObject(0, pen), 0);
    for (HGDIOBJ o : {HGDIOBJ(pen), HGDIOBJ(brush), HGDIOBJ(bitmap)})
        EXPECT_TRUE(DeleteObject(o));
    EXPECT_FALSE(DeleteObject(pen)); // already gone
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_FALSE(DeleteDC(dc));
}

// Deleting a bitmap while a DC holds it must not leave the DC drawing into freed memory.
TEST(DeleteObject, ObjectStaysAliveWhileSelected) {
    gditest::EnsureApplication();
    HDC dc = CreateCompatibleDC(0);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 8, 8);
    const HGDIOBJ old = SelectObject(dc, bitmap);
    // Deletion succeeds and ends the handle at once, but the pixels stay while the DC holds them.
    EXPECT_TRUE(DeleteObject(bitmap));
    BITMAP bm{};
    EXPECT_EQ(GetObject(bitmap, sizeof bm, &bm), 0); // the handle is no longer valid
    const RECT r{0, 0, 8, 8};
    FillRect(dc, &r, HBRUSH(GetStockObject(GRAY_BRUSH)));
    // The last pixel of the 8 by 8 bitmap shows that the fill still reached it.
    EXPECT_EQ(GetPixel(dc, 7, 7), RGB(128, 128, 128));
    // A new object never receives the handle while the old one is still held.
    for (int i = 0; i < 50; ++i) {
        HBRUSH b = CreateSolidBrush(RGB(i, 0, 0));
        EXPECT_NE(b, bitmap);
        DeleteObject(b);
    }
    // Selecting the old bitmap ends the DC's hold on the deleted one.
    SelectObject(dc, old);
    DeleteDC(dc);
}

TEST(DeviceContext, ColoursAndModesRememberTheirValues) {
    MemoryDC mem(2, 2);
    EXPECT_EQ(GetBkMode(mem.dc), OPAQUE);
    EXPECT_EQ(SetBkMode(mem.dc, TRANSPARENT), OPAQUE);
    // A refused mode returns 0 and leaves the earlier one in force, as the next line shows.
    EXPECT_EQ(SetBkMode(mem.dc, 7), 0); // not a mode
    EXPECT_EQ(GetBkMode(mem.dc), TRANSPARENT);
    SetTextColor(mem.dc, RGB(1, 2, 3));
    EXPECT_EQ(GetTextColor(mem.dc), RGB(1, 2, 3));
    SetBkColor(mem.dc, RGB(4, 5, 6));
    EXPECT_EQ(GetBkColor(mem.dc), RGB(4, 5, 6));
    // Without a DC there is no previous colour, so the answer is CLR_INVALID.
    EXPECT_EQ(SetTextColor(0, 0), CLR_INVALID);
    EXPECT_EQ(WindowFromDC(mem.dc), 0);
}

TEST(DeviceContext, SurfaceDCReportsOnlyWhatItDrew) {
    gditest::EnsureApplication();
    QImage surface(80, 60, QImage::Format_RGB32);
    surface.fill(Qt::black);
    // The origin puts the DC's point (0, 0) at (5, 7) on the surface, and drawing is limited to 70
    // by 50 pixels from there.
    HDC dc = win16::CreateSurfaceDC(9, &surface, QPoint(5, 7), QRect(5, 7, 70, 50));
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0));
    // One step left of the origin is x = 4 on the surface, outside the allowed area.
    EXPECT_EQ(GetPixel(dc, -1, 0), CLR_INVALID);
    SetPixel(dc, 2, 3, RGB(255, 255, 255));
    // (2, 3) in the DC is (2 + 5, 3 + 7) = (7, 10) on the surface.
    EXPECT_EQ(surface.pixel(7, 10), qRgb(255, 255, 255));
    const RECT r{10, 10, 12, 20};
    FillRect(dc, &r, HBRUSH(GetStockObject(WHITE_BRUSH)));
    // FillRect leaves out the right and bottom edges, so it covers x 10 to 11 and y 10 to 19,
    // which is 15 to 16 and 17 to 26 on the surface. Joined with the pixel at (7, 10) that gives
    // corners (7, 10) and (16, 26), both included.
    EXPECT_EQ(win16::DeleteSurfaceDC(dc), QRect(QPoint(7, 10), QPoint(16, 26)));
    // The DC is gone after the first call, so the second has an empty area to report.
    EXPECT_EQ(win16::DeleteSurfaceDC(dc), QRect());
}

TEST(GetStockObject, SameHandlesAndDeletingThemIsHarmless) {
    gditest::EnsureApplication();
    for (int16_t i :
         {WHITE_BRUSH, BLACK_BRUSH, NULL_BRUSH, BLACK_PEN, NULL_PEN, SYSTEM_FONT, ANSI_VAR_FONT}) {
        const HGDIOBJ object = GetStockObject(i);
        ASSERT_NE(object, 0) << i;
        EXPECT_EQ(GetStockObject(i), object);
        // Deleting a stock object reports success without doing anything; GetObject below still
        // finds it.
        EXPECT_TRUE(DeleteObject(object));
        EXPECT_NE(GetObject(object, 0, nullptr), 0) << i;
    }
    // Numbers that name no stock object give 0.
    EXPECT_EQ(GetStockObject(9), 0);
    EXPECT_EQ(GetStockObject(-1), 0);
}

} // namespace
