// What a real window shows after drawing through GetDC outside WM_PAINT: a focus frame drawn
// twice leaves the screen as it was, also where it crosses the client area's edge.
#include "window_support.h"

#include "win16/gdi.h"

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

using namespace wintest;

namespace {

constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_VISIBLE;

QImage Screen(const char* title) {
    PumpUntil([] { return false; }, 30); // lets Qt bring the screen up to date
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == QString::fromUtf8(title))
            return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    return QImage();
}

void WithDC(HWND h, const std::function<void(HDC)>& draw) {
    HDC dc = GetDC(h);
    ASSERT_NE(dc, 0);
    draw(dc);
    ReleaseDC(h, dc);
}

TEST(AcceptScreen, FocusFrameDrawnTwiceThroughGetDCRestoresTheScreen) {
    const RECT cases[] = {
        {10, 8, 90, 40},    // inside the client area
        {-6, -6, 30, 20},   // across its top-left edge, where the frame lies
        {150, 50, 260, 90}, // across its bottom-right edge
        {20, 20, 21, 60},   // one pixel wide
    };
    HWND h = CreateWindow(TestClass(), "focus", kStyle, 0, 0, 200, 100, 0, 0, Instance(), nullptr);
    ASSERT_NE(h, 0);
    PumpUntil([&] { return !Messages(h, {WM_PAINT}).empty(); });
    // A picture in which neighbouring pixels differ, so that any stray pixel shows.
    WithDC(h, [](HDC dc) {
        for (int16_t y = 0; y < 80; y += 4)
            for (int16_t x = 0; x < 200; x += 4) {
                HBRUSH b = CreateSolidBrush(RGB(x, y * 3, (x + y) & 0xFF));
                RECT r{x, y, int16_t(x + 4), int16_t(y + 4)};
                FillRect(dc, &r, b);
                DeleteObject(b);
            }
    });
    const QImage before = Screen("focus");
    ASSERT_FALSE(before.isNull());
    for (const RECT& r : cases) {
        WithDC(h, [&](HDC dc) { DrawFocusRect(dc, &r); });
        EXPECT_NE(Screen("focus"), before) << r.left << "," << r.top;
        WithDC(h, [&](HDC dc) { DrawFocusRect(dc, &r); });
        EXPECT_EQ(Screen("focus"), before) << r.left << "," << r.top;
    }
    // Both calls inside one DC as well as across two.
    WithDC(h, [&](HDC dc) {
        DrawFocusRect(dc, &cases[0]);
        DrawFocusRect(dc, &cases[0]);
    });
    EXPECT_EQ(Screen("focus"), before);
    DestroyWindow(h);
}

} // namespace
