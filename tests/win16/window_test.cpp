// Windows and classes in one process (win16/user/window.cpp, class.cpp, geometry.cpp,
// words.cpp): creation and destruction, geometry, minimizing, properties.
#include "window_support.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace wintest;

namespace {

// Creates real windows of the shared test class and compares what the window calls report with the
// messages RecordProc logged. Creation and destruction are checked through message order, geometry
// through outer and client rectangles, and the rest through handles, properties and titles. Tests
// that read the log clear it just before the action they examine, since earlier windows write to
// the same one. A hook is installed where a test must step in while a message is being handled,
// and is removed again afterwards.
constexpr DWORD kBoardStyle = 0x00CE0000; // caption, system menu, sizing border, minimize box
constexpr DWORD kBarStyle = 0x00CA0000;   // caption, system menu, minimize box

// The id is passed in the menu parameter, which for a child window holds its control id. Position
// and size are fixed at (10, 20) and 200 x 100, and several tests below compute with those
// numbers.
HWND MakeWindow(DWORD style = kBarStyle, HWND parent = 0, int id = 0) {
    return CreateWindow(TestClass(), "window", style, 10, 20, 200, 100, parent, HMENU(id),
                        Instance(), nullptr);
}

TEST(Window, CreationSendsItsMessagesInOrder) {
    // Cleared before the call because these messages arrive while CreateWindow is still running.
    Log().clear();
    HWND h = CreateWindow(TestClass(), "created", kBarStyle | WS_VISIBLE, 0, 0, 200, 100, 0, 0,
                          Instance(), nullptr);
    ASSERT_NE(h, 0);
    EXPECT_EQ(Messages(h, {WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW}),
              (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW}));
    EXPECT_TRUE(IsWindowVisible(h));
    char title[16];
    EXPECT_EQ(GetWindowText(h, title, sizeof title), 7);
    EXPECT_STREQ(title, "created");
}

TEST(Window, CreateReturningMinusOneFailsTheCreation) {
    // The result is set to -1 for every message, but RecordProc uses it only when the hook returns
    // true, so WM_CREATE alone is answered with it.
    Hook() = [](HWND, UINT m, WPARAM, LPARAM, LRESULT* r) {
        *r = -1;
        return m == WM_CREATE;
    };
    Log().clear();
    EXPECT_EQ(MakeWindow(), 0);
    Hook() = nullptr;
    ASSERT_FALSE(Log().empty());
    // CreateWindow returned 0, so the handle of the failed window can only be taken from the first
    // logged message.
    const HWND tried = Log().front().window;
    EXPECT_FALSE(IsWindow(tried));
    EXPECT_EQ(Messages(tried, {WM_DESTROY}).size(), 1u);
}

TEST(Window, UnknownClassAndOrphanChildAreRefused) {
    EXPECT_EQ(CreateWindow("NoSuchClass", "", 0, 0, 0, 10, 10, 0, 0, Instance(), nullptr), 0);
    EXPECT_EQ(MakeWindow(WS_CHILD, 0x7FF1), 0);
    WNDCLASS wc{};
    wc.lpfnWndProc = RecordProc;
    // Calling TestClass here also makes sure the class is registered, so the second registration
    // meets an existing name even if this test runs alone.
    wc.lpszClassName = TestClass();
    EXPECT_EQ(RegisterClass(&wc), 0); // registered once per program
}

TEST(Window, DestroySendsDestroyWhileChildrenExistThenRemovesThem) {
    HWND parent = MakeWindow();
    HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, parent, 7);
    HWND grandchild = MakeWindow(WS_CHILD | WS_VISIBLE, child, 8);
    ASSERT_TRUE(child && grandchild);
    bool childAliveAtParentDestroy = false;
    Hook() = [&](HWND w, UINT m, WPARAM, LPARAM, LRESULT*) {
        // Looks at the child from inside the parent's WM_DESTROY, the moment at which a program
        // may still want to read its controls.
        if (w == parent && m == WM_DESTROY)
            childAliveAtParentDestroy = IsWindow(child) && GetDlgItem(parent, 7) == child;
        return false;
    };
    Log().clear();
    EXPECT_TRUE(DestroyWindow(parent));
    Hook() = nullptr;
    EXPECT_TRUE(childAliveAtParentDestroy);
    std::vector<std::pair<HWND, UINT>> order;
    for (const Seen& s : Log())
        if (s.message == WM_DESTROY || s.message == WM_NCDESTROY)
            order.push_back({s.window, s.message});
    // WM_DESTROY goes from the parent down and WM_NCDESTROY comes back from the innermost window
    // up, so each window outlives its children.
    const std::vector<std::pair<HWND, UINT>> expected{
        {parent, WM_DESTROY},       {child, WM_DESTROY},   {grandchild, WM_DESTROY},
        {grandchild, WM_NCDESTROY}, {child, WM_NCDESTROY}, {parent, WM_NCDESTROY}};
    EXPECT_EQ(order, expected);
    for (HWND h : {parent, child, grandchild})
        EXPECT_FALSE(IsWindow(h));
}

