// Bit-block transfers and raster operations (win16/gdi/blit.cpp).
#include "gdi_support.h"

#include <gtest/gtest.h>

using gditest::MemoryDC;

namespace {

TEST(BitBlt, RasterOperationsOnOnePixel) {
    const COLORREF src = RGB(0xF0, 0x0F, 0x55), dst = RGB(0xCC, 0x33, 0xAA);
    const COLORREF brush = RGB(0x12, 0x34, 0x56);
    // The expected values use plain bit operators on whole colours, which works because these
    // operations treat each bit separately. SRCINVERT, for example, gives RGB(0x3C, 0x3C, 0xFF).
    // Results of a complement are masked because a colour's top byte must be zero.
    struct Case {
        DWORD rop;
        COLORREF expected;
    } cases[] = {
        {SRCCOPY, src},           {SRCINVERT, src ^ dst},        {SRCAND, src & dst},
        {SRCPAINT, src | dst},    {NOTSRCCOPY, ~src & 0xFFFFFF}, {DSTINVERT, ~dst & 0xFFFFFF},
        {BLACKNESS, 0},           {WHITENESS, 0xFFFFFF},         {PATCOPY, brush},
        {PATINVERT, brush ^ dst}, {MERGECOPY, brush & src},      {SRCERASE, src & ~dst & 0xFFFFFF},
    };
    for (const Case& c : cases) {
        MemoryDC from(1, 1, src), to(1, 1, dst);
        HBRUSH b = CreateSolidBrush(brush);
        HGDIOBJ old = SelectObject(to.dc, b);
        EXPECT_TRUE(BitBlt(to.dc, 0, 0, 1, 1, from.dc, 0, 0, c.rop));
        // The brush must leave the DC before it is deleted.
        SelectObject(to.dc, old);
        DeleteObject(b);
        EXPECT_EQ(to.At(0, 0), c.expected) << std::hex << c.rop;
    }
}

TEST(BitBlt, PartsOutsideTheSourceAreLeftUntouched) {
    MemoryDC from(10, 6, RGB(255, 0, 0)), to(30, 20, RGB(0, 0, 255));
    // Source rectangle (5, 2, 20, 10) reaches beyond the 10 x 6 picture on two sides.
    EXPECT_TRUE(BitBlt(to.dc, 3, 4, 20, 10, from.dc, 5, 2, SRCCOPY));
    // Only source columns 5 to 9 and rows 2 to 5 exist, so the copy fills x 3 to 7 and y 4 to 7 of
    // the target.
    EXPECT_EQ(to.At(3, 4), RGB(255, 0, 0));
    EXPECT_EQ(to.At(7, 7), RGB(255, 0, 0));
    EXPECT_EQ(to.At(8, 4), RGB(0, 0, 255)); // source x 10 lies outside
    EXPECT_EQ(to.At(3, 8), RGB(0, 0, 255)); // source y 6 lies outside
    // A negative source origin: the columns left of the picture are not copied.
    EXPECT_TRUE(BitBlt(to.dc, 20, 0, 5, 2, from.dc, -3, 0, SRCCOPY));
    // Target x 20 stands for source x -3, so source column 0 lands on x 23.
    EXPECT_EQ(to.At(22, 0), RGB(0, 0, 255));
    EXPECT_EQ(to.At(23, 0), RGB(255, 0, 0));
    // Zero and negative sizes copy nothing.
    const auto before = to.Pixels();
    // An empty copy still reports success.
    EXPECT_TRUE(BitBlt(to.dc, 0, 0, 0, 5, from.dc, 0, 0, SRCCOPY));
    EXPECT_TRUE(BitBlt(to.dc, 0, 0, -4, 5, from.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(to.Pixels(), before);
}

TEST(BitBlt, GoesThroughTheClipRegionOnly) {
    MemoryDC from(40, 20, RGB(255, 255, 0)), to(40, 20, RGB(0, 0, 0));
    // Right and bottom are exclusive: the region covers x 4 to 36 and y 4 to 15.
    HRGN clip = CreateRectRgn(4, 4, 37, 16);
    EXPECT_EQ(SelectClipRgn(to.dc, clip), SIMPLEREGION);
    DeleteObject(clip); // the DC keeps its own copy
    BitBlt(to.dc, 0, 0, 40, 20, from.dc, 0, 0, SRCCOPY);
    // Reading is clipped too, so what lies outside can be checked only after the region is
    // removed.
    EXPECT_EQ(to.At(3, 10), CLR_INVALID); // outside the clip
    EXPECT_EQ(to.At(4, 4), RGB(255, 255, 0));
    EXPECT_EQ(to.At(36, 15), RGB(255, 255, 0));
    // A null region takes the clipping away. The pixels outside must then show their old black,
    // which proves the copy did not reach them.
    EXPECT_EQ(SelectClipRgn(to.dc, 0), SIMPLEREGION);
    EXPECT_EQ(to.At(3, 10), RGB(0, 0, 0));
    EXPECT_EQ(to.At(37, 16), RGB(0, 0, 0));
    BitBlt(to.dc, 0, 0, 40, 20, from.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(to.At(0, 0), RGB(255, 255, 0));
}

TEST(BitBlt, OverlappingCopyInsideOnePicture) {
    MemoryDC mem(20, 1);
    // Each pixel's red value is its own x, so any result tells where it was read from.
    for (int x = 0; x < 20; ++x)
        SetPixel(mem.dc, int16_t(x), 0, RGB(x, 0, 0));
    // Copying pixel by pixel from the left would read places already overwritten: x 4 would
    // receive 0 instead of 2.
    BitBlt(mem.dc, 2, 0, 10, 1, mem.dc, 0, 0, SRCCOPY); // right by two
    for (int x = 2; x < 12; ++x)
        EXPECT_EQ(mem.At(x, 0), RGB(x - 2, 0, 0));
    BitBlt(mem.dc, 0, 0, 10, 1, mem.dc, 4, 0, SRCCOPY); // left by four
    // The picture is already shifted, so x 0 reads x 4, which holds 2, and x 7 reads x 11, which
    // holds 9. x 13 was outside the first copy and still holds 13.
    EXPECT_EQ(mem.At(0, 0), RGB(2, 0, 0));
    EXPECT_EQ(mem.At(7, 0), RGB(9, 0, 0));
    EXPECT_EQ(mem.At(9, 0), RGB(13, 0, 0));
}

TEST(BitBlt, IntoASurfaceAtItsOriginAndReportsTheDirtyPart) {
    gditest::EnsureApplication();
    MemoryDC from(8, 8, RGB(0, 255, 0));
    QImage surface(100, 60, QImage::Format_RGB32);
    surface.fill(Qt::black);
    // The DC's origin is at (20, 10) of the surface, and the clip rectangle is given in surface
    // coordinates.
    HDC dc = win16::CreateSurfaceDC(7, &surface, QPoint(20, 10), QRect(20, 10, 50, 40));
    EXPECT_EQ(WindowFromDC(dc), HWND(7));
    // DC x -4 is surface x 16, so the eight columns reach 16 to 23 and the clip leaves 20 to 23;
    // the rows are 12 to 19. The rectangle returned at the end is this clipped part.
    BitBlt(dc, -4, 2, 8, 8, from.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(surface.pixel(19, 12), qRgb(0, 0, 0)); // left of the clip
    EXPECT_EQ(surface.pixel(20, 12), qRgb(0, 255, 0));
    EXPECT_EQ(surface.pixel(23, 19), qRgb(0, 255, 0));
    EXPECT_EQ(win16::DeleteSurfaceDC(dc), QRect(20, 12, 4, 8));
}

TEST(StretchBlt, ScalesAndClipsToTheSourcePicture) {
    MemoryDC from(2, 2), to(8, 8, RGB(0, 0, 0));
    SetPixel(from.dc, 0, 0, RGB(255, 0, 0));
    SetPixel(from.dc, 1, 0, RGB(0, 255, 0));
    SetPixel(from.dc, 0, 1, RGB(0, 0, 255));
    SetPixel(from.dc, 1, 1, RGB(255, 255, 255));
    // Each source pixel becomes a 4 by 4 block, so the colours change between 3 and 4.
    EXPECT_TRUE(StretchBlt(to.dc, 0, 0, 8, 8, from.dc, 0, 0, 2, 2, SRCCOPY));
    EXPECT_EQ(to.At(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(to.At(3, 3), RGB(255, 0, 0));
    EXPECT_EQ(to.At(4, 3), RGB(0, 255, 0));
    EXPECT_EQ(to.At(3, 4), RGB(0, 0, 255));
    EXPECT_EQ(to.At(7, 7), RGB(255, 255, 255));
    // Source twice the picture's width: only the left half of the target is drawn.
    to.Fill(0, 0, 8, 8, RGB(0, 0, 0));
    // Four source columns spread over eight give a scale of two; the two that exist fill x 0 to 3.
    EXPECT_TRUE(StretchBlt(to.dc, 0, 0, 8, 4, from.dc, 0, 0, 4, 2, SRCCOPY));
    EXPECT_EQ(to.At(3, 0), RGB(0, 255, 0));
    EXPECT_EQ(to.At(4, 0), RGB(0, 0, 0));
    // Mirrored by a negative width.
    to.Fill(0, 0, 8, 8, RGB(0, 0, 0));
    // Drawing starts at x 7 and runs left, so source column 0 ends up on the right.
    EXPECT_TRUE(StretchBlt(to.dc, 7, 0, -8, 8, from.dc, 0, 0, 2, 2, SRCCOPY));
    EXPECT_EQ(to.At(0, 0), RGB(0, 255, 0));
    EXPECT_EQ(to.At(7, 0), RGB(255, 0, 0));
}

TEST(PatBlt, UsesTheSelectedBrushAndRefusesSourceOperations) {
    MemoryDC mem(6, 6, RGB(255, 255, 255));
    SelectObject(mem.dc, GetStockObject(GRAY_BRUSH));
    EXPECT_TRUE(PatBlt(mem.dc, 1, 1, 2, 2, PATCOPY));
    // The square covers 1 and 2 in each direction, so (3, 3) stays white.
    EXPECT_EQ(mem.At(2, 2), RGB(128, 128, 128));
    EXPECT_EQ(mem.At(3, 3), RGB(255, 255, 255));
    EXPECT_TRUE(PatBlt(mem.dc, 0, 0, 6, 6, DSTINVERT));
    // Inverting 128 gives 255 - 128 = 127.
    EXPECT_EQ(mem.At(2, 2), RGB(127, 127, 127));
    // PatBlt has no source, so an operation that needs one must fail.
    EXPECT_FALSE(PatBlt(mem.dc, 0, 0, 6, 6, SRCCOPY));
    SelectObject(mem.dc, GetStockObject(WHITE_BRUSH));
}

} // namespace
