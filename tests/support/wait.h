// Waiting for what another process or a timer brings about, with a generous bound so that a
// fault fails the test instead of hanging it.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace testsupport {

// Polls done every 10 ms (or every) until it holds or the limit is up; step runs between polls.
inline bool WaitFor(const std::function<bool()>& done,
                    std::chrono::milliseconds limit = std::chrono::seconds(20),
                    const std::function<void()>& step = {},
                    std::chrono::milliseconds every = std::chrono::milliseconds(10)) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        if (step)
            step();
        std::this_thread::sleep_for(every);
    }
    return true;
}

} // namespace testsupport
