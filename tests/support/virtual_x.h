// A virtual X server of the test's own (Xvfb on a free display), ended with the test, and the
// X tools run against it.
#pragma once

#include "process.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace testsupport {

// What a command printed, "" when it could not run.
inline std::string CommandOutput(const std::string& command) {
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        std::array<char, 4096> chunk;
        for (size_t n; (n = fread(chunk.data(), 1, chunk.size(), pipe)) > 0;)
            text.append(chunk.data(), n);
        pclose(pipe);
    }
    return text;
}

inline bool HasProgram(const char* name) {
    return std::system(("command -v " + std::string(name) + " >/dev/null 2>&1").c_str()) == 0;
}

// The full path of a program on PATH, "" when there is none.
inline std::string Which(const char* name) {
    const std::string path = CommandOutput("command -v " + std::string(name));
    return path.substr(0, path.find('\n'));
}

class VirtualX {
  public:
    // False when no server came up; DISPLAY names it from then on.
    bool Start(const char* size = "800x600x24") {
        namespace fs = std::filesystem;
        for (int n = 200 + getpid() % 500; n < 900; ++n)
            if (!fs::exists("/tmp/.X11-unix/X" + std::to_string(n)) &&
                !fs::exists("/tmp/.X" + std::to_string(n) + "-lock")) {
                m_display = ":" + std::to_string(n);
                break;
            }
        if (m_display.empty())
            return false;
        m_server = std::make_unique<Process>(std::vector<std::string>{
            Which("Xvfb"), m_display, "-screen", "0", size, "-nolisten", "tcp"});
        if (!WaitFor([&] { return Run("xwininfo -root >/dev/null 2>&1"); }))
            return false;
        setenv("DISPLAY", m_display.c_str(), 1);
        return true;
    }
    bool Run(const std::string& command) const {
        return std::system((Env() + command).c_str()) == 0;
    }
    std::string Output(const std::string& command) const { return CommandOutput(Env() + command); }

  private:
    std::string Env() const { return "DISPLAY=" + m_display + " "; }
    std::string m_display;
    std::unique_ptr<Process> m_server;
};

} // namespace testsupport
