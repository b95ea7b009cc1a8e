// Helpers of the scheduler's tests: the message-box log, waiting on a peer, the real window.
#pragma once

#include "win16/user.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace schedtest {

inline std::vector<std::string> ReadLines(const std::filesystem::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

inline std::vector<std::string> MessageBoxLog() {
    return ReadLines(std::getenv("KORVAN_MSGBOX_LOG"));
}

// Polls until done() holds, answering messages sent to this process meanwhile.
inline bool WaitUntil(const std::function<bool()>& done, int limitMs = 20000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        MSG msg;
        while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE))
            DispatchMessage(&msg);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// The scheduler's window once its creation is over: a send is answered only then.
inline HWND FindCreated() {
    HWND main = 0;
    WaitUntil([&] { return (main = FindWindow("Korva2MainClass", nullptr)) != 0; });
    if (main)
        SendMessage(main, WM_NULL, 0, 0);
    return main;
}

} // namespace schedtest
