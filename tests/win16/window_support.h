// Shared by the window, message, timer, paint and frame tests: a window procedure that records
// what it receives, a message pump with a safety limit, and starting peer processes.
#pragma once

#include "win16/program.h"
#include "win16/user.h"

#include "process.h"
#include "wait.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace wintest {

struct Seen {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

inline std::vector<Seen>& Log() {
    static std::vector<Seen> log;
    return log;
}

// Extra handling a test puts in front of the recording procedure; returns true when handled.
inline std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)>& Hook() {
    static std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)> hook;
    return hook;
}

inline LRESULT CALLBACK RecordProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    Log().push_back({h, message, wParam, lParam});
    LRESULT result = 0;
    if (Hook() && Hook()(h, message, wParam, lParam, &result))
        return result;
    return DefWindowProc(h, message, wParam, lParam);
}

inline std::vector<UINT> Messages(HWND h, std::initializer_list<UINT> only = {}) {
    std::vector<UINT> out;
    for (const Seen& s : Log())
        if (s.window == h &&
            (only.size() == 0 || std::find(only.begin(), only.end(), s.message) != only.end()))
            out.push_back(s.message);
    return out;
}

inline HINSTANCE Instance() {
    static HINSTANCE instance = [] {
        static char name[] = "window-test";
        static char* argv[] = {name, nullptr};
        HINSTANCE self = 0, previous = 0;
        LPSTR cmdLine = nullptr;
        Win16InitProgram(1, argv, &self, &previous, &cmdLine);
        return self;
    }();
    return instance;
}

inline const char* TestClass(UINT style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS) {
    static bool registered = false;
    if (!registered) {
        WNDCLASS wc{};
        wc.style = style;
        wc.lpfnWndProc = RecordProc;
        wc.hInstance = Instance();
        wc.hCursor = LoadCursor(0, IDC_ARROW);
        wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
        wc.lpszClassName = "WinTestClass";
        registered = RegisterClass(&wc) != 0;
    }
    return "WinTestClass";
}

// Dispatches what is queued for this process.
inline void PumpMessages() {
    MSG msg;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

// Dispatches messages until done() holds; gives up after a generous limit so a fault fails
// the test instead of hanging it. It looks every millisecond: a window that lives briefly is
// still seen.
inline bool PumpUntil(const std::function<bool()>& done, int limitMs = 15000) {
    return testsupport::WaitFor(done, std::chrono::milliseconds(limitMs), PumpMessages,
                                std::chrono::milliseconds(1));
}

// A peer program from PEER_DIR on this test's desktop.
struct Peer : testsupport::Process {
    Peer(const std::string& name, std::vector<std::string> args)
        : Process(WithPath(std::string(PEER_DIR) + "/" + name, std::move(args))) {}
    // Waits for its end, dispatching messages meanwhile.
    bool Ended(int limitMs = 15000) {
        return Wait(std::chrono::milliseconds(limitMs), PumpMessages);
    }

  private:
    static std::vector<std::string> WithPath(const std::string& path,
                                             std::vector<std::string> args) {
        args.insert(args.begin(), path);
        return args;
    }
};

} // namespace wintest
