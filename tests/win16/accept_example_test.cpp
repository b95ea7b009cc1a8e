// The example program as a process on a private desktop: its window found by class, its
// picture with the text from the memory bitmap, its menus, its message boxes and its ends.
#include "example/example_ids.h"
#include "msgbox_log.h"
#include "window_support.h"

#include "win16/codepage.h"
#include "win16/gdi.h"
#include "win16/menu.h"

#include <QApplication>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

using namespace wintest;

namespace {

constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX;
constexpr QRgb kPaper = qRgb(255, 255, 204);

void EnsureApplication() {
    static int argc = 1;
    static char name[] = "accept-test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QApplication(argc, argv);
}

// One run of the example program; killed at the end of the test if it still runs.
struct Example {
    std::unique_ptr<Peer> peer;
    HWND window = 0;

    explicit Example(const std::vector<std::string>& args = {}) {
        EnsureApplication();
        peer = std::make_unique<Peer>("korexample", args);
        PumpUntil([&] { return (window = FindWindow(example::kClassName, nullptr)) != 0; });
    }
    LRESULT Ask(UINT message, WPARAM wParam = 0) { return SendMessage(window, message, wParam, 0); }
    bool Painted() {
        return PumpUntil([&] { return Ask(example::kPaints) > 0; });
    }
    // The exit status, or -1 when the program does not end.
    int WaitForEnd() { return peer->Ended() ? peer->ExitCode() : -1; }
};

QImage WaitForPicture(const char* name) {
    PumpUntil([&] { return QFile::exists(name); });
    return QImage(QString::fromUtf8(name));
}

QRgb SysRgb(int16_t index) {
    const COLORREF c = GetSysColor(index);
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

bool Dark(QRgb c) {
    return qGray(c) < 128;
}

// The extent of the example's text as this process measures it with the same font.
SIZE TextExtent() {
    HDC dc = CreateCompatibleDC(0);
    LOGFONT lf{};
    lf.lfHeight = example::kTextHeight;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    std::strcpy(lf.lfFaceName, SJ(example::kFaceUtf8));
    HFONT font = CreateFontIndirect(&lf);
    HGDIOBJ old = SelectObject(dc, font);
    const char* text = SJ(example::kTextUtf8);
    const DWORD extent = GetTextExtent(dc, text, int16_t(std::strlen(text)));
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
    return SIZE{int16_t(LOWORD(extent)), int16_t(HIWORD(extent))};
}

TEST(AcceptExample, ShowsItsCaptionedWindowWithTheTextDrawnThroughABitmap) {
    Example ex({"--snapshot"});
    ASSERT_NE(ex.window, 0);
    EXPECT_EQ(FindWindow(example::kClassName, SJ("Korvan 見本")), ex.window);
    char title[32] = {};
    GetWindowText(ex.window, title, sizeof title);
    EXPECT_STREQ(title, SJ("Korvan 見本"));

    const QImage shot = WaitForPicture("snapshot-0-frame.png");
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(shot.size(), QSize(380, 140));
    RECT frame{0, 0, 0, 0};
    AdjustWindowRect(&frame, kStyle, FALSE);
    const QPoint client(-frame.left, -frame.top);

    // The caption band has the caption colour, active or not; the title is drawn on it.
    const int captionY = client.y() - GetSystemMetrics(SM_CYCAPTION) / 2;
    const QRgb band = shot.pixel(shot.width() - GetSystemMetrics(SM_CXSIZE) * 2, captionY);
    const bool active = band == SysRgb(COLOR_ACTIVECAPTION);
    EXPECT_TRUE(active || band == SysRgb(COLOR_INACTIVECAPTION));
    const QRgb titleColour = SysRgb(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT);
    int titlePixels = 0;
    for (int x = 0; x < shot.width(); ++x)
        titlePixels += shot.pixel(x, captionY) == titleColour;
    EXPECT_GT(titlePixels, 3);

    // The bitmap lands where the program copied it, its paper framed by the window colour.
    const SIZE extent = TextExtent();
    ASSERT_GT(extent.cx, 0);
    const QRect paper(client + QPoint(example::kTextX, example::kTextY),
                      QSize(extent.cx + 2 * example::kPad, extent.cy + 2 * example::kPad));
    const QRgb window = SysRgb(COLOR_WINDOW);
    EXPECT_EQ(shot.pixel(paper.topLeft()), kPaper);
    EXPECT_EQ(shot.pixel(paper.bottomRight()), kPaper);
    EXPECT_EQ(shot.pixel(paper.topLeft() - QPoint(1, 1)), window);
    EXPECT_EQ(shot.pixel(paper.bottomRight() + QPoint(1, 1)), window);

    // Its text: dark glyphs spanning about the measured extent, none outside the paper.
    int left = shot.width(), right = -1, outside = 0;
    const QRect clientArea(client, QSize(380 - 2 * client.x(), 140 - client.y() - client.x()));
    for (int y = clientArea.top(); y <= clientArea.bottom(); ++y)
        for (int x = clientArea.left(); x <= clientArea.right(); ++x) {
            if (!Dark(shot.pixel(x, y)))
                continue;
            if (!paper.contains(x, y)) {
                ++outside;
                continue;
            }
            left = std::min(left, x);
            right = std::max(right, x);
        }
    EXPECT_EQ(outside, 0);
    ASSERT_GE(right, left);
    EXPECT_GE(right - left + 1, extent.cx * 9 / 10);
    EXPECT_LE(right - left + 1, int(extent.cx));
}

TEST(AcceptExample, MenuCommandsShowTheirMessageBoxes) {
    struct Case {
        UINT message;
        WPARAM id;
        const char* text; // as the log writes it
    };
    const Case cases[] = {
        {WM_COMMAND, example::kAbout, "窓の層の見本です。\\n右ボタンでメニューが開きます。"},
        {WM_SYSCOMMAND, example::kSysAbout, "システムメニューから選ばれました。"},
        {WM_SYSCOMMAND, example::kSysAbout | 0x0003, "システムメニューから選ばれました。"},
    };
    Example ex;
    ASSERT_NE(ex.window, 0);
    ASSERT_TRUE(ex.Painted());
    size_t expected = 0;
    for (const Case& c : cases) {
        ASSERT_TRUE(PostMessage(ex.window, c.message, c.id, 0));
        ++expected;
        ASSERT_TRUE(PumpUntil([&] { return testsupport::MessageBoxLog().size() >= expected; }))
            << c.id;
        EXPECT_EQ(testsupport::MessageBoxLog().back(), std::string("Korvan 見本\t") + c.text)
            << c.id;
    }
    EXPECT_EQ(testsupport::MessageBoxLog().size(), expected);
}

// Each menu is opened by what a click would post; while it is open the program still answers
// other processes, and the menu shows on screen with its items.
TEST(AcceptExample, MenusOpenAndTheProgramKeepsAnswering) {
    struct Case {
        const char* what;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        int minItems;
    };
    const Case cases[] = {
        {"popup", WM_RBUTTONUP, 0, MAKELPARAM(40, 30), 2},
        {"system", WM_SYSCOMMAND, SC_MOUSEMENU, 0, 5},
    };
    int n = 1;
    for (const Case& c : cases) {
        Example ex;
        ASSERT_NE(ex.window, 0) << c.what;
        ASSERT_TRUE(ex.Painted());
        ASSERT_TRUE(PostMessage(ex.window, c.message, c.wParam, c.lParam));
        EXPECT_TRUE(PumpUntil([&] { return ex.Ask(example::kPopups) > 0; })) << c.what;
        EXPECT_GE(ex.Ask(example::kSnapshot, WPARAM(n)), 2) << c.what;
        const std::string name = "snapshot-" + std::to_string(n) + "-menu.png";
        const QImage menu = WaitForPicture(name.c_str());
        ASSERT_FALSE(menu.isNull()) << c.what;
        EXPECT_GE(menu.height(), c.minItems * GetSystemMetrics(SM_CYMENU) * 3 / 4) << c.what;
        int dark = 0;
        for (int y = 0; y < menu.height(); ++y)
            for (int x = 0; x < menu.width(); ++x)
                dark += Dark(menu.pixel(x, y));
        EXPECT_GT(dark, 50) << c.what; // the items' texts
        ex.peer->Kill();
        EXPECT_EQ(FindWindow(example::kClassName, nullptr), 0) << c.what;
        ++n;
    }
}

TEST(AcceptExample, EveryWayOutEndsTheProgramAndLeavesNoWindow) {
    struct Case {
        const char* what;
        UINT message; // WM_NULL: the program ends by itself
        WPARAM wParam;
    };
    const Case cases[] = {
        {"--exit-after-paint", WM_NULL, 0},
        {"", WM_CLOSE, 0},
        {"", WM_COMMAND, example::kExit},
        {"", WM_SYSCOMMAND, SC_CLOSE},
    };
    for (const Case& c : cases) {
        Example ex(*c.what ? std::vector<std::string>{c.what} : std::vector<std::string>{});
        if (c.message != WM_NULL) {
            ASSERT_NE(ex.window, 0) << c.message;
            ASSERT_TRUE(ex.Painted());
            ASSERT_TRUE(PostMessage(ex.window, c.message, c.wParam, 0));
        }
        EXPECT_EQ(ex.WaitForEnd(), 0) << c.message;
        EXPECT_FALSE(IsWindow(ex.window)) << c.message;
        EXPECT_EQ(FindWindow(example::kClassName, nullptr), 0) << c.message;
    }
}

} // namespace
