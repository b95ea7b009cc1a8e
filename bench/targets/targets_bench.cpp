// One run of the figures that have a goal, each printed beside it, measured on the real programs:
// the scheduler's scan and start, the job list of a large file, and a board's start, processor,
// wake-ups and passes, beside another small program's when it is installed.
// Run it under a display (xvfb-run bench_targets) for map times; KORVAN_BENCH_ROUNDS sets how
// many rounds give each median (default 5), KORVAN_BENCH_BIN where the programs are; arguments
// (scheduler, boards, store, editor, board, board-start) run only those figures.
#include <QLoggingCategory> // before Xlib, whose macros it would trip over

#include "process_figures.h"
#include "board/CBordApp.h"
#include "board/CBordFrame.h"
#include "common/protocol.h"
#include "optioneditor.h"
#include "store/jobrecord.h"
#include "win16/codepage.h"
#include "win16/dialogs.h"
#include "win16/kernel.h"
#include "win16/program.h"
#include "win16/user.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

using namespace benchfig;

// Drives the real programs as child processes over a private desktop directory and prints each
// figure beside its goal. main creates the work and desktop directories and sets the environment
// first, because Launch, Session and the Scheduler struct read g_work, g_bin and g_watch without
// checking them. A figure typically fills a Session directory through WriteJobs, launches a
// program in it, finds its window and reads processor time or switches from /proc, then hands a
// median to Row. The pass figure is the exception: it runs the board's frame inside this process.
int g_rounds = 5;
std::string g_bin;
fs::path g_work;

// An empty set gives NAN, as Median does, so that Row reports a figure with no samples as not
// measured.
double Worst(const std::vector<double>& v) {
    return v.empty() ? NAN : *std::max_element(v.begin(), v.end());
}

// One line of the table: the figure, its goal and whether it is met.
void Row(const char* figure, double value, const char* unit, const char* goal, bool met) {
    // NAN is tested first because comparing it with any goal gives false, and a figure that was
    // never taken would otherwise print as MISSED.
    if (std::isnan(value))
        std::printf("%-58s %10s %-6s %-16s %s\n", figure, "-", unit, goal, "not measured");
    else
        std::printf("%-58s %10.2f %-6s %-16s %s\n", figure, value, unit, goal,
                    met ? "met" : "MISSED");
}

// Indented by two spaces, so that a remark stands apart from the rows of the table.
void Note(const std::string& text) {
    std::printf("  %s\n", text.c_str());
}

// How often the process went to sleep and was woken: its threads' voluntary switches.
long WakeUps(pid_t pid) {
    // Each thread's counter runs from its start, so one reading means little; callers take the
    // difference of two. A thread that ends in between takes its count out of the sum.
    long total = 0;
    // With the error code a process that is already gone gives an empty walk and 0 instead of an
    // exception.
    std::error_code error;
    for (const auto& task :
         fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream in(task.path() / "status");
        // The match must be at position 0, since the file also has a nonvoluntary line that
        // contains the same words. The prefix is 24 characters long, and atol skips the blank
        // after it.
        for (std::string line; std::getline(in, line);)
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                total += std::atol(line.c_str() + 24);
    }
    return total;
}

// The kernel gives the amount in KiB, hence the division. An unreadable file gives 0, which makes
// the caller skip the 200 boards rather than risk them.
long AvailableMiB() {
    std::ifstream in("/proc/meminfo");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("MemAvailable:", 0) == 0)
            return std::atol(line.c_str() + 13) / 1024;
    return 0;
}

// desktop, when given, is the child's own instead of the bench's.
pid_t Launch(std::vector<std::string> args, const fs::path& dir = {}, bool quiet = false,
             const fs::path& desktop = {}) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (!dir.empty() && chdir(dir.c_str()) != 0)
            _exit(126);
        if (!desktop.empty())
            setenv("KORVAN_DESKTOP", desktop.c_str(), 1);
        // The programs' own notes go to a log, so that the table stays readable.
        if (quiet && !std::freopen("/dev/null", "w", stdout))
            _exit(126);
        if (!std::freopen((g_work / "programs.log").c_str(), "a", stderr))
            _exit(126);
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// Borrowed from main's stack and set before the first figure; it stays valid for as long as
// figures run.
MapWatch* g_watch = nullptr;

