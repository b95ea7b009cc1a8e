// Shared by the GDI tests: the application object, memory DCs over bitmaps, pixel reads.
#pragma once

#include "win16/gdi.h"
#include "win16/surface.h"

#include <QGuiApplication>

#include <vector>

namespace gditest {

inline void EnsureApplication() {
    static int argc = 1;
    static char name[] = "gdi-test";
    static char* argv[] = {name, nullptr};
    if (!qGuiApp)
        new QGuiApplication(argc, argv);
}

// A memory DC with its own bitmap, filled with one colour.
struct MemoryDC {
    HDC dc = 0;
    HBITMAP bitmap = 0;
    HGDIOBJ previous = 0;

    MemoryDC(int width, int height, COLORREF fill = RGB(255, 255, 255)) {
        EnsureApplication();
        dc = CreateCompatibleDC(0);
        bitmap = CreateCompatibleBitmap(dc, int16_t(width), int16_t(height));
        previous = SelectObject(dc, bitmap);
        Fill(0, 0, width, height, fill);
    }
    MemoryDC(const MemoryDC&) = delete;
    MemoryDC& operator=(const MemoryDC&) = delete;
    ~MemoryDC() {
        SelectObject(dc, previous);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    void Fill(int left, int top, int right, int bottom, COLORREF color) const {
        const RECT r{int16_t(left), int16_t(top), int16_t(right), int16_t(bottom)};
        HBRUSH brush = CreateSolidBrush(color);
        FillRect(dc, &r, brush);
        DeleteObject(brush);
    }
    COLORREF At(int x, int y) const { return GetPixel(dc, int16_t(x), int16_t(y)); }
    // Every pixel, row by row.
    std::vector<QRgb> Pixels() const {
        const QImage image = win16::BitmapOf(bitmap);
        std::vector<QRgb> pixels;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                pixels.push_back(image.pixel(x, y));
        return pixels;
    }
    // A picture in which every pixel differs from its neighbours.
    void Pattern() const {
        const QImage image = win16::BitmapOf(bitmap);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                SetPixel(dc, int16_t(x), int16_t(y), RGB(x * 7, y * 11, (x + y) * 3));
    }
};

} // namespace gditest
