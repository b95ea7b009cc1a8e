// Cost of the board's copies: one 400 x 40 BitBlt, a whole tick with its DCs, a zoom frame.
#include "win16/codepage.h"
#include "win16/gdi.h"
#include "win16/surface.h"

#include <QGuiApplication>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

// Measures copying a prepared 400 x 40 text picture to a window surface: plain, stretched, in
// single rows and as a whole tick that makes its DCs anew. main draws the picture once, then each
// figure runs its copy through this function, which passes the call's index and returns the mean
// in nanoseconds. The picture, the surface and the clip region are shared by all figures and must
// outlive them.
template <typename F> double NanosPerCall(int calls, F f) {
    const auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i)
        f(i);
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - begin)
               .count() /
           calls;
}

} // namespace

int main(int argc, char** argv) {
    // Must come before the QGuiApplication, which picks its platform when it is constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    // The message picture: text rendered once into a 400 x 40 bitmap.
    HDC pictureDC = CreateCompatibleDC(0);
    HBITMAP picture = CreateCompatibleBitmap(pictureDC, 400, 40);
    SelectObject(pictureDC, picture);
    LOGFONT lf{};
    // A negative height asks for the height of the characters, without the leading above them.
    lf.lfHeight = -32;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    std::strcpy(lf.lfFaceName, SJ("ＭＳ ゴシック"));
    HFONT font = CreateFontIndirect(&lf);
    SelectObject(pictureDC, font);
    const char* text = SJ("会議は十五時から第二会議室です ");
    // The length is in bytes of the Shift JIS text, where a kanji takes two.
    TextOut(pictureDC, 0, 0, text, int16_t(std::strlen(text)));

    // The window: a 420 x 60 backing picture with the board's clip region.
    QImage surface(420, 60, QImage::Format_ARGB32_Premultiplied);
    surface.fill(Qt::lightGray);
    // Right and bottom edges are exclusive. The copies reach at most 12 + 400 = 412 across and the
    // stretched one 415 by 55, so all lie within the region and are copied in full.
    HRGN clip = CreateRectRgn(4, 4, 417, 56);

    HDC window = win16::CreateSurfaceDC(1, &surface, QPoint(0, 0), surface.rect());
    SelectClipRgn(window, clip);
    // The target moves through eight positions, 5 to 12, so the copy does not always meet the same
    // alignment.
    const double blit = NanosPerCall(20000, [&](int i) {
        BitBlt(window, int16_t(5 + i % 8), 5, 400, 40, pictureDC, 0, 0, SRCCOPY);
    });
    const double stretch = NanosPerCall(
        5000, [&](int) { StretchBlt(window, 5, 5, 410, 50, pictureDC, 0, 0, 400, 40, SRCCOPY); });
    // Every second row is copied by itself, 20 calls in all, so this shows the fixed cost of a
    // BitBlt more than the cost of its pixels.
    const double blind = NanosPerCall(5000, [&](int) {
        for (int16_t row = 0; row < 40; row += 2)
            BitBlt(window, 5, int16_t(5 + row), 400, 1, pictureDC, 0, row, SRCCOPY);
    });
    win16::DeleteSurfaceDC(window);

    // A whole tick as the board makes it: window DC, clip, memory DC, copy, release.
    const double tick = NanosPerCall(20000, [&](int i) {
        HDC dc = win16::CreateSurfaceDC(1, &surface, QPoint(0, 0), surface.rect());
        SelectClipRgn(dc, clip);
        HDC mem = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(mem, picture);
        BitBlt(dc, int16_t(5 + i % 8), 5, 400, 40, mem, 0, 0, SRCCOPY);
        // The old bitmap goes back in before the DC is deleted, so that the picture is not left
        // selected in a DC that is gone.
        SelectObject(mem, old);
        DeleteDC(mem);
        win16::DeleteSurfaceDC(dc);
    });

    std::printf("%-40s %10.0f ns\n", "BitBlt 400 x 40 SRCCOPY through a region", blit);
    std::printf("%-40s %10.0f ns\n", "board tick (DCs + clip + BitBlt)", tick);
    std::printf("%-40s %10.0f ns\n", "StretchBlt 400 x 40 -> 410 x 50", stretch);
    std::printf("%-40s %10.0f ns\n", "blind tick (20 one-row copies)", blind);
    // 50 ms are 50e6 ns, so a tick of 5,000 ns takes 0.01 % of its interval.
    std::printf("budget per 50 ms tick: %.4f %% for the board tick\n", tick / 50e6 * 100);
    return 0;
}