struct FrameCase {
    DWORD style;
    int extraWidth, extraHeight; // outer size minus client size
};

class WindowFrame : public testing::TestWithParam<FrameCase> {};

// Measures a 200 x 100 window and expects the client area to be smaller by exactly the frame of
// its style. AdjustWindowRect is then applied to that client size and must lead back to 200 x 100,
// which keeps the two calculations in agreement.
TEST_P(WindowFrame, ClientAreaIsOuterMinusTheExactFrame) {
    const FrameCase c = GetParam();
    HWND h = MakeWindow(c.style);
    RECT outer, client;
    GetWindowRect(h, &outer);
    GetClientRect(h, &client);
    EXPECT_EQ(outer.right - outer.left, 200);
    EXPECT_EQ(outer.bottom - outer.top, 100);
    EXPECT_EQ(client.right, 200 - c.extraWidth);
    EXPECT_EQ(client.bottom, 100 - c.extraHeight);
    RECT adjusted{0, 0, client.right, client.bottom};
    AdjustWindowRect(&adjusted, c.style, FALSE);
    EXPECT_EQ(adjusted.right - adjusted.left, 200);
    EXPECT_EQ(adjusted.bottom - adjusted.top, 100);
}

// With a frame of 4, a border of 1 and a caption of 20, the sizing style takes 8 x 28 and leaves a
// client of 192 x 72. The bar style takes 2 x 22 and leaves 198 x 78. A bare popup loses nothing.
INSTANTIATE_TEST_SUITE_P(
    Styles, WindowFrame,
    testing::Values(FrameCase{kBoardStyle, 2 * GetSystemMetrics(SM_CXFRAME),
                              2 * GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION)},
                    FrameCase{kBarStyle, 2 * GetSystemMetrics(SM_CXBORDER),
                              2 * GetSystemMetrics(SM_CYBORDER) + GetSystemMetrics(SM_CYCAPTION)},
                    FrameCase{WS_POPUP | WS_BORDER, 2, 2}, FrameCase{WS_POPUP, 0, 0}));

TEST(Window, BoardPlacementFormulaGivesTheStoredClientSize) {
    // An outer size of client + 2 frames (+ caption) brings back exactly that client size.
    HWND h = MakeWindow(kBoardStyle);
    // With the metrics checked at the end of this file, this is 300 + 8 = 308 wide and 40 + 8 + 20
    // = 68 high.
    const int w = 300 + 2 * GetSystemMetrics(SM_CXFRAME);
    const int ht = 40 + 2 * GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION);
    Log().clear();
    RECT desktop;
    GetWindowRect(GetDesktopWindow(), &desktop);
    // Places the window in the bottom right corner of the desktop, so that its right and bottom
    // edges meet the desktop's; the checks below rely on that.
    ASSERT_TRUE(SetWindowPos(h, 0, int16_t(desktop.right - w), int16_t(desktop.bottom - ht),
                             int16_t(w), int16_t(ht), SWP_NOZORDER));
    ASSERT_FALSE(Log().empty());
    const Seen size = [&] {
        for (const Seen& s : Log())
            if (s.message == WM_SIZE)
                return s;
        // A missing WM_SIZE yields zeros, which would pass as SIZE_RESTORED; the checks for 300
        // and 40 are the ones that catch it.
        return Seen{};
    }();
    EXPECT_EQ(size.wParam, SIZE_RESTORED);
    EXPECT_EQ(LOWORD(size.lParam), 300);
    EXPECT_EQ(HIWORD(size.lParam), 40);
    RECT r;
    GetWindowRect(h, &r);
    EXPECT_EQ(r.top, desktop.bottom - ht);
    EXPECT_EQ(r.right, desktop.right);
    EXPECT_EQ(desktop.right, GetSystemMetrics(SM_CXSCREEN));
}

TEST(Window, InitialMinimizeStyleShowsAnIconAndRestoreBringsTheWindowBack) {
    Log().clear();
    HWND h = CreateWindow(TestClass(), "icon", kBarStyle | WS_VISIBLE | WS_MINIMIZE, 0, 0, 200, 100,
                          0, 0, Instance(), nullptr);
    ASSERT_NE(h, 0);
    EXPECT_TRUE(IsIconic(h));
    EXPECT_TRUE(IsWindowVisible(h));
    bool minimizedSize = false;
    for (const Seen& s : Log())
        minimizedSize |= s.window == h && s.message == WM_SIZE && s.wParam == SIZE_MINIMIZED;
    EXPECT_TRUE(minimizedSize);
    RECT icon;
    GetWindowRect(h, &icon);
    EXPECT_EQ(icon.right - icon.left, GetSystemMetrics(SM_CXICON));
    // The -1 turns "greater than" into "at least": the icon's top may lie exactly one icon spacing
    // above the bottom of the screen, but no higher.
    EXPECT_GT(icon.top, GetSystemMetrics(SM_CYSCREEN) - GetSystemMetrics(SM_CYICONSPACING) - 1);
    ShowWindow(h, SW_RESTORE);
    EXPECT_FALSE(IsIconic(h));
    RECT r;
    GetWindowRect(h, &r);
    // The size from before minimizing must have been kept, as the window's rectangle was the
    // icon's in the meantime.
    EXPECT_EQ(r.right - r.left, 200);
    EXPECT_EQ(r.bottom - r.top, 100);
}

