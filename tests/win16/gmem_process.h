// Starting peer programs from a test and talking to them through pipes.
#pragma once

#include "process.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace gmem {

// A running peer: its stdin stays open until Finish(), its stdout is read line by line.
class Process {
  public:
    explicit Process(std::vector<std::string> args, std::vector<std::string> env = {}) {
        int in[2], out[2];
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0)
            std::abort();
        m_pid = testsupport::StartChild(std::move(args), [&] {
            dup2(in[0], 0);
            dup2(out[1], 1);
            for (const std::string& e : env)
                putenv(const_cast<char*>(e.c_str()));
        });
        close(in[0]);
        close(out[1]);
        m_in = in[1];
        m_out = out[0];
    }
    ~Process() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            Wait();
        }
        if (m_in >= 0)
            close(m_in);
        close(m_out);
    }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // The next line of output without its line feed; empty at the end.
    std::string ReadLine() {
        std::string line;
        char c;
        while (read(m_out, &c, 1) == 1 && c != '\n')
            line += c;
        return line;
    }
    // Everything the peer still writes, up to its end.
    std::string ReadAll() {
        std::string text;
        char buffer[4096];
        for (ssize_t got; (got = read(m_out, buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<size_t>(got));
        return text;
    }
    // Closes the peer's stdin (its sign to end) and returns its exit status.
    int Finish() {
        close(m_in);
        m_in = -1;
        return Wait();
    }
    // Kills the peer at once, without any chance to clean up.
    void Kill() {
        kill(m_pid, SIGKILL);
        Wait();
    }

  private:
    int Wait() {
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
};

// Runs a peer to its end; returns its exit status and stores its output.
inline int Run(std::vector<std::string> args, std::string* output = nullptr) {
    Process peer(std::move(args));
    std::string text = peer.ReadAll();
    if (output)
        *output = std::move(text);
    return peer.Finish();
}

} // namespace gmem
