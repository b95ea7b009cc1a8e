// Prints the round-trip time of SendMessage to another process's window, plain and with the
// receiver sending back to the sender inside its handler, next to an in-process send.
#include "win16/program.h"
#include "win16/user.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Compares the time of a SendMessage within this process with sends to a window of a second
// process. main creates its own window, starts the peer program, handles messages until the peer's
// window can be found, and then runs four measurements one after another. The window procedure
// answers WM_USER + 2 with its lParam at once, so the in-process figure is nearly all call
// overhead. At the end the peer is killed and a desktop directory made here is removed.
LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    return m == WM_USER + 2 ? l : DefWindowProc(h, m, w, l);
}

// Each call is timed on its own, so every sample also holds the cost of reading the clock. rounds
// must be at least 1, because the percentiles index into the samples.
template <typename F> void Measure(const char* what, int rounds, F&& send) {
    std::vector<double> us;
    us.reserve(size_t(rounds));
    for (int i = 0; i < rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        send();
        us.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(us.begin(), us.end());
    double sum = 0;
    for (double v : us)
        sum += v;
    // The samples are sorted by now: with 20000 rounds the median is element 10000 and the p99 is
    // element 19800.
    std::printf("%-44s median %8.2f us  p99 %8.2f us  mean %8.2f us  (%d rounds)\n", what,
                us[us.size() / 2], us[us.size() * 99 / 100], sum / double(us.size()), rounds);
}

} // namespace

int main(int argc, char** argv) {
    static char dir[] = "/tmp/korvan-bench-XXXXXX";
    const bool ownDesktop = !getenv("KORVAN_DESKTOP");
    if (ownDesktop) {
        if (!mkdtemp(dir))
            return 1;
        // Set before the fork, so that the peer inherits the same desktop directory through its
        // environment.
        setenv("KORVAN_DESKTOP", dir, 1);
    }
    // The last argument 0 keeps a platform the caller has already chosen.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    HINSTANCE self = 0, previous = 0;
    LPSTR cmdLine = nullptr;
    Win16InitProgram(argc, argv, &self, &previous, &cmdLine);
    WNDCLASS wc{};
    wc.lpfnWndProc = Proc;
    wc.hInstance = self;
    wc.lpszClassName = "BenchClass";
    RegisterClass(&wc);
    HWND mine = CreateWindow("BenchClass", "bench", WS_POPUP, 0, 0, 10, 10, 0, 0, self, nullptr);

    char exe[4096] = {};
    // readlink writes no terminator; the zeroed buffer and the one byte held back supply it.
    if (readlink("/proc/self/exe", exe, sizeof exe - 1) <= 0)
        return 1;
    std::string peerPath = exe;
    // The peer is looked for beside this program's own directory, whatever the current directory
    // is: /b/bench/prog leads to /b/bench/../tests-bin/message_peer.
    peerPath = peerPath.substr(0, peerPath.rfind('/')) + "/../tests-bin/message_peer";
    const pid_t pid = fork();
    if (pid == 0) {
        execl(peerPath.c_str(), peerPath.c_str(), "bench", static_cast<char*>(nullptr));
        // Reached only when execl failed; without it the child would run on as a second copy of
        // the benchmark.
        _exit(127);
    }
    HWND peer = 0;
    // Up to 5000 tries with 2 ms of sleep give the peer at least 10 seconds to start. Messages are
    // handled between tries, so this window stays responsive meanwhile.
    for (int i = 0; i < 5000 && !peer; ++i) {
        MSG msg;
        while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE))
            DispatchMessage(&msg);
        peer = FindWindow("PeerClass", "bench");
        if (!peer)
            usleep(2000);
    }
    if (!peer) {
        std::fprintf(stderr, "peer %s did not start\n", peerPath.c_str());
        kill(pid, SIGKILL);
        return 1;
    }
    const int rounds = 20000;
    Measure("SendMessage in this process", rounds, [&] { SendMessage(mine, WM_USER + 2, 0, 1); });
    Measure("SendMessage to another process", rounds,
            [&] { SendMessage(peer, WM_USER + 6, 0, 0); });
    // The peer's message back to mine arrives while this call is still waiting for its result, so
    // the figure covers a nested send.
    Measure("SendMessage to another, which sends back", rounds,
            [&] { SendMessage(peer, WM_USER + 1, mine, 1); });
    Measure("IsWindow of another process's window", rounds, [&] { IsWindow(peer); });
    // The kill comes before waitpid, which would otherwise block for as long as the peer runs; the
    // directory goes only once the peer has ended.
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    if (ownDesktop) {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    return 0;
}
