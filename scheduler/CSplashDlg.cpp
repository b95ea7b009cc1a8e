// CSplashDlg: a bordered popup that draws the icon and the version until creation ends.
#include "scheduler/CSplashDlg.h"

#include "afx/CWinApp.h"
#include "win16/gdi.h"
#include "win16/kernel.h"
#include "win16/user.h"

#include <cstring>

namespace {

constexpr char kSplashClass[] = "KorvanSplash";
constexpr UINT kVersionString = 3;
constexpr int kVersionBytes = 10;

// The window's place and size in dialog units of its 10-point font, as pixels.
constexpr int DialogX(int units) {
    return units * 6 / 4;
}
constexpr int DialogY(int units) {
    return units * 13 / 8;
}

void Paint(HWND hWnd) {
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(hWnd, &paint);
    const HINSTANCE instance = AfxGetInstanceHandle();
    if (const HICON icon = LoadIcon(instance, MAKEINTRESOURCE(2)))
        DrawIcon(dc, int16_t(DialogX(8)), int16_t(DialogY(8)), icon);
    SetBkMode(dc, TRANSPARENT);
    const char caption[] = "Korvan  Version";
    TextOut(dc, int16_t(DialogX(40)), int16_t(DialogY(12)), caption, int16_t(sizeof caption - 1));
    char version[kVersionBytes + 1] = {};
    const int16_t length = LoadString(instance, kVersionString, version, sizeof version);
    if (length > 0)
        TextOut(dc, int16_t(DialogX(40)), int16_t(DialogY(28)), version, length);
    EndPaint(hWnd, &paint);
}

LRESULT CALLBACK SplashProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        Paint(hWnd);
        return 0;
    }
    return DefWindowProc(hWnd, message, wParam, lParam);
}

bool RegisterSplashClass() {
    WNDCLASS wc;
    std::memset(&wc, 0, sizeof wc);
    if (GetClassInfo(AfxGetInstanceHandle(), kSplashClass, &wc))
        return true;
    wc.lpfnWndProc = SplashProc;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = HBRUSH(COLOR_BTNFACE + 1);
    wc.lpszClassName = kSplashClass;
    return RegisterClass(&wc) != 0;
}

} // namespace

CSplashDlg::~CSplashDlg() {
    DestroyWindow();
}

BOOL CSplashDlg::Create() {
    if (!RegisterSplashClass())
        return FALSE;
    m_hWnd = CreateWindow(kSplashClass, "", WS_POPUP | WS_BORDER | WS_VISIBLE,
                          int16_t(DialogX(150)), int16_t(DialogY(100)), int16_t(DialogX(181)),
                          int16_t(DialogY(55)), 0, 0, AfxGetInstanceHandle(), nullptr);
    if (m_hWnd)
        UpdateWindow(m_hWnd);
    return m_hWnd != 0;
}

void CSplashDlg::DestroyWindow() {
    if (m_hWnd)
        ::DestroyWindow(m_hWnd);
    m_hWnd = 0;
}
