// Figures of the board program: start to mapped window, wall time of a one-pass job, peak
// memory, processor time per second of animation and the regularity of the tick.
// Run it under a display (xvfb-run bench_board_korbord); without one only some figures exist.
#include "process_figures.h"
#include "board/CBordApp.h"
#include "board/CBordFrame.h"
#include "common/protocol.h"
#include "store/jobrecord.h"
#include "win16/codepage.h"
#include "win16/kernel.h"
#include "win16/user.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace benchfig;

// Forks and turns the child into args[0], which execvp looks up on PATH when it holds no slash.
// The parent gets the pid back at once, and every pid started here must later go to Reap, which
// collects the child and its memory figure.
pid_t Launch(std::vector<std::string> args) {
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv;
        // execvp wants a null-terminated array of mutable pointers. They point into the child's
        // own copy of args, which lasts until the new program replaces it.
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        // _exit skips the exit handlers and stdio buffers copied from the parent; 127 is the
        // shell's code for a command that could not be run.
        _exit(127);
    }
    return pid;
}

// Memory of the process's own: private pages, in KiB.
long PrivateKiB(pid_t pid) {
    // The rollup file adds up all mappings, so each key occurs once. If it cannot be opened, the
    // loop ends at once and the result is 0.
    std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string key;
    long value = 0, total = 0;
    std::string unit;
    while (in >> key) {
        if (key == "Private_Clean:" || key == "Private_Dirty:") {
            in >> value >> unit;
            total += value;
        }
    }
    return total;
}

