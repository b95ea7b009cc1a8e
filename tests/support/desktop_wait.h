// Waiting on the test's desktop: what other processes send this one is answered meanwhile.
#pragma once

#include "wait.h"
#include "win16/user.h"

namespace testsupport {

inline void AnswerMessages() {
    MSG msg;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE))
        DispatchMessage(&msg);
}

inline bool WaitUntil(const std::function<bool()>& done, int limitMs = 20000) {
    return WaitFor(done, std::chrono::milliseconds(limitMs), AnswerMessages);
}

} // namespace testsupport
