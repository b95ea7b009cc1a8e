// The example program: a captioned window with an item in its system menu, a popup menu on
// the right button, a message box, and a Japanese text drawn through a memory bitmap.
#include "example_ids.h"

#include "win16/codepage.h"
#include "win16/gdi.h"
#include "win16/menu.h"
#include "win16/program.h"
#include "win16/user.h"

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QWidget>

#include <cstring>
#include <string>

using namespace example;

namespace {

constexpr DWORD kStyle =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_VISIBLE;
constexpr COLORREF kPaper = RGB(255, 255, 204);

struct State {
    HDC memoryDC = 0;
    HBITMAP bitmap = 0;
    HGDIOBJ oldBitmap = 0;
    HFONT font = 0;
    HGDIOBJ oldFont = 0;
    int16_t width = 0, height = 0;
    HMENU popup = 0;
    int paints = 0, popups = 0;
    bool snapshotAtStart = false, exitAfterPaint = false;
};

State g;

const char* Title() {
    return SJ("Korvan 見本");
}

// The text is rendered once into a bitmap of its own size plus a margin; painting only copies.
void MakeTextBitmap() {
    g.memoryDC = CreateCompatibleDC(0);
    LOGFONT lf{};
    lf.lfHeight = kTextHeight;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    std::strcpy(lf.lfFaceName, SJ(kFaceUtf8));
    g.font = CreateFontIndirect(&lf);
    g.oldFont = SelectObject(g.memoryDC, g.font);
    const char* text = SJ(kTextUtf8);
    const DWORD extent = GetTextExtent(g.memoryDC, text, int16_t(std::strlen(text)));
    g.width = int16_t(LOWORD(extent) + 2 * kPad);
    g.height = int16_t(HIWORD(extent) + 2 * kPad);
    g.bitmap = CreateCompatibleBitmap(g.memoryDC, g.width, g.height);
    g.oldBitmap = SelectObject(g.memoryDC, g.bitmap);
    HBRUSH paper = CreateSolidBrush(kPaper);
    RECT all{0, 0, g.width, g.height};
    FillRect(g.memoryDC, &all, paper);
    DeleteObject(paper);
    SetBkMode(g.memoryDC, TRANSPARENT);
    SetTextColor(g.memoryDC, RGB(0, 0, 0));
    TextOut(g.memoryDC, kPad, kPad, text, int16_t(std::strlen(text)));
}

void FreeTextBitmap() {
    SelectObject(g.memoryDC, g.oldBitmap);
    SelectObject(g.memoryDC, g.oldFont);
    DeleteObject(g.bitmap);
    DeleteObject(g.font);
    DeleteDC(g.memoryDC);
}

void MakeMenus(HWND h) {
    HMENU system = GetSystemMenu(h, FALSE);
    InsertMenu(system, 0, MF_BYPOSITION | MF_STRING, kSysAbout, SJ("この見本について(&A)..."));
    InsertMenu(system, 1, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
    g.popup = CreatePopupMenu();
    AppendMenu(g.popup, MF_STRING, kAbout, SJ("情報(&I)..."));
    AppendMenu(g.popup, MF_SEPARATOR, 0, nullptr);
    // Either the letter or the kana chooses the item.
    AppendMenu(g.popup, MF_STRING, kExit, SJ("終了(\x1EX\x1Fｼ)"));
}

// Saves every visible top-level window as snapshot-<n>-frame.png or snapshot-<n>-menu.png,
// each written under a temporary name first so that a reader never sees half a file.
int SaveSnapshots(int n) {
    int saved = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible())
            continue;
        const char* kind = qobject_cast<QMenu*>(w) ? "menu" : "frame";
        const QString name = QString("snapshot-%1-%2.png").arg(n).arg(kind);
        if (QFile::exists(name))
            continue; // a second menu of the same kind keeps the first picture
        if (w->grab().save(name + ".part", "PNG") && QFile::rename(name + ".part", name))
            ++saved;
    }
    return saved;
}

void ShowBox(HWND h, const char* text) {
    MessageBox(h, text, Title(), MB_OK | MB_ICONINFORMATION);
}

LRESULT CALLBACK ExampleProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        MakeTextBitmap();
        MakeMenus(h);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        BitBlt(dc, kTextX, kTextY, g.width, g.height, g.memoryDC, 0, 0, SRCCOPY);
        EndPaint(h, &ps);
        if (++g.paints == 1) {
            if (g.snapshotAtStart)
                PostMessage(h, kSnapshot, 0, 0);
            if (g.exitAfterPaint)
                PostMessage(h, WM_CLOSE, 0, 0);
        }
        return 0;
    }
    case WM_RBUTTONUP: {
        POINT at{int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))};
        ClientToScreen(h, &at);
        TrackPopupMenu(g.popup, TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0, h, nullptr);
        return 0;
    }
    case WM_INITMENUPOPUP:
        ++g.popups;
        return 0;
    case WM_COMMAND:
        if (wParam == kAbout)
            ShowBox(h, SJ("窓の層の見本です。\n右ボタンでメニューが開きます。"));
        else if (wParam == kExit)
            SendMessage(h, WM_CLOSE, 0, 0);
        return 0;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == kSysAbout) {
            ShowBox(h, SJ("システムメニューから選ばれました。"));
            return 0;
        }
        break;
    case kPaints:
        return g.paints;
    case kPopups:
        return g.popups;
    case kSnapshot:
        return SaveSnapshots(int(wParam));
    case WM_DESTROY:
        DestroyMenu(g.popup);
        FreeTextBitmap();
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProc(h, message, wParam, lParam);
}

} // namespace

// By hand: run tests-bin/korexample of a build under a display. Switches: --snapshot saves
// snapshot-0-frame.png after the first paint; --exit-after-paint closes the window after it.
int main(int argc, char** argv) {
    HINSTANCE instance = 0, previous = 0;
    LPSTR cmdLine = nullptr;
    Win16InitProgram(argc, argv, &instance, &previous, &cmdLine);
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        g.snapshotAtStart |= arg == "--snapshot";
        g.exitAfterPaint |= arg == "--exit-after-paint";
    }
    if (!previous) {
        WNDCLASS wc{};
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = ExampleProc;
        wc.hInstance = instance;
        wc.hCursor = LoadCursor(0, IDC_ARROW);
        wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
        wc.lpszClassName = kClassName;
        if (!RegisterClass(&wc))
            return 2;
    }
    HWND h = CreateWindow(kClassName, Title(), kStyle, 40, 40, 380, 140, 0, 0, instance, nullptr);
    if (!h)
        return 3;
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return int(msg.wParam);
}
