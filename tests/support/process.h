// A program a test starts (a peer, kormain, korbord), as its own process group on the test's
// desktop; what is still running of it is killed at the end. StartChild is the fork and exec
// under it, for starters that set up more in the child (pipes, say).
#pragma once

#include "wait.h"

#include <csignal>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace testsupport {

// Runs argv (argv[0] a path) in a child after inChild; the child's pid.
inline pid_t StartChild(std::vector<std::string> argv, const std::function<void()>& inChild = {}) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (inChild)
            inChild();
        std::vector<char*> args;
        for (std::string& a : argv)
            args.push_back(a.data());
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    return pid;
}

class Process {
  public:
    // argv[0] is a path (or /usr/bin/env, as faked_clock.h starts a program).
    explicit Process(std::vector<std::string> argv)
        : m_pid(StartChild(std::move(argv), [] { setpgid(0, 0); })) {
        setpgid(m_pid, m_pid); // also here, so the group exists whichever runs first
    }
    ~Process() { Kill(); }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    pid_t Pid() const { return m_pid; }
    // True when the process ended within the limit; its exit status is kept. step runs while
    // waiting (answering messages, say).
    bool Wait(std::chrono::milliseconds limit = std::chrono::seconds(30),
              const std::function<void()>& step = {}) {
        return m_exited || WaitFor([this] { return Reaped(); }, limit, step);
    }
    // Kills the process and what it started, without a chance to clean up.
    void Kill() {
        if (m_pid > 0 && !m_exited) {
            kill(-m_pid, SIGKILL);
            kill(m_pid, SIGKILL);
            waitpid(m_pid, &m_status, 0);
            m_exited = true;
        }
    }
    void Terminate() {
        if (m_pid > 0 && !m_exited)
            kill(m_pid, SIGTERM);
        Wait();
    }
    bool Exited() const { return m_exited; }
    int Status() const { return m_status; }
    int ExitCode() const { return m_exited && WIFEXITED(m_status) ? WEXITSTATUS(m_status) : -1; }

  private:
    bool Reaped() {
        if (m_pid <= 0 || waitpid(m_pid, &m_status, WNOHANG) == m_pid)
            m_exited = true;
        return m_exited;
    }

    pid_t m_pid = -1;
    int m_status = 0;
    bool m_exited = false;
};

} // namespace testsupport
