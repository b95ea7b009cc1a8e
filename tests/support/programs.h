// The real programs (kormain, korbord from build/bin) that a process test starts on its
// private desktop; what is still running of them, and what they started, ends with the test.
#pragma once

#include "desktop_wait.h"
#include "faked_clock.h"
#include "process.h"

#include <memory>
#include <string>
#include <vector>

namespace testsupport {

class Programs {
  public:
    // Starts the program of build/bin with args, its clock beginning at fakeTime when given.
    Process& Start(const std::string& program, std::vector<std::string> args = {},
                   const std::string& fakeTime = "") {
        args.insert(args.begin(), std::string(BIN_DIR) + "/" + program);
        if (!fakeTime.empty()) {
            const std::vector<std::string> clock = FakedClock(fakeTime);
            args.insert(args.begin(), clock.begin(), clock.end());
        }
        m_started.push_back(std::make_unique<Process>(std::move(args)));
        return *m_started.back();
    }
    // Whether the started process pid ended within the limit, answering messages meanwhile;
    // its wait status in *status.
    bool Exited(pid_t pid, int* status = nullptr, int limitMs = 15000) {
        for (const auto& process : m_started)
            if (process->Pid() == pid) {
                const bool ended =
                    process->Wait(std::chrono::milliseconds(limitMs), AnswerMessages);
                if (status)
                    *status = process->Status();
                return ended;
            }
        return false;
    }

  private:
    std::vector<std::unique_ptr<Process>> m_started;
};

} // namespace testsupport
