// CWnd's dispatch: each message reaches its handler with its parameters decoded.
#include "afx.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Sends messages straight to a probe window and compares what its handlers logged with the text
// expected for each. The probe's overrides turn their decoded parameters into strings in one
// global list, which is cleared before each case. SendMessage returns only after the handler has
// run, so no message loop is needed. Further checks cover painting, a wrapper for a window the
// framework did not make, and a menu's ownership.
std::vector<std::string> g_seen;

class CProbe : public CFrameWnd {
  protected:
    void OnLButtonDown(UINT flags, POINT p) override {
        g_seen.push_back("L " + std::to_string(flags) + " " + std::to_string(p.x) + " " +
                         std::to_string(p.y));
    }
    void OnRButtonDown(UINT flags, POINT p) override {
        g_seen.push_back("R " + std::to_string(flags) + " " + std::to_string(p.x) + " " +
                         std::to_string(p.y));
    }
    void OnSysCommand(UINT id, LPARAM) override {
        g_seen.push_back("Sys " + std::to_string(id));
        // The low four bits of a system command are not part of its id: SC_CLOSE | 3 is 0xF063,
        // logged as 61539, and masks to 0xF060. Close is thus kept from the base class, and the
        // window survives.
        if ((id & 0xFFF0) != SC_CLOSE)
            CFrameWnd::OnSysCommand(id, 0);
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        g_seen.push_back("Cmd " + std::to_string(wParam));
        return wParam == 101 ? TRUE : CFrameWnd::OnCommand(wParam, lParam);
    }
    void OnDropFiles(HDROP drop) override { g_seen.push_back("Drop " + std::to_string(drop)); }
    void OnPaint() override {
        // Constructing the paint DC also validates the window; without that WM_PAINT would keep
        // coming back.
        CPaintDC dc(this);
        g_seen.push_back(dc.m_hDC ? "Paint" : "Paint without DC");
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_USER + 105) {
            g_seen.push_back("User105");
            return 1;
        }
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
};

TEST(CWnd, MessagesReachTheirHandlersDecoded) {
    auto* probe = new CProbe;
    ASSERT_TRUE(probe->Create(nullptr, "probe", WS_OVERLAPPEDWINDOW | WS_VISIBLE));
    const HWND window = probe->m_hWnd;
    struct Case {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        LRESULT result;
        const char* seen;
    };
    // The -5 is packed as the 16-bit word 0xFFFB and has to come back signed, not as 65531. The
    // hexadecimal ids show up in decimal: 0xE145 as 57669, 0x1234 as 4660.
    const Case cases[] = {
        {WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(-5, 20), 0, "L 1 -5 20"},
        {WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(7, 300), 0, "R 2 7 300"},
        {WM_SYSCOMMAND, SC_CLOSE | 3, 0, 0, "Sys 61539"},
        {WM_COMMAND, 101, 0, 0, "Cmd 101"},
        {WM_COMMAND, 0xE145, 0, 0, "Cmd 57669"},
        {WM_DROPFILES, 0x1234, 0, 0, "Drop 4660"},
        {WM_USER + 105, 0, 0, 1, "User105"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seen);
        g_seen.clear();
        EXPECT_EQ(SendMessage(window, c.message, c.wParam, c.lParam), c.result);
        EXPECT_EQ(g_seen, std::vector<std::string>{c.seen});
    }
    EXPECT_TRUE(IsWindow(window)) << "the handled close command did not close it";

    g_seen.clear();
    InvalidateRect(window, nullptr, TRUE);
    // Delivers WM_PAINT directly for the area just invalidated, without waiting for a message
    // loop.
    UpdateWindow(window);
    EXPECT_EQ(g_seen, std::vector<std::string>{"Paint"});

    // A window the framework did not make gets a temporary object that forwards.
    const HWND plain =
        CreateWindow("KorvanAfxFrame", "plain", WS_OVERLAPPED, 0, 0, 50, 50, 0, 0, 0, nullptr);
    ASSERT_TRUE(plain);
    CWnd* temporary = CWnd::FromHandle(plain);
    EXPECT_EQ(CWnd::FromHandlePermanent(plain), nullptr);
    // Goes through the temporary object and is read back by handle, which shows that the call
    // reached the real window.
    temporary->SetWindowText("renamed");
    char text[16] = {};
    GetWindowText(plain, text, sizeof text);
    EXPECT_STREQ(text, "renamed");
    DestroyWindow(plain);
    probe->DestroyWindow();
}

TEST(CMenu, WrapsTheBoardsPopupAndDestroysItWithTheObject) {
    HMENU handle = 0;
    {
        CMenu popup;
        ASSERT_TRUE(popup.CreatePopupMenu());
        popup.AppendMenu(MF_STRING, 101, "options");
        popup.AppendMenu(MF_SEPARATOR);
        popup.AppendMenu(MF_STRING, 102, "exit");
        // Kept to ask about the menu after its object has gone out of scope.
        handle = popup.m_hMenu;
        EXPECT_EQ(popup.GetMenuItemCount(), 3);
        // Positions count the separator, so "exit" is at 2.
        EXPECT_EQ(CMenu::FromHandle(handle)->GetMenuItemID(2), 102u);
    }
    EXPECT_FALSE(IsMenu(handle));
}

} // namespace
