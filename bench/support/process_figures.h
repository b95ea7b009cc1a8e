// What the benchmarks measure of a process: processor time, peak memory, the map of its window.
#pragma once

#include "store/jobrecord.h"
#include "win16/codepage.h"
#include "win16/kernel.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <utility>
#include <vector>

#ifdef KORVAN_BENCH_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace benchfig {

using Clock = std::chrono::steady_clock;

inline double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? NAN : v[v.size() / 2];
}

// Processor time of the process so far, from the scheduler's nanosecond count of all its
// threads (the clock-tick counts of /proc/<pid>/stat are too coarse for a few ms a second).
inline double CpuMs(pid_t pid) {
    double total = 0;
    std::error_code error;
    for (const auto& task :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream in(task.path() / "schedstat");
        double ns = 0;
        if (in >> ns)
            total += ns / 1e6;
    }
    return total;
}

// Waits for the child; its peak resident memory in KiB.
inline long Reap(pid_t pid) {
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    return usage.ru_maxrss;
}

// The benchmarks' message job: text in the Mincho face at 15 pixels in a 400 x 40 board.
inline JOBRECORD BoardRecord(int16_t type, int16_t speed, int16_t repeat) {
    JOBRECORD r{};
    korva2::FillNewRecord(&r);
    r.JobType = JOB_MESSAGE;
    r.RecordNo = JOB_RECORD_NEW;
    std::strcpy(r.MessageText, SJ("ベンチマークの伝言です"));
    r.Speed = speed;
    r.Fineness = 2;
    r.Position = 1;
    r.ScrollType = type;
    r.RepeatCount = repeat;
    r.FontHeight = 15;
    std::strcpy(r.FontFace, SJ("標準明朝"));
    r.BackColor = 0x00C0C0C0;
    r.WindowWidth = 400;
    r.WindowHeight = 40;
    return r;
}

// A shareable record block holding r, as a board takes it on its command line.
inline HGLOBAL Share(const JOBRECORD& r) {
    const HGLOBAL h = GlobalAlloc(JOBRECORD_GMEM, JOBRECORD_SIZE);
    std::memcpy(GlobalLock(h), &r, sizeof(r));
    GlobalUnlock(h);
    return h;
}

// Watches the display for top-level windows being mapped.
class MapWatch {
  public:
    MapWatch() {
#ifdef KORVAN_BENCH_X11
        if (getenv("DISPLAY") && (m_display = XOpenDisplay(nullptr)))
            XSelectInput(m_display, DefaultRootWindow(m_display), SubstructureNotifyMask);
#endif
    }
    ~MapWatch() {
#ifdef KORVAN_BENCH_X11
        if (m_display)
            XCloseDisplay(m_display);
#endif
    }
    bool Available() const {
        return m_display != nullptr;
    }
    void Drain() {
#ifdef KORVAN_BENCH_X11
        while (m_display && XPending(m_display)) {
            XEvent e;
            XNextEvent(m_display, &e);
        }
        m_passed.clear();
#endif
    }
    // The time of the next map, or false within the limit.
    bool WaitMap(Clock::time_point* when, std::chrono::milliseconds limit) {
        return WaitMapWhere([](unsigned long) { return true; }, when, limit);
    }

    // The time of the next map of a top-level window of process pid titled title (UTF-8),
    // or false within the limit: a program's other windows (a start-up window) are passed by.
    bool WaitMapOf(pid_t pid, const std::string& title, Clock::time_point* when,
                   std::chrono::milliseconds limit) {
        return WaitMapWhere(
            [&](unsigned long window) {
#ifdef KORVAN_BENCH_X11
                return IsWindowOf(window, pid, title);
#else
                (void)window;
                return false;
#endif
            },
            when, limit);
    }

    // The time at which count distinct top-level windows titled title (UTF-8) of processes of
    // the program named program had been mapped since the last Drain, maps passed over by the
    // other waits included; false within the limit.
    bool WaitMapsOfProgram(const std::string& program, const std::string& title, int count,
                           Clock::time_point* when, std::chrono::milliseconds limit) {
#ifdef KORVAN_BENCH_X11
        std::set<unsigned long> mapped;
        const auto take = [&](unsigned long window, Clock::time_point at) {
            if (IsWindowOfProgram(window, program, title))
                mapped.insert(window);
            *when = at;
            return int(mapped.size()) >= count;
        };
        for (const auto& [window, at] : m_passed)
            if (take(window, at))
                return true;
        Clock::time_point at;
        while (WaitMapWhere([](unsigned long) { return true; }, &at, limit))
            if (take(m_passed.back().first, at))
                return true;
#endif
        (void)program;
        (void)title;
        (void)count;
        (void)when;
        (void)limit;
        return false;
    }

  private:
    // The time of the next map of a window that chosen accepts, or false within the limit.
    template <typename Choose>
    bool WaitMapWhere(Choose chosen, Clock::time_point* when, std::chrono::milliseconds limit) {
#ifdef KORVAN_BENCH_X11
        const auto until = Clock::now() + limit;
        while (m_display && Clock::now() < until) {
            while (XPending(m_display)) {
                XEvent e;
                XNextEvent(m_display, &e);
                if (e.type != MapNotify)
                    continue;
                m_passed.emplace_back(e.xmap.window, Clock::now());
                if (chosen(e.xmap.window)) {
                    *when = m_passed.back().second;
                    return true;
                }
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
#endif
        (void)chosen;
        (void)when;
        (void)limit;
        return false;
    }

#ifdef KORVAN_BENCH_X11
    // A window gone before its notice is read answers with an error, not a name.
    static int IgnoreError(Display*, XErrorEvent*) {
        return 0;
    }

    std::string Property(Window window, const char* name, Atom type) {
        std::string value;
        Atom actual = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(m_display, window, XInternAtom(m_display, name, False), 0, 1024,
                               False, type, &actual, &format, &count, &after, &data) == Success &&
            data) {
            // Xlib hands 32-bit items over as longs.
            const size_t item = format == 32 ? sizeof(long) : size_t(format / 8);
            value.assign(reinterpret_cast<char*>(data), count * item);
            XFree(data);
        }
        return value;
    }

    bool IsWindowOf(Window window, pid_t pid, const std::string& title) {
        const auto previous = XSetErrorHandler(IgnoreError);
        const std::string owner = Property(window, "_NET_WM_PID", XA_CARDINAL);
        const std::string name =
            Property(window, "_NET_WM_NAME", XInternAtom(m_display, "UTF8_STRING", False));
        XSync(m_display, False);
        XSetErrorHandler(previous);
        long ownerPid = 0;
        if (owner.size() >= sizeof(long))
            std::memcpy(&ownerPid, owner.data(), sizeof(long));
        return ownerPid == pid && name == title;
    }

    bool IsWindowOfProgram(Window window, const std::string& program, const std::string& title) {
        const auto previous = XSetErrorHandler(IgnoreError);
        const std::string owner = Property(window, "_NET_WM_PID", XA_CARDINAL);
        XSync(m_display, False);
        XSetErrorHandler(previous);
        if (owner.size() < sizeof(long))
            return false;
        long pid = 0;
        std::memcpy(&pid, owner.data(), sizeof(long));
        std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
        std::string name;
        return std::getline(comm, name) && name == program && IsWindowOf(window, pid_t(pid), title);
    }

    Display* m_display = nullptr;
    // Every map read since the last Drain, with the time it was read.
    std::vector<std::pair<unsigned long, Clock::time_point>> m_passed;
#else
    void* m_display = nullptr;
#endif
};

} // namespace benchfig
