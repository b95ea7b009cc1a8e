// Cost of one 400 x 40 BitBlt into a real window through GetDC/ReleaseDC, screen update included.
#include "win16/codepage.h"
#include "win16/gdi.h"
#include "win16/program.h"
#include "win16/user.h"

#include <QByteArray>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

// Measures what it costs to put a prepared picture into a window, the way a scrolling board does
// at each tick. main draws a line of text once into a memory bitmap, then repeatedly takes the
// window's DC, sets a clip region, copies the bitmap and releases the DC. Pump runs inside the
// timed loop, so the handling of resulting messages is part of the mean that is printed.
LRESULT CALLBACK BoardProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(window, message, wParam, lParam);
}

// Lets the screen catch up, as the board's message loop does between ticks.
void Pump() {
    MSG msg;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

} // namespace

int main(int argc, char** argv) {
    // Qt reads this variable when its application object is made, so it is set before the program
    // is initialised; a value from the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    HINSTANCE instance = 0, previous = 0;
    LPSTR cmdLine = nullptr;
    Win16InitProgram(argc, argv, &instance, &previous, &cmdLine);

    WNDCLASS wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = BoardProc;
    wc.hInstance = instance;
    wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
    wc.lpszClassName = "BenchBoard";
    RegisterClass(&wc);
    const HWND window =
        CreateWindow("BenchBoard", "Korvan",
                     WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX, 0, 0,
                     428, 88, 0, 0, instance, nullptr);
    ShowWindow(window, SW_SHOW);
    Pump();

    HDC screen = GetDC(window);
    HDC pictureDC = CreateCompatibleDC(screen);
    // Made from the window's DC and not from pictureDC: a new memory DC holds a monochrome bitmap,
    // and one compatible with it would have no colours.
    HBITMAP picture = CreateCompatibleBitmap(screen, 400, 40);
    ReleaseDC(window, screen);
    SelectObject(pictureDC, picture);
    LOGFONT lf{};
    // A negative height asks for characters 32 units high, without the internal leading a positive
    // value would include.
    lf.lfHeight = -32;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    std::strcpy(lf.lfFaceName, SJ("ＭＳ 明朝"));
    HFONT font = CreateFontIndirect(&lf);
    SelectObject(pictureDC, font);
    const char* text = SJ("会議は十五時から第二会議室です ");
    TextOut(pictureDC, 0, 0, text, int16_t(std::strlen(text)));
    // The right and bottom edges are exclusive. The copies below cover at most x 5 to 412 and y 5
    // to 45, so the region adds its cost but cuts nothing off.
    HRGN clip = CreateRectRgn(4, 4, 417, 56);

    const int calls = 5000;
    const auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i) {
        HDC dc = GetDC(window);
        // Selected anew each time, since the window class has no DC of its own and GetDC hands out
        // one with default settings. GDI copies the region, so one clip serves all rounds.
        SelectClipRgn(dc, clip);
        // The target moves through x = 5 to 12 and starts again, so consecutive copies never land
        // on the same place.
        BitBlt(dc, int16_t(5 + i % 8), 5, 400, 40, pictureDC, 0, 0, SRCCOPY);
        ReleaseDC(window, dc);
        Pump();
    }
    const double ns =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - begin).count() /
        calls;
    std::printf("%-52s %10.0f ns\n", "GetDC + BitBlt 400 x 40 + ReleaseDC + screen update", ns);
    std::printf("platform: %s\n", qgetenv("QT_QPA_PLATFORM").constData());

    DeleteObject(clip);
    // The DC goes first because the bitmap and the font are still selected into it, and GDI
    // objects must not be deleted while selected.
    DeleteDC(pictureDC);
    DeleteObject(picture);
    DeleteObject(font);
    DestroyWindow(window);
    return 0;
}