TEST(Window, TwoIconsTakeDifferentPlaces) {
    HWND a = MakeWindow(kBarStyle | WS_VISIBLE | WS_MINIMIZE);
    HWND b = MakeWindow(kBarStyle | WS_VISIBLE | WS_MINIMIZE);
    RECT ra, rb;
    GetWindowRect(a, &ra);
    GetWindowRect(b, &rb);
    EXPECT_NE(ra.left, rb.left);
}

TEST(Window, ChildrenAreEnumeratedAndFoundByIdAndPoint) {
    HWND parent = MakeWindow(WS_POPUP | WS_VISIBLE);
    HWND a = MakeWindow(WS_CHILD | WS_VISIBLE, parent, 1);
    HWND b = MakeWindow(WS_CHILD | WS_VISIBLE, parent, 2);
    EXPECT_EQ(GetParent(a), parent);
    EXPECT_EQ(GetDlgItem(parent, 2), b);
    EXPECT_EQ(GetDlgCtrlID(a), 1);
    EXPECT_TRUE(IsChild(parent, b));
    // The later sibling lies on top.
    EXPECT_EQ(GetWindow(parent, GW_CHILD), b);
    EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), a);
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), 0);
    std::vector<HWND> seen;
    // The callback has no captures, so that it converts to a plain function pointer, and the
    // vector reaches it through the LPARAM. Returning TRUE continues the enumeration, which runs
    // from the top sibling down.
    EnumChildWindows(
        parent,
        [](HWND h, LPARAM l) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(l)->push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&seen));
    EXPECT_EQ(seen, (std::vector<HWND>{b, a}));
    // Both children cover the same rectangle, so the point lies in each and only the stacking
    // order decides for b. Relative to either child it is (20 - 10, 30 - 20) = (10, 10), which the
    // conversion back through a confirms.
    POINT p{20, 30}; // a child at (10, 20) in the parent, 200 x 100
    ClientToScreen(parent, &p);
    EXPECT_EQ(WindowFromPoint(p), b);
    POINT back = p;
    ScreenToClient(a, &back);
    EXPECT_EQ(back.x, 10);
    EXPECT_EQ(back.y, 10);
}

TEST(Window, PropertiesWordsAndEnabling) {
    HWND h = MakeWindow();
    EXPECT_TRUE(SetProp(h, "Job", 0x1234));
    EXPECT_EQ(GetProp(h, "Job"), 0x1234);
    EXPECT_EQ(GetProp(h, "Other"), 0);
    EXPECT_EQ(RemoveProp(h, "Job"), 0x1234);
    EXPECT_EQ(GetProp(h, "Job"), 0);
    EXPECT_EQ(GetClassWord(h, GCW_HMODULE), Instance());
    char module[256] = {};
    EXPECT_GT(GetModuleFileName(HINSTANCE(GetClassWord(h, GCW_HMODULE)), module, 256), 0);
    EXPECT_EQ(GetClassWord(h, GCW_HBRBACKGROUND), COLOR_WINDOW + 1);
    EXPECT_EQ(GetWindowLong(h, GWL_STYLE) & kBarStyle, LONG(kBarStyle));
    EXPECT_TRUE(IsWindowEnabled(h));
    // EnableWindow returns whether the window was disabled before the call: FALSE here, because it
    // was enabled, and TRUE for the second call.
    EXPECT_FALSE(EnableWindow(h, FALSE));
    EXPECT_FALSE(IsWindowEnabled(h));
    EXPECT_TRUE(EnableWindow(h, TRUE));
    SetWindowText(h, "new title");
    EXPECT_EQ(GetWindowTextLength(h), 9);
    // The class was registered as "WinTestClass", so this also shows that class names are matched
    // without regard to case.
    EXPECT_EQ(FindWindow("wintestclass", "new title"), h);
}

// Pins the metrics to fixed values, since frame and icon sizes elsewhere are computed from them.
// The screen width depends on the display, so it only has to be positive.
TEST(Window, MetricsAreThoseTheProgramsComputeWith) {
    struct {
        int16_t index;
        int16_t value;
    } const cases[] = {{SM_CYCAPTION, 20}, {SM_CXBORDER, 1}, {SM_CYBORDER, 1}, {SM_CXFRAME, 4},
                       {SM_CYFRAME, 4},    {SM_CXICON, 32},  {SM_CYICON, 32},  {SM_CXDLGFRAME, 4}};
    for (const auto& c : cases)
        EXPECT_EQ(GetSystemMetrics(c.index), c.value) << c.index;
    EXPECT_GT(GetSystemMetrics(SM_CXSCREEN), 0);
}

} // namespace
