// GDI wrappers: an object deletes the handle it owns; temporary wrappers never do.
#include "afx.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

// Checks that a GDI wrapper deletes the handle it owns while a temporary one leaves it alone, and
// that CRgn reaches the region functions. Both tests first make sure a QApplication exists; it is
// created once and kept, and its arguments are static because it refers to them for as long as it
// lives.
void EnsureApplication() {
    static int argc = 1;
    static char name[] = "afx-gdi-test";
    static char* argv[] = {name, nullptr};
    if (!qApp)
        new QApplication(argc, argv);
}

TEST(CGdiObject, TheOwnerDeletesItsHandleTemporariesDoNot) {
    EnsureApplication();
    HBRUSH gone = 0;
    {
        CBrush brush(RGB(1, 2, 3));
        gone = brush;
        ASSERT_TRUE(gone);
        LOGBRUSH lb{};
        EXPECT_EQ(brush.GetObject(sizeof lb, &lb), int(sizeof lb));
    }
    LOGBRUSH lb{};
    EXPECT_EQ(GetObject(gone, sizeof lb, &lb), 0) << "deleted with its object";

    CDC memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(nullptr));
    CBitmap picture;
    ASSERT_TRUE(picture.CreateCompatibleBitmap(&memory, 8, 4));
    CBitmap* previous = memory.SelectObject(&picture);
    ASSERT_NE(previous, nullptr);
    // The raw handle is kept because idle time drops the temporary wrapper behind previous.
    const HBITMAP previousHandle = *previous;

    CBrush red(RGB(255, 0, 0));
    const RECT all{0, 0, 8, 4};
    memory.FillRect(&all, &red);
    EXPECT_EQ(memory.GetPixel(7, 3), RGB(255, 0, 0));
    BITMAP info{};
    picture.GetBitmap(&info);
    EXPECT_EQ(info.bmWidth, 8);
    EXPECT_EQ(info.bmHeight, 4);

    // The application's idle time drops temporary wrappers but keeps their handles.
    CWinApp app("gdi");
    app.OnIdle(0);
    EXPECT_EQ(GetObject(previousHandle, sizeof info, &info), int(sizeof info));
    // Puts the first bitmap back through a fresh wrapper, so picture is no longer selected when it
    // is destroyed.
    memory.SelectObject(CBitmap::FromHandle(previousHandle));
}

TEST(CRgn, ForwardsToTheRegionFunctions) {
    EnsureApplication();
    CRgn a, b, both;
    ASSERT_TRUE(a.CreateRectRgn(0, 0, 10, 10));
    ASSERT_TRUE(b.CreateRectRgn(20, 0, 30, 10));
    // CombineRgn needs an existing destination region; an empty one will do.
    ASSERT_TRUE(both.CreateRectRgn(0, 0, 0, 0));
    EXPECT_EQ(both.CombineRgn(&a, &b, RGN_OR), COMPLEXREGION);
    EXPECT_TRUE(both.PtInRegion(25, 5));
    // 15 lies in the gap between 0..10 and 20..30.
    EXPECT_FALSE(both.PtInRegion(15, 5));
    RECT box{};
    both.GetRgnBox(&box);
    EXPECT_EQ(box.right, 30);
}

} // namespace