// ---- The desktop and the data directory ----

// A data directory of its own for one figure; every program shares the bench's desktop.
struct Session {
    fs::path data;
    explicit Session(const std::string& name) {
        // The directory is emptied first, so two figures must not use one name while both need
        // their files. It is not removed with the Session but with g_work at the end of main.
        data = g_work / name;
        fs::remove_all(data);
        fs::create_directories(data);
    }
};

// Counts the visible windows of a class anywhere on the desktop.
int CountVisible(const char* className) {
    // The callback is a lambda without captures, as a plain function pointer requires, so the name
    // and the count travel through lParam.
    struct Count {
        const char* name;
        int n;
    } count{className, 0};
    EnumWindows(
        [](HWND h, LPARAM lParam) -> BOOL {
            auto* c = reinterpret_cast<Count*>(lParam);
            char name[64] = {};
            GetClassName(h, name, sizeof name);
            if (std::strcmp(name, c->name) == 0 && IsWindowVisible(h))
                ++c->n;
            // TRUE keeps the enumeration going; FALSE would stop it at the first window.
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    return count.n;
}

// Ends every process that owns a window on the bench's desktop, except this one.
void EndDesktopProcesses() {
    std::error_code error;
    for (const auto& entry :
         fs::directory_iterator(fs::path(getenv("KORVAN_DESKTOP")) / "windows", error)) {
        std::ifstream in(entry.path());
        std::string token;
        if (std::getline(in, token)) {
            const pid_t pid = std::atoi(token.c_str());
            if (pid > 0 && pid != getpid())
                kill(pid, SIGKILL);
        }
    }
}

// A job that waits all day: ten daily start times twelve hours from now, each compared.
void FillWaiting(JOBRECORD& record) {
    korva2::FillNewRecord(&record);
    record.JobType = JOB_PROGRAM;
    record.AutoStart = 1;
    record.TimerFlag = 1;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // At 15:20 the hour is (15 + 12) % 24 = 3, and the minutes run from the loop index, so the
    // starts are 03:00, 03:01 and so on. No start comes due while the figures run, yet each one
    // differs.
    for (int i = 0; i < JOB_MAX_STARTS; ++i) {
        record.StartKind[i] = START_DAILY;
        record.StartHour[i] = int16_t((local.tm_hour + 12) % 24);
        record.StartMinute[i] = int16_t(i);
    }
}

void WriteJobs(const fs::path& data, int count, const std::function<void(JOBRECORD&, int)>& fill) {
    const fs::path old = fs::current_path();
    fs::current_path(data);
    for (int i = 0; i < count; ++i) {
        JOBRECORD record;
        fill(record, i);
        record.RecordNo = JOB_RECORD_NEW;
        KORFILESAVE(kJobFileName, &record);
    }
    fs::current_path(old);
}

// The bar's title, read through its class from the first scheduler seen; its map is told
// from the start-up window's by it.
std::string g_barTitle;

// Launch of a program to the map of its window titled title; NAN when none is seen.
double MapAfterLaunch(pid_t pid, Clock::time_point start, const std::string& title,
                      std::chrono::milliseconds limit) {
    Clock::time_point mapped;
    return g_watch->WaitMapOf(pid, title, &mapped, limit) ? Ms(mapped - start) : NAN;
}

// Private memory of a process: what it made and nobody shares, its dirty pages. Clean pages
// of libraries count as private only while no other process maps them, so they swing with
// what else runs on the machine (10 MiB between two runs of one scheduler) and are left out.
double PrivateMiB(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
    long kib = 0;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("Private_Dirty:", 0) == 0)
            kib += std::atol(line.c_str() + 14);
    return double(kib) / 1024;
}

// A running kormain, timed from its launch to its bar (class Korva2MainClass) mapped. On a
// desktop of its own (a fresh one on disk) it is seen only through the X server, and what it
// leaves behind goes with that desktop.
struct Scheduler {
    pid_t pid = -1;
    HWND main = 0;
    double mappedMs = NAN;
    double cpuMs = NAN; // its processor time up to then: less swayed by a busy machine
    fs::path desktop;

    explicit Scheduler(const fs::path& data, const fs::path& ownDesktop = {})
        : desktop(ownDesktop) {
        if (!desktop.empty())
            fs::create_directories(desktop);
        g_watch->Drain();
        const auto start = Clock::now();
        pid = Launch({g_bin + "/kormain"}, data, false, desktop);
        while (desktop.empty() && !(main = FindWindow(kMainClassName, nullptr)) &&
               Clock::now() - start < std::chrono::seconds(60))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (main && g_barTitle.empty()) {
            char title[256] = {};
            GetWindowText(main, title, sizeof title);
            g_barTitle = win16::Cp932ToUtf8(title);
        }
        mappedMs = MapAfterLaunch(pid, start, g_barTitle, std::chrono::seconds(60));
        cpuMs = CpuMs(pid);
        if (main)
            SendMessage(main, WM_NULL, 0, 0); // answered once the creation is over
    }
    ~Scheduler() {
        if (desktop.empty())
            EndDesktopProcesses();
        kill(pid, SIGKILL);
        Reap(pid);
        if (!desktop.empty())
            fs::remove_all(desktop);
    }
};

// Each timed launch begins on a settled machine and X server, whatever ended before it.
void Settle() {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    g_watch->Drain();
}

// One launch of the bare Qt window to its map: the floor of every window's start.
double BareWindowMapOnce() {
    Settle();
    const auto start = Clock::now();
    const pid_t pid = Launch({g_bin + "/bench_bare_window"});
    const double map = MapAfterLaunch(pid, start, "bare", std::chrono::seconds(10));
    kill(pid, SIGKILL);
    Reap(pid);
    return map;
}

double BareWindowMapMs() {
    std::vector<double> maps;
    for (int round = 0; round < g_rounds; ++round)
        maps.push_back(BareWindowMapOnce());
    std::erase_if(maps, [](double v) { return std::isnan(v); });
    return Median(maps);
}

// ---- The figures ----

void SchedulerFigures() {
    std::printf("\nkormain\n");
    // The scan in the real process: the scan timer's message sent from here, less a message
    // that does nothing.
    {
        Session s("scan");
        WriteJobs(s.data, 1000, [](JOBRECORD& r, int) { FillWaiting(r); });
        Scheduler kormain(s.data);
        std::vector<double> scans;
        for (int round = 0; round < g_rounds && kormain.main; ++round) {
            constexpr int calls = 200;
            const double c0 = CpuMs(kormain.pid);
            for (int i = 0; i < calls; ++i)
                SendMessage(kormain.main, WM_TIMER, 1, 0);
            const double c1 = CpuMs(kormain.pid);
            for (int i = 0; i < calls; ++i)
                SendMessage(kormain.main, WM_NULL, 0, 0);
            const double c2 = CpuMs(kormain.pid);
            scans.push_back(((c1 - c0) - (c2 - c1)) / calls);
        }
        Row("timer scan over 1,000 waiting jobs (processor per scan)", Median(scans), "ms", "< 0.5",
            Median(scans) < 0.5);
    }
    const double floor = BareWindowMapMs();
    double empty = NAN;
    for (int count : {0, 1000, 10000}) {
        Session s("start" + std::to_string(count));
        WriteJobs(s.data, count, [](JOBRECORD& r, int) { FillWaiting(r); });
        std::vector<double> maps, cpus, idle;
        // The large start on disk, as the target is set: its blocks are files there.
        const fs::path desktop = count == 10000 ? g_work / "desktop" : fs::path();
        for (int round = 0; round < g_rounds; ++round) {
            Scheduler kormain(s.data, desktop);
            cpus.push_back(kormain.cpuMs);
            if (!std::isnan(kormain.mappedMs))
                maps.push_back(kormain.mappedMs);
            if (count != 1000 && !std::isnan(kormain.mappedMs)) {
                std::this_thread::sleep_for(std::chrono::seconds(1));
                idle.push_back(PrivateMiB(kormain.pid));
            }
        }
        const double map = Median(maps);
        const std::string what = "start to the bar mapped, " + std::to_string(count) + " jobs" +
                                 (desktop.empty() ? "" : ", desktop on disk");
        if (count == 0) {
            empty = map;
            Row(what.c_str(), map, "ms", "(no goal)", true);
            Row("idle private memory, 0 jobs", Median(idle), "MiB", "(no goal)", true);
        } else if (count == 1000) {
            Row(what.c_str(), map, "ms", "< 150", map < 150);
        } else {
            Row(what.c_str(), map, "ms", "< 100, <= 2 x 0", map < 100 && map <= 2 * empty);
            Row("idle private memory, 10,000 jobs", Median(idle), "MiB", "< 15", Median(idle) < 15);
        }
        Note("processor " + std::to_string(int(Median(cpus))) + " ms; floor: a bare Qt window " +
             std::to_string(int(floor)) + " ms");
    }
}

// Launch to the map of count windows of program titled title on the X server; NAN when not
// all of them are seen within the limit.
double MapsAfter(Clock::time_point start, const std::string& program, const std::string& title,
                 int count) {
    Clock::time_point mapped;
    return g_watch->WaitMapsOfProgram(program, title, count, &mapped, std::chrono::seconds(30))
               ? Ms(mapped - start)
               : NAN;
}

// The floor of many starts at once: count bare Qt windows launched together, to their maps.
double BareWindowsMapMs(int count) {
    std::vector<double> maps;
    for (int round = 0; round < g_rounds; ++round) {
        g_watch->Drain();
        const auto start = Clock::now();
        std::vector<pid_t> pids;
        for (int i = 0; i < count; ++i)
            pids.push_back(Launch({g_bin + "/bench_bare_window"}));
        maps.push_back(MapsAfter(start, "bench_bare_wind", "bare", count));
        for (const pid_t pid : pids)
            kill(pid, SIGKILL);
        for (const pid_t pid : pids)
            Reap(pid);
    }
    return Median(maps);
}

// The automatic start of many message jobs, timed from the scheduler's launch until the X
// server has mapped every board.
void AutomaticBoardsFigure() {
    constexpr int boards = 200;
    const char* what = "200 automatic message jobs: start to every board shown";
    Session s("boards");
    const long available = AvailableMiB();
    if (available < boards * 15 || !g_watch->Available()) {
        Row(what, NAN, "ms", "<= 1000", false);
        Note(g_watch->Available()
                 ? "skipped: " + std::to_string(available) + " MiB free, 200 boards want more"
                 : "skipped: the maps are seen only on an X server");
        return;
    }
    WriteJobs(s.data, boards, [](JOBRECORD& r, int) {
        r = BoardRecord(0, 50, 0);
        r.AutoStart = 1;
        r.TimerFlag = 0;
        r.SaveFlag = 0;
    });
    const std::string title = win16::Cp932ToUtf8(kBordTitle);
    std::vector<double> runs;
    int listed = boards;
    for (int round = 0; round < g_rounds; ++round) {
        const auto start = Clock::now();
        Scheduler kormain(s.data); // the boards' maps before the bar's are kept
        runs.push_back(MapsAfter(start, "korbord", title, boards));
        // The desktop's own view agrees: every board listed and visible, once the last has
        // written down the show the X server has already made.
        int visible = 0;
        const auto mapped = Clock::now();
        while ((visible = CountVisible(kBordClassName)) < boards &&
               Clock::now() - mapped < std::chrono::seconds(2))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        listed = std::min(listed, visible);
    }
    const bool all = std::none_of(runs.begin(), runs.end(), [](double v) { return std::isnan(v); });
    const double ms = all ? Median(runs) : NAN;
    Row(what, ms, "ms", "<= 1000", ms <= 1000);
    if (std::isnan(ms))
        Note("not every board mapped within 30 s in some round");
    if (listed != boards)
        Note(std::to_string(listed) + " of 200 boards visible on the desktop");
    Note("floor: 200 bare Qt windows started at once " +
         std::to_string(int(BareWindowsMapMs(boards))) + " ms");
}

// Launch to exit of a program run in dir, median.
double RunMs(const std::vector<std::string>& args, const fs::path& dir) {
    std::vector<double> runs;
    for (int round = 0; round < g_rounds; ++round) {
        const auto start = Clock::now();
        Reap(Launch(args, dir, true));
        runs.push_back(Ms(Clock::now() - start));
    }
    return Median(runs);
}

void StoreFigures() {
    std::printf("\nkorjob\n");
    const double floor = RunMs({"/bin/true"}, g_work);
    for (int count : {10, 10000}) {
        Session s("list" + std::to_string(count));
        WriteJobs(s.data, count, [](JOBRECORD& r, int i) {
            korva2::FillNewRecord(&r);
            std::snprintf(r.MessageText, sizeof r.MessageText, "job %d", i);
        });
        const double list = RunMs({g_bin + "/korjob", "list"}, s.data);
        const std::string what = "korjob list of " + std::string(count == 10 ? "10" : "10,000") +
                                 " records, whole process";
        const double goal = count == 10 ? 5 : 12;
        Row(what.c_str(), list, "ms", count == 10 ? "<= 5" : "<= 12", list <= goal);
    }
    Note("floor: a C program's exit " + std::to_string(floor) + " ms");
}

// The option editor opened in this process on a desktop in memory, from the call to its frame
// drawn with the message page, with 1,000 saved jobs.
void EditorFigures() {
    std::printf("\noption editor\n");
    Session s("editor");
    WriteJobs(s.data, 1000, [](JOBRECORD& r, int i) {
        korva2::FillNewRecord(&r);
        std::snprintf(r.MessageText, sizeof r.MessageText, "stored message %d", i);
    });
    const fs::path old = fs::current_path();
    fs::current_path(s.data);
    std::vector<double> shown;
    Clock::time_point start;
    win16::SetDialogHook([&](HWND frame) {
        UpdateWindow(frame);
        shown.push_back(Ms(Clock::now() - start));
        PostMessage(frame, WM_COMMAND, IDCANCEL, 0);
    });
    for (int round = 0; round < std::max(g_rounds, 9); ++round) {
        start = Clock::now();
        _SHOWOPTIONDIALOG(0, 0, 0);
    }
    win16::SetDialogHook(nullptr);
    fs::current_path(old);
    Row("option editor open with its message page, 1,000 saved jobs", Median(shown), "ms", "< 20",
        Median(shown) < 20);
}

// The handle as bare lower-case hex, 0x1A2 as 1a2, which is how korbord is given its record block.
// The buffer has room for seven digits and the terminator.
std::string Hex(HGLOBAL h) {
    char text[8];
    std::snprintf(text, sizeof text, "%x", unsigned(h));
    return text;
}

// A HWND of a visible board, or 0 within the limit.
HWND WaitBoard(std::chrono::milliseconds limit) {
    const auto until = Clock::now() + limit;
    while (Clock::now() < until) {
        if (HWND h = FindWindow(kBordClassName, nullptr); h && IsWindowVisible(h))
            return h;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return 0;
}

struct Start {
    double mapMs = NAN;
    long peakKiB = 0;
};

// One launch to the first map, and the peak memory of a program that ends by itself or is
// ended after 300 ms.
Start StartOnce(std::vector<std::string> args, bool board) {
    Settle();
    const auto t0 = Clock::now();
    const pid_t pid = Launch(args);
    Start start;
    Clock::time_point mapped;
    if (g_watch->WaitMap(&mapped, std::chrono::seconds(10)))
        start.mapMs = Ms(mapped - t0);
    if (board)
        WaitBoard(std::chrono::seconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(pid, SIGTERM);
    start.peakKiB = Reap(pid);
    return start;
}

// The tick in this process: how long each pass of six ticks lasts against its ideal.
double WorstPassPercent(double seconds) {
    CBordApp app;
    app.RegisterBordClass();
    auto* frame = new CBordFrame;
    RECT rect{0, 0, 400, 40};
    frame->Create(rect);
    const HWND hWnd = frame->GetSafeHwnd();
    SendMessage(hWnd, WM_KOR_SHOWJOB, Share(BoardRecord(4, 50, 0)), 0); // blind down: 6 ticks
    ShowWindow(hWnd, SW_SHOW);
    std::vector<Clock::time_point> ticks;
    const size_t wanted = size_t(seconds * 1000 / 50) + 1;
    MSG msg;
    while (ticks.size() < wanted && GetMessage(&msg, 0, 0, 0)) {
        const bool tick = msg.message == WM_TIMER && msg.hwnd == hWnd;
        DispatchMessage(&msg);
        if (tick)
            ticks.push_back(Clock::now());
    }
    double worst = 0;
    for (size_t i = 6; i < ticks.size(); i += 6)
        worst = std::max(worst, std::abs(Ms(ticks[i] - ticks[i - 6]) - 300.0) / 3.0);
    DestroyWindow(hWnd);
    return worst;
}

void BoardStartFigures() {
    std::printf("\nkorbord (type 0 at speed 50 in 400 x 40)\n");
    const std::string board = g_bin + "/korbord";
    const HGLOBAL oneShot = Share(BoardRecord(0, 50, 0));
    const bool other = fs::exists("/usr/bin/xmessage") && g_watch->Available();
    // Round after round, one start of each: the three meet the same machine, where rounds of
    // one and then of the other would each catch a quieter or a busier minute.
    std::vector<double> floors, ours, theirs;
    long ourPeak = 0, theirPeak = 0;
    for (int round = 0; round < g_rounds; ++round) {
        floors.push_back(BareWindowMapOnce());
        const Start mine = StartOnce({board, Hex(oneShot)}, true);
        ours.push_back(mine.mapMs);
        ourPeak = std::max(ourPeak, mine.peakKiB);
        if (other) {
            const Start xmessage =
                StartOnce({"/usr/bin/xmessage", "-timeout", "2", "伝言です"}, false);
            theirs.push_back(xmessage.mapMs);
            theirPeak = std::max(theirPeak, xmessage.peakKiB);
        }
    }
    for (auto* maps : {&floors, &ours, &theirs})
        std::erase_if(*maps, [](double v) { return std::isnan(v); });
    const double floor = Median(floors), mapMs = Median(ours), otherMs = Median(theirs);
    if (!std::isnan(mapMs) && !std::isnan(floor)) {
        const double ratio = mapMs / floor;
        Row("board's time to map against a bare Qt window's", ratio, "x", "<= 1.15", ratio <= 1.15);
        Note("floor: a bare Qt window " + std::to_string(floor) + " ms");
    }
    if (!std::isnan(mapMs) && !std::isnan(otherMs)) {
        const double ratio = mapMs / otherMs;
        Row("board's time to map against xmessage's", ratio, "x", "<= 0.6", ratio <= 0.6);
        Note("board " + std::to_string(mapMs) + " ms, xmessage " + std::to_string(otherMs) +
             " ms, xmessage peak " + std::to_string(double(theirPeak) / 1024) + " MiB");
    } else {
        Note(other ? "no map seen" : "xmessage (x11-apps) or a display missing: no comparison");
    }
    const double peakMiB = double(ourPeak) / 1024;
    Row("board's peak memory", peakMiB, "MiB", "<= 31", peakMiB <= 31);
}

struct Animation {
    std::vector<double> cpu;   // ms of processor per second
    std::vector<double> wakes; // wake-ups per second
};

// A board of one effect at speed 50 for some seconds a round, after its first half second.
// The process's wake-ups so far, read just after one: counted between two such readings they
// span whole intervals, where a window of any length would count a tick more or less.
std::pair<long, Clock::time_point> WakeUpJustDone(pid_t pid) {
    const long before = WakeUps(pid);
    const auto limit = Clock::now() + std::chrono::milliseconds(500);
    long now = before;
    while ((now = WakeUps(pid)) == before && Clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    return {now, Clock::now()};
}

Animation Animate(int16_t type, int seconds) {
    const std::string board = g_bin + "/korbord";
    Animation a;
    for (int round = 0; round < g_rounds; ++round) {
        const HGLOBAL h = Share(BoardRecord(type, 50, 0));
        const pid_t pid = Launch({board, Hex(h)});
        const HWND wnd = WaitBoard(std::chrono::seconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const double c0 = CpuMs(pid);
        const auto [w0, t0] = WakeUpJustDone(pid);
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        const auto [w1, t1] = WakeUpJustDone(pid);
        const double elapsed = Ms(t1 - t0) / 1000;
        a.cpu.push_back((CpuMs(pid) - c0) / elapsed);
        a.wakes.push_back(double(w1 - w0) / elapsed);
        if (wnd)
            SendMessage(wnd, WM_KOR_STOPBOARD, 0, 0);
        kill(pid, SIGKILL);
        Reap(pid);
        GlobalFree(h);
    }
    return a;
}

// A rate judged as printed: a timer's jitter of a few microseconds over whole intervals
// must not make 20.00 a miss of 20.
bool AtMost(double rate, double goal) {
    return std::round(rate * 100) <= goal * 100;
}

void BoardAnimationFigures() {
    const Animation scroll = Animate(0, 10);
    Row("processor per second of animation, median", Median(scroll.cpu), "ms/s", "<= 4",
        Median(scroll.cpu) <= 4);
    Row("processor per second of animation, worst run", Worst(scroll.cpu), "ms/s", "<= 8",
        Worst(scroll.cpu) <= 8);
    Row("wake-ups per second, median", Median(scroll.wakes), "1/s", "<= 20",
        AtMost(Median(scroll.wakes), 20));
    std::vector<Animation> effects{scroll};
    for (int16_t type = 1; type <= 8; ++type)
        effects.push_back(Animate(type, 5));
    for (size_t type = 0; type < effects.size(); ++type) {
        const std::string what =
            "processor per second of effect " + std::to_string(type) + ", median";
        const double median = Median(effects[type].cpu);
        Row(what.c_str(), median, "ms/s", "<= 6", median <= 6);
        Note("worst run " + std::to_string(Worst(effects[type].cpu)) + " ms/s");
    }
    // The blinking effects draw a blank picture every other tick.
    for (const size_t type : {6, 7}) {
        const std::string what = "wake-ups per second of effect " + std::to_string(type);
        const double median = Median(effects[type].wakes);
        Row(what.c_str(), median, "1/s", "<= 20", AtMost(median, 20));
    }
    const double pass = WorstPassPercent(10);
    Row("worst pass off ticks x interval over 10 s (this process)", pass, "%", "<= 0.5",
        pass <= 0.5);
}

} // namespace

int main(int argc, char** argv) {
    setvbuf(stdout, nullptr, _IOLBF, 0);
    // This process's own notes (a picture without its resource) stay out of the table.
    QLoggingCategory::setFilterRules("*.debug=false");
    if (const char* rounds = getenv("KORVAN_BENCH_ROUNDS"); rounds && std::atoi(rounds) > 0)
        g_rounds = std::atoi(rounds);
    g_bin = getenv("KORVAN_BENCH_BIN") ? getenv("KORVAN_BENCH_BIN") : KORVAN_BIN_DIR;
    char pattern[] = "/tmp/korvan-targets-XXXXXX";
    g_work = mkdtemp(pattern);
    // The desktop in memory, as a session's runtime directory is; its blocks are files.
    fs::path desktopBase = g_work;
    if (const char* runtime = getenv("XDG_RUNTIME_DIR"); runtime && fs::is_directory(runtime))
        desktopBase = runtime;
    else if (fs::is_directory("/dev/shm"))
        desktopBase = "/dev/shm";
    std::string desktop = (desktopBase / "korvan-targets-XXXXXX").string();
    if (!mkdtemp(desktop.data()))
        return 1;
    setenv("KORVAN_DESKTOP", desktop.c_str(), 1);
    setenv("KORVAN_MSGBOX_LOG", (g_work / "msgbox.log").c_str(), 1);
    if (!getenv("DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    MapWatch watch;
    g_watch = &watch;
    std::printf("display: %s; map times %s; medians of %d rounds; desktop in %s\n",
                getenv("DISPLAY") ? getenv("DISPLAY") : "none (offscreen)",
                watch.Available() ? "from the X server" : "not available", g_rounds,
                desktop.c_str());
    std::printf("%-58s %10s %-6s %-16s %s\n", "figure", "now", "", "goal", "");
    const std::vector<std::string> only(argv + 1, argv + argc);
    const auto wanted = [&](std::initializer_list<const char*> names) {
        if (only.empty())
            return true;
        for (const char* name : names)
            if (std::find(only.begin(), only.end(), name) != only.end())
                return true;
        return false;
    };
    if (wanted({"scheduler"}))
        SchedulerFigures();
    if (wanted({"scheduler", "boards"}))
        AutomaticBoardsFigure();
    if (wanted({"store"}))
        StoreFigures();
    if (wanted({"editor"}))
        EditorFigures();
    if (wanted({"board", "board-start"}))
        BoardStartFigures();
    if (wanted({"board", "board-animation"}))
        BoardAnimationFigures();
    fs::remove_all(g_work);
    fs::remove_all(desktop);
    return 0;
}
