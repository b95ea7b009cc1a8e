// Painting (win16/user/paint.cpp): WM_PAINT with the class background, and drawing through
// GetDC outside WM_PAINT reaching the screen.
#include "window_support.h"

#include "win16/gdi.h"

#include <QApplication>
#include <QBackingStore>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

using namespace wintest;

namespace {

constexpr DWORD kBoardStyle = 0x00CE0000;

// What the screen shows of the window: its Qt window grabbed.
QImage Screen(const char* title) {
    // The window is found by its title, so a test needs a title of its own: windows from earlier
    // tests may still be open. With no match the result is a null image, whose pixels must not be
    // read.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == QString::fromUtf8(title))
            return w->grab().toImage();
    return QImage();
}

// Gives the offset of the client area from the outer corner of the window. The grabbed picture
// includes the frame, so this is added to client coordinates to find a pixel in it.
QPoint ClientOrigin(HWND h) {
    RECT outer;
    GetWindowRect(h, &outer);
    POINT p{0, 0};
    ClientToScreen(h, &p);
    return QPoint(p.x - outer.left, p.y - outer.top);
}

TEST(Paint, InvalidatedWindowErasesWithItsClassBrushThenPaints) {
    HWND h = CreateWindow(TestClass(), "erase", kBoardStyle | WS_VISIBLE, 0, 0, 200, 100, 0, 0,
                          Instance(), nullptr);
    ASSERT_NE(h, 0);
    // The first painting has to be over before the log is cleared, or its messages would mix with
    // those of the InvalidateRect below.
    PumpUntil([&] { return !Messages(h, {WM_PAINT}).empty(); });
    Log().clear();
    RECT part{10, 10, 50, 30};
    InvalidateRect(h, &part, TRUE);
    UpdateWindow(h);
    // WM_PAINT is logged first because the erasing is done while it is being handled, not before
    // it.
    EXPECT_EQ(Messages(h, {WM_ERASEBKGND, WM_PAINT}), (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
    const QImage shot = Screen("erase");
    ASSERT_FALSE(shot.isNull());
    // The colour is taken apart because a COLORREF keeps red in its lowest byte and Qt keeps blue
    // there.
    const QColor window =
        QColor::fromRgb(GetRValue(GetSysColor(COLOR_WINDOW)), GetGValue(GetSysColor(COLOR_WINDOW)),
                        GetBValue(GetSysColor(COLOR_WINDOW)));
    // The client point (20, 20) lies inside the invalidated part, which runs from (10, 10) to (50,
    // 30).
    EXPECT_EQ(shot.pixelColor(ClientOrigin(h) + QPoint(20, 20)), window);
    // Nothing waits any more.
    Log().clear();
    // The painting above made the window valid, so UpdateWindow has nothing to send.
    UpdateWindow(h);
    EXPECT_TRUE(Messages(h, {WM_PAINT}).empty());
}

TEST(Paint, DrawingThroughGetDCOutsidePaintReachesTheScreen) {
    HWND h = CreateWindow(TestClass(), "getdc", kBoardStyle | WS_VISIBLE, 0, 0, 200, 100, 0, 0,
                          Instance(), nullptr);
    PumpUntil([&] { return !Messages(h, {WM_PAINT}).empty(); });
    HDC dc = GetDC(h);
    ASSERT_NE(dc, 0);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // Right and bottom are exclusive: the last red pixel is (24, 15), and (25, 16) keeps its old
    // colour.
    RECT r{5, 6, 25, 16};
    FillRect(dc, &r, red);
    ReleaseDC(h, dc);
    DeleteObject(red);
    PumpUntil([] { return false; }, 50); // lets Qt bring the screen up to date
    const QImage shot = Screen("getdc");
    ASSERT_FALSE(shot.isNull());
    const QPoint origin = ClientOrigin(h);
    EXPECT_EQ(shot.pixelColor(origin + QPoint(5, 6)), QColor(255, 0, 0));
    EXPECT_EQ(shot.pixelColor(origin + QPoint(24, 15)), QColor(255, 0, 0));
    EXPECT_NE(shot.pixelColor(origin + QPoint(25, 16)), QColor(255, 0, 0));
    // The frame is not the client's: drawing at negative client coordinates stays inside.
    dc = GetDC(h);
    // Reaches 10 pixels into the frame and 3 into the client area. Clipping must leave the pixel
    // just outside the client corner alone and still paint the corner itself.
    RECT outside{-10, -10, 3, 3};
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    FillRect(dc, &outside, blue);
    ReleaseDC(h, dc);
    DeleteObject(blue);
    // Grabbed without pumping messages first, so the drawing must already be part of what the
    // window shows.
    const QImage after = Screen("getdc");
    EXPECT_NE(after.pixelColor(origin - QPoint(1, 1)), QColor(0, 0, 255));
    EXPECT_EQ(after.pixelColor(origin), QColor(0, 0, 255));
}

// What the window's backing store holds, that the display server is sent.
QImage Store(const char* title) {
    // The device type is checked before the cast, since a backing store need not paint into a
    // QImage. The returned image is a copy that later painting does not change.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == QString::fromUtf8(title) && w->backingStore())
            if (QPaintDevice* d = w->backingStore()->paintDevice();
                d->devType() == QInternal::Image)
                return *static_cast<QImage*>(d);
    return QImage();
}

// Drawing outside WM_PAINT goes to the screen when the loop next waits, past the painting of
// the frame's widget, and leaves a control's own pixels in the store alone.
TEST(Paint, DrawingReachesTheBackingStoreAroundTheControlsWhenTheLoopWaits) {
    HWND h = CreateWindow(TestClass(), "store", kBoardStyle | WS_VISIBLE, 0, 0, 200, 100, 0, 0,
                          Instance(), nullptr);
    // Covers x from 100 to 159 and y from 20 to 43 of the client area.
    HWND button = CreateWindow("BUTTON", "OK", WS_CHILD | WS_VISIBLE, 100, 20, 60, 24, h, HMENU(1),
                               Instance(), nullptr);
    ASSERT_NE(button, 0);
    PumpUntil([&] { return !Messages(h, {WM_PAINT}).empty(); });
    // The condition never holds, so this pumps for its full time and lets the first painting
    // settle before the drawing under test.
    PumpUntil([] { return false; }, 50);
    HDC dc = GetDC(h);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // Covers the whole client area, the place of the button included.
    RECT all{0, 0, 200, 100};
    FillRect(dc, &all, red);
    ReleaseDC(h, dc);
    DeleteObject(red);
    MSG msg;
    // Looking for a message counts as the loop waiting and sends the drawing on to the store.
    // PM_NOREMOVE leaves any message it finds in the queue.
    PeekMessage(&msg, 0, 0, 0, PM_NOREMOVE);
    const QImage store = Store("store");
    ASSERT_FALSE(store.isNull());
    const QPoint origin = ClientOrigin(h);
    EXPECT_EQ(store.pixelColor(origin + QPoint(5, 6)), QColor(255, 0, 0));
    // The pixel (99, 30) is the last one left of the button and must be red; (130, 32) is in the
    // middle of the button and must not be.
    EXPECT_EQ(store.pixelColor(origin + QPoint(99, 30)), QColor(255, 0, 0));
    EXPECT_NE(store.pixelColor(origin + QPoint(130, 32)), QColor(255, 0, 0));
    DestroyWindow(h);
}

TEST(Paint, AChildDrawsIntoItsPartOfTheParentsPicture) {
    // A popup without caption or border has its client area at the window's corner, so the picture
    // is read below without adding ClientOrigin.
    HWND parent = CreateWindow(TestClass(), "parent", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, 0, 0,
                               Instance(), nullptr);
    HWND child = CreateWindow(TestClass(), "", WS_CHILD | WS_VISIBLE, 50, 40, 30, 20, parent,
                              HMENU(1), Instance(), nullptr);
    PumpUntil([&] { return !Messages(child, {WM_PAINT}).empty(); });
    HDC dc = GetDC(child);
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    // Far larger than the child on every side, so the drawing must be clipped. The child takes up
    // (50, 40) to (79, 59) of the parent: those two corners turn green, while (80, 60) and (49,
    // 39) just beyond them do not.
    RECT all{-100, -100, 100, 100};
    FillRect(dc, &all, green);
    ReleaseDC(child, dc);
    DeleteObject(green);
    const QImage shot = Screen("parent");
    EXPECT_EQ(shot.pixelColor(50, 40), QColor(0, 255, 0));
    EXPECT_EQ(shot.pixelColor(79, 59), QColor(0, 255, 0));
    EXPECT_NE(shot.pixelColor(80, 60), QColor(0, 255, 0));
    EXPECT_NE(shot.pixelColor(49, 39), QColor(0, 255, 0));
}

} // namespace
