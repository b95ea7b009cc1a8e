// Helpers of the board's tests: records in shared blocks, child processes, files.
#pragma once

#include "store/jobrecord.h"
#include "win16/codepage.h"
#include "win16/kernel.h"
#include "win16/user.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace boardtest {

// A new job's record with a message in the given effect.
inline JOBRECORD MessageRecord(const char* utf8Text, int16_t scrollType) {
    JOBRECORD r{};
    r.RecordNo = JOB_RECORD_NEW;
    std::strncpy(r.MessageText, win16::Utf8ToCp932(utf8Text).c_str(), sizeof(r.MessageText) - 1);
    r.Speed = 50;
    r.Fineness = FINENESS_COARSE;
    r.Position = POSITION_TOP_LEFT;
    r.ScrollType = scrollType;
    r.FontHeight = 15;
    std::strncpy(r.FontFace, SJ("標準明朝"), sizeof(r.FontFace) - 1);
    r.TextColor = 0x00000000;
    r.BackColor = 0x00C0C0C0;
    r.WindowWidth = 400;
    return r;
}

// The record in a shareable block of its own, as the scheduler hands it to a board.
inline HGLOBAL ShareRecord(const JOBRECORD& record) {
    const HGLOBAL block = GlobalAlloc(JOBRECORD_GMEM, JOBRECORD_SIZE);
    if (void* p = GlobalLock(block)) {
        std::memcpy(p, &record, sizeof(record));
        GlobalUnlock(block);
    }
    return block;
}

inline JOBRECORD ReadRecord(HGLOBAL block) {
    JOBRECORD r{};
    if (void* p = GlobalLock(block)) {
        std::memcpy(&r, p, sizeof(r));
        GlobalUnlock(block);
    }
    return r;
}

inline std::string HexHandle(HGLOBAL block) {
    char text[8];
    std::snprintf(text, sizeof(text), "%x", unsigned(block));
    return text;
}

// A child process of the test; it is ended by its id when still running at the end.
class Child {
  public:
    explicit Child(std::vector<std::string> argv) {
        m_pid = fork();
        if (m_pid == 0) {
            std::vector<char*> args;
            for (std::string& a : argv)
                args.push_back(a.data());
            args.push_back(nullptr);
            execv(args[0], args.data());
            _exit(127);
        }
    }
    ~Child() {
        if (m_pid > 0 && !m_exited) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // True when the child ended within the time; its exit status is kept.
    bool Wait(std::chrono::milliseconds limit = std::chrono::seconds(30)) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (!m_exited) {
            const pid_t done = waitpid(m_pid, &m_status, WNOHANG);
            if (done == m_pid)
                m_exited = true;
            else if (std::chrono::steady_clock::now() > until)
                return false;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }
    void Terminate() {
        if (m_pid > 0 && !m_exited)
            kill(m_pid, SIGTERM);
        Wait();
    }
    bool Exited() const { return m_exited; }
    int ExitCode() const { return WIFEXITED(m_status) ? WEXITSTATUS(m_status) : -1; }

  private:
    pid_t m_pid = -1;
    int m_status = 0;
    bool m_exited = false;
};

// Polls pred until it holds or the time is up.
inline bool WaitFor(const std::function<bool()>& pred,
                    std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace boardtest
