// Shared by the menu, message box and clipboard tests: the application, a window that records
// its messages, and a way to act inside a modal Qt loop.
#pragma once

#include "win16/menu.h"
#include "win16/user.h"

#include <QApplication>
#include <QTimer>

#include <functional>
#include <vector>

namespace menutest {

struct Seen {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

inline std::vector<Seen>& Log() {
    static std::vector<Seen> log;
    return log;
}

inline LRESULT CALLBACK RecordProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND || message == WM_SYSCOMMAND || message == WM_TIMER ||
        message == WM_INITMENUPOPUP)
        Log().push_back({message, wParam, lParam});
    if (message == WM_SYSCOMMAND)
        return 0; // recorded only: the default handling would close or move the window
    return DefWindowProc(h, message, wParam, lParam);
}

// A visible top-level window with a system menu whose messages land in Log().
inline HWND MakeWindow(DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX) {
    static bool registered = false;
    if (!registered) {
        WNDCLASS wc{};
        wc.lpfnWndProc = RecordProc;
        wc.lpszClassName = "MenuTestWindow";
        registered = RegisterClass(&wc) != 0;
    }
    return CreateWindow("MenuTestWindow", "menu test", style | WS_VISIBLE, 10, 10, 200, 100, 0, 0,
                        0, nullptr);
}

// Hands every posted message to its window procedure.
inline void Pump() {
    MSG msg;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE))
        DispatchMessage(&msg);
}

// Runs action once the modal loop started by what comes next is open.
inline void WhenModal(std::function<void()> action) {
    QTimer::singleShot(0, qApp, std::move(action));
}

} // namespace menutest
