// The scheduler's bar made in the test's own process, with the scheduler's window class.
#pragma once

#include "afx.h"
#include "scheduler/CMainFrame.h"
#include "scheduler_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace schedtest {

inline constexpr DWORD kBarStyle = WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

// Registers "Korva2MainClass" once for the whole test program.
inline void RegisterBarClass(CWinApp& app, const char* name) {
    static char program[64];
    std::strncpy(program, name, sizeof program - 1);
    static char* argv[] = {program, nullptr};
    app.InitFromPlatform(1, argv);
    WNDCLASS wc;
    std::memset(&wc, 0, sizeof wc);
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = AfxWndProc;
    wc.hInstance = app.m_hInstance;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
    wc.lpszClassName = kMainClassName;
    ASSERT_NE(RegisterClass(&wc), 0);
}

// The bar as the scheduler makes it; null when its creation failed.
template <class Frame = CMainFrame>
Frame* MakeBar(DWORD style = kBarStyle) {
    auto* frame = new Frame;
    if (!frame->Create(kMainClassName, "Korvan", style))
        return nullptr;
    return frame;
}

// A button's click as it reaches the bar.
inline void PressCommand(HWND bar, UINT id) {
    SendMessage(bar, WM_COMMAND, id, MAKELPARAM(GetDlgItem(bar, int16_t(id)), BN_CLICKED));
}

inline std::vector<std::string> LauncherEntries(HWND bar) {
    std::vector<std::string> entries;
    const HWND combo = GetDlgItem(bar, 107);
    const int count = int(SendMessage(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[300] = {};
        SendMessage(combo, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
        entries.push_back(text);
    }
    return entries;
}

inline std::string ProfileValue(const char* section, const char* key) {
    char value[300] = {};
    GetPrivateProfileString(section, key, "-", value, sizeof value, ".\\korva2.ini");
    return value;
}

} // namespace schedtest