// A visible board window other than except.
HWND WaitBoard(HWND except, std::chrono::milliseconds limit) {
    // The callback is a lambda without captures, as a plain function pointer requires, so the
    // window to skip and the result both travel through the one LPARAM.
    struct Search {
        HWND except;
        HWND found;
    } search{except, 0};
    const auto until = Clock::now() + limit;
    while (Clock::now() < until) {
        EnumWindows(
            [](HWND h, LPARAM lParam) -> BOOL {
                auto* s = reinterpret_cast<Search*>(lParam);
                char name[32] = {};
                GetClassName(h, name, sizeof(name));
                if (h != s->except && std::strcmp(name, kBordClassName) == 0 &&
                    IsWindowVisible(h)) {
                    s->found = h;
                    // FALSE ends the enumeration at the first match; TRUE goes on to the next
                    // window.
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        if (search.found)
            return search.found;
        // The pause between searches limits how finely the shown time can be told: a board may
        // have been visible for a millisecond or more before it is found.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return 0;
}

// Launches an installed program five times for comparison. Without a usable display WaitMap
// returns false at once, maps stays empty and its median prints as nan, while the peak memory is
// still measured.
void OtherProgram(MapWatch& watch, const std::string& name, std::vector<std::string> args) {
    const std::string path = "/usr/bin/" + name;
    if (!std::filesystem::exists(path)) {
        std::printf("%-10s not installed\n", name.c_str());
        return;
    }
    args.insert(args.begin(), path);
    std::vector<double> maps;
    long rss = 0;
    for (int round = 0; round < 5; ++round) {
        // Discards notices left from the previous round, since WaitMap accepts the map of any
        // top-level window.
        watch.Drain();
        const auto t0 = Clock::now();
        const pid_t pid = Launch(args);
        Clock::time_point mapped;
        if (watch.WaitMap(&mapped, std::chrono::seconds(10)))
            maps.push_back(Ms(mapped - t0));
        // Gives the program 300 ms more to run before it is ended, so the peak covers more than
        // the moment of mapping.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        kill(pid, SIGTERM);
        rss = std::max(rss, Reap(pid));
    }
    std::printf("%-10s mapped %6.1f ms after launch, peak %5.1f MiB\n", name.c_str(), Median(maps),
                double(rss) / 1024);
}

// The tick in-process: how regular the timer is and how long a pass lasts against its ideal.
void TickRegularity() {
    CBordApp app;
    app.RegisterBordClass();
    const JOBRECORD record = BoardRecord(4, 50, 0); // blind down, step 4: a pass is 6 ticks
    auto* frame = new CBordFrame;
    RECT rect{0, 0, 400, 40};
    frame->Create(rect);
    const HWND hWnd = frame->GetSafeHwnd();
    // SendMessage returns only when the frame has handled the job, so the record is delivered
    // before the window is shown.
    SendMessage(hWnd, WM_KOR_SHOWJOB, Share(record), 0);
    ShowWindow(hWnd, SW_SHOW);
    std::vector<Clock::time_point> ticks;
    MSG msg;
    // 241 ticks give 240 intervals, which is 40 passes of 6 ticks or about 12 seconds. WM_QUIT
    // makes GetMessage return 0 and ends the loop early.
    while (ticks.size() < 241 && GetMessage(&msg, 0, 0, 0)) {
        // Decided before the dispatch but stamped after it, so each time marks the end of a tick's
        // handling.
        const bool tick = msg.message == WM_TIMER && msg.hwnd == hWnd;
        DispatchMessage(&msg);
        if (tick)
            ticks.push_back(Clock::now());
    }
    // Only lateness counts: an interval of 57 ms gives 7, while one of 48 ms gives -2 and leaves
    // the maximum alone.
    double worstLate = 0, worstPass = 0;
    for (size_t i = 1; i < ticks.size(); ++i)
        worstLate = std::max(worstLate, Ms(ticks[i] - ticks[i - 1]) - 50.0);
    // Compares whole passes, ticks 0 to 6, 6 to 12 and so on. Dividing the deviation from 300 ms
    // by 3 turns it into percent: 306 ms gives 2 %.
    for (size_t i = 6; i < ticks.size(); i += 6)
        worstPass = std::max(worstPass, std::abs(Ms(ticks[i] - ticks[i - 6]) - 300.0) / 3.0);
    const double mean = Ms(ticks.back() - ticks.front()) / double(ticks.size() - 1);
    std::printf("tick       mean interval %.2f ms (ideal 50), worst tick %.2f ms late, worst "
                "pass off its ideal 300 ms by %.2f %%\n",
                mean, worstLate, worstPass);
    DestroyWindow(hWnd);
}

} // namespace

int main() {
    // Line buffering puts out each finished line at once, even when the output goes to a pipe or a
    // file.
    setvbuf(stdout, nullptr, _IOLBF, 0);
    namespace fs = std::filesystem;
    // mkdtemp writes the chosen name over the X's, so this must be a writable array.
    char pattern[] = "/tmp/korbord-bench-XXXXXX";
    const fs::path work = mkdtemp(pattern);
    // The environment and the current folder are set before the first launch, because the children
    // inherit them.
    setenv("KORVAN_DESKTOP", (work / "desktop").c_str(), 1);
    setenv("KORVAN_MSGBOX_LOG", (work / "msgbox.log").c_str(), 1);
    fs::current_path(work);
    const bool display = getenv("DISPLAY") != nullptr;
    if (!display)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const std::string board = std::string(KORVAN_BIN_DIR) + "/korbord";
    MapWatch watch;
    std::printf("display: %s; map times %s\n", display ? getenv("DISPLAY") : "none (offscreen)",
                watch.Available() ? "from the X server" : "not available");

    // A one-pass job: blind down, step 4, speed 50: 6 ticks, ideally 300 ms.
    std::vector<double> walls, maps, shown;
    long rss = 0;
    for (int round = 0; round < 5; ++round) {
        // The repeat count of 1 lets the board end by itself, which Reap below relies on. The
        // boards with 0 further down are ended by a message.
        const HGLOBAL h = Share(BoardRecord(4, 50, 1));
        watch.Drain();
        const auto t0 = Clock::now();
        // The board gets its record block as a handle in hexadecimal text: handle 26 becomes "1a".
        const pid_t pid = Launch({board, [h] {
                                      char t[8];
                                      std::snprintf(t, sizeof(t), "%x", unsigned(h));
                                      return std::string(t);
                                  }()});
        if (WaitBoard(0, std::chrono::seconds(10)))
            shown.push_back(Ms(Clock::now() - t0));
        Clock::time_point mapped;
        if (watch.WaitMap(&mapped, std::chrono::milliseconds(1)) ||
            watch.WaitMap(&mapped, std::chrono::seconds(2)))
            maps.push_back(Ms(mapped - t0));
        rss = std::max(rss, Reap(pid));
        // Reap returns only when the process has ended, so this time includes start-up and
        // shutdown besides the pass itself.
        walls.push_back(Ms(Clock::now() - t0));
    }
    std::printf("korbord    one pass: process %.1f ms against the ideal pass of 300 ms\n",
                Median(walls));
    std::printf("korbord    shown %.1f ms after launch", Median(shown));
    // Median gives NAN for an empty list, so the mapped time is left out when no map was seen.
    if (!maps.empty())
        std::printf(", mapped %.1f ms", Median(maps));
    std::printf(", peak %.1f MiB\n", double(rss) / 1024);

    // Processor time of a type-0 board at speed 50 in 400 x 40, and a second board's own pages.
    const HGLOBAL first = Share(BoardRecord(0, 50, 0));
    const HGLOBAL second = Share(BoardRecord(0, 50, 0));
    char arg1[8], arg2[8];
    std::snprintf(arg1, sizeof(arg1), "%x", unsigned(first));
    std::snprintf(arg2, sizeof(arg2), "%x", unsigned(second));
    // The second board starts only after the processor figure is taken, so the first is measured
    // without it running.
    const pid_t a = Launch({board, arg1});
    const HWND wa = WaitBoard(0, std::chrono::seconds(10));
    // Lets the start-up work die down, so that it does not count as animation.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const double cpu0 = CpuMs(a);
    const auto t0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(10));
    // Divides by the time that really passed, as a sleep may overrun: 25 ms used in 10 s gives 2.5
    // ms per second.
    const double cpu = (CpuMs(a) - cpu0) / (Ms(Clock::now() - t0) / 1000.0);
    const pid_t b = Launch({board, arg2});
    // Passing wa makes the search skip the first board, which is still visible.
    const HWND wb = WaitBoard(wa, std::chrono::seconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // Both boards are alive when this is read, so pages they have in common count as shared and
    // appear in neither figure.
    std::printf("korbord    type 0 at speed 50 in 400 x 40: %.2f ms processor per second; "
                "private memory %.1f MiB first board, %.1f MiB second\n",
                cpu, double(PrivateKiB(a)) / 1024, double(PrivateKiB(b)) / 1024);
    // These boards repeat until told to stop; without the messages the Reap calls would wait on
    // them.
    SendMessage(wa, WM_KOR_STOPBOARD, 0, 0);
    SendMessage(wb, WM_KOR_STOPBOARD, 0, 0);
    Reap(a);
    Reap(b);

    OtherProgram(watch, "xmessage", {"-timeout", "2", "伝言です"});
    OtherProgram(watch, "zenity", {"--info", "--text=伝言です"});
    // Runs after the launched processes have been reaped, so they do not disturb the timer.
    TickRegularity();
    fs::remove_all(work);
    return 0;
}
