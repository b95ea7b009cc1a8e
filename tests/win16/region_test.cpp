// Regions and the clip region of a DC (win16/gdi/region.cpp).
#include "gdi_support.h"

#include <gtest/gtest.h>

using gditest::MemoryDC;

namespace {

// Checks the region calls alone first and then as the clip of a DC. The first tests build small
// rectangles, combine or move them, and probe the result through its type, bounding box and single
// points. The later ones select a region into a memory DC or a surface DC, fill a larger area, and
// read pixels on both sides of each edge to see where drawing stopped. Throughout, left and top
// edges belong to a region, while right and bottom edges do not.
TEST(Region, CombineTable) {
    struct Case {
        int16_t mode;
        int16_t type;
        RECT box;
        POINT inside, outside;
    } cases[] = {
        {RGN_AND, SIMPLEREGION, {5, 5, 10, 10}, {7, 7}, {2, 2}},
        {RGN_OR, COMPLEXREGION, {0, 0, 15, 15}, {12, 12}, {12, 2}},
        {RGN_XOR, COMPLEXREGION, {0, 0, 15, 15}, {2, 2}, {7, 7}},
        {RGN_DIFF, COMPLEXREGION, {0, 0, 10, 10}, {2, 2}, {7, 7}},
        {RGN_COPY, SIMPLEREGION, {0, 0, 10, 10}, {7, 7}, {12, 12}},
    };
    for (const Case& c : cases) {
        HRGN a = CreateRectRgn(0, 0, 10, 10), b = CreateRectRgn(5, 5, 15, 15);
        HRGN d = CreateRectRgn(0, 0, 0, 0);
        EXPECT_EQ(CombineRgn(d, a, b, c.mode), c.type) << c.mode;
        RECT box{};
        EXPECT_EQ(GetRgnBox(d, &box), c.type);
        EXPECT_EQ(box.left, c.box.left);
        EXPECT_EQ(box.bottom, c.box.bottom) << c.mode;
        EXPECT_TRUE(PtInRegion(d, c.inside.x, c.inside.y)) << c.mode;
        EXPECT_FALSE(PtInRegion(d, c.outside.x, c.outside.y)) << c.mode;
        for (HRGN r : {a, b, d})
            DeleteObject(r);
    }
}

TEST(Region, EdgesAndNormalisation) {
    HRGN r = CreateRectRgn(10, 10, 4, 4); // corners given the wrong way round
    EXPECT_TRUE(PtInRegion(r, 4, 4));
    EXPECT_FALSE(PtInRegion(r, 10, 10)); // right and bottom edges excluded
    EXPECT_EQ(OffsetRgn(r, 1, 0), SIMPLEREGION);
    EXPECT_FALSE(PtInRegion(r, 4, 4));
    // Zero width makes the region empty even though its height is 5, so the box query below
    // reports NULLREGION.
    SetRectRgn(r, 0, 0, 0, 5);
    RECT box{1, 1, 1, 1};
    EXPECT_EQ(GetRgnBox(r, &box), NULLREGION);
    DeleteObject(r);
    EXPECT_EQ(GetRgnBox(r, &box), ERROR);
}

TEST(SelectClipRgn, ClipsDrawingUntilRemoved) {
    MemoryDC mem(20, 20, RGB(0, 0, 0));
    HRGN r = CreateRectRgn(4, 4, 17, 16);
    EXPECT_EQ(SelectObject(mem.dc, r), HGDIOBJ(SIMPLEREGION));
    OffsetRgn(r, 100, 100); // the DC clips with its own copy
    RECT box{};
    EXPECT_EQ(GetClipBox(mem.dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 4);
    EXPECT_EQ(box.right, 17);
    const RECT all{0, 0, 20, 20};
    FillRect(mem.dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(SelectClipRgn(mem.dc, 0), SIMPLEREGION);
    // The region spans x 4 to 16 and y 4 to 15, because 17 and 16 are excluded edges. These probes
    // take the first and last painted pixels and their neighbours just outside.
    EXPECT_EQ(mem.At(3, 3), RGB(0, 0, 0));
    EXPECT_EQ(mem.At(4, 4), RGB(255, 255, 255));
    EXPECT_EQ(mem.At(16, 15), RGB(255, 255, 255));
    EXPECT_EQ(mem.At(17, 15), RGB(0, 0, 0));
    EXPECT_EQ(mem.At(16, 16), RGB(0, 0, 0));
    FillRect(mem.dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(mem.At(0, 0), RGB(255, 255, 255));
    DeleteObject(r);
}

TEST(SelectClipRgn, SurfaceClipIsKeptAndRegionIsInClientCoordinates) {
    gditest::EnsureApplication();
    QImage surface(60, 40, QImage::Format_RGB32);
    surface.fill(Qt::black);
    // The client origin is surface pixel (10, 10) and the visible part is 20 x 20, so client x
    // runs from 0 to 19 whatever region is selected.
    HDC dc = win16::CreateSurfaceDC(3, &surface, QPoint(10, 10), QRect(10, 10, 20, 20));
    HRGN r = CreateRectRgn(5, 5, 100, 100);
    SelectClipRgn(dc, r);
    DeleteObject(r);
    RECT box{};
    GetClipBox(dc, &box);
    EXPECT_EQ(box.left, 5);
    EXPECT_EQ(box.right, 20); // the window's visible part still limits it
    const RECT all{0, 0, 50, 50};
    FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(surface.pixel(14, 14), qRgb(0, 0, 0));
    EXPECT_EQ(surface.pixel(15, 15), qRgb(255, 255, 255));
    EXPECT_EQ(surface.pixel(30, 29), qRgb(0, 0, 0));
    // The result is in surface coordinates and covers what was painted: client 5 to 20 moved by
    // the origin 10 gives 15 to 30, a 15 x 15 area.
    EXPECT_EQ(win16::DeleteSurfaceDC(dc), QRect(15, 15, 15, 15));
}

} // namespace
