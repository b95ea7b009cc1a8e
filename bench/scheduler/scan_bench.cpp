// Figures of the five-second scan over 1,000 waiting jobs: in this process warm and with cold
// caches, and in a running kormain after it slept between scans, as it does.
// KORVAN_BENCH_ROUNDS sets the rounds of each median (default 9), KORVAN_BENCH_IDLE_MS the
// sleep before each scan of the running kormain (default 5000).
#include "process_figures.h"
#include "common/protocol.h"
#include "pinned_frame.h"
#include "scheduler/CMainFrame.h"
#include "store/jobrecord.h"
#include "win16/kernel.h"
#include "win16/program.h"
#include "win16/user.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <signal.h>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace benchfig;

namespace {

int g_rounds = 9;
int g_idleMs = 5000;

// Ten daily near misses: every slot of every job is compared.
void FillWaiting(JOBRECORD& record, int hour) {
    korva2::FillNewRecord(&record);
    record.JobType = JOB_PROGRAM;
    record.AutoStart = 1;
    record.TimerFlag = 1;
    for (int i = 0; i < JOB_MAX_STARTS; ++i) {
        record.StartKind[i] = START_DAILY;
        record.StartHour[i] = int16_t(hour);
        record.StartMinute[i] = int16_t(30 + i);
    }
}

// Pushes the scan's data out of the processor's caches, as a long sleep among other work does.
void EvictCaches() {
    static std::vector<char> sweep(64 << 20);
    for (size_t i = 0; i < sweep.size(); i += 64)
        sweep[i] = char(sweep[i] + 1);
}

void InProcess() {
    CBenchFrame frame;
    for (int i = 0; i < 1000; ++i) {
        const HGLOBAL block = GlobalAlloc(JOBRECORD_GMEM, JOBRECORD_SIZE);
        FillWaiting(*static_cast<JOBRECORD*>(GlobalLock(block)), 12);
        GlobalUnlock(block);
        frame.m_pTimeGlobal->Add(block);
    }
    frame.Scan(); // the minute's last-scan note is written once
    std::vector<double> warm, cold;
    for (int r = 0; r < g_rounds; ++r) {
        auto start = Clock::now();
        frame.Scan();
        warm.push_back(Ms(Clock::now() - start));
        EvictCaches();
        start = Clock::now();
        frame.Scan();
        cold.push_back(Ms(Clock::now() - start));
    }
    std::printf("scan of 1,000 waiting jobs in this process, warm:        %.3f ms median\n",
                Median(warm));
    std::printf("scan of 1,000 waiting jobs in this process, cold caches: %.3f ms median\n",
                Median(cold));
    for (int i = 0; i < frame.m_pTimeGlobal->GetSize(); ++i)
        GlobalFree(frame.m_pTimeGlobal->GetAt(i));
}

// Processor time of one message handled by kormain after it slept, from the nanosecond count.
double OneMessageMs(pid_t pid, HWND main, UINT message, WPARAM wParam) {
    usleep(useconds_t(g_idleMs) * 1000);
    const double before = CpuMs(pid);
    SendMessage(main, message, wParam, 0);
    usleep(20000); // its time is counted once it has gone back to sleep
    return CpuMs(pid) - before;
}

void RealProcess() {
    const fs::path data = fs::temp_directory_path() / ("korvan-scan-" + std::to_string(getpid()));
    fs::remove_all(data);
    fs::create_directories(data);
    const fs::path old = fs::current_path();
    fs::current_path(data);
    // Twelve hours from now: no job comes due while the figures are taken.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    for (int i = 0; i < 1000; ++i) {
        JOBRECORD record;
        FillWaiting(record, (local.tm_hour + 12) % 24);
        record.RecordNo = JOB_RECORD_NEW;
        KORFILESAVE(kJobFileName, &record);
    }
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        if (!std::freopen("/dev/null", "w", stderr))
            _exit(126);
        const std::string kormain = std::string(BIN_DIR) + "/kormain";
        execl(kormain.c_str(), kormain.c_str(), nullptr);
        _exit(127);
    }
    HWND main = 0;
    const auto start = Clock::now();
    while (!(main = FindWindow(kMainClassName, nullptr)) &&
           Clock::now() - start < std::chrono::seconds(60))
        usleep(1000);
    std::vector<double> scans;
    for (int r = 0; main && r < g_rounds; ++r) {
        const double scan = OneMessageMs(pid, main, WM_TIMER, 1);
        const double nothing = OneMessageMs(pid, main, WM_NULL, 0);
        scans.push_back(scan - nothing);
    }
    std::sort(scans.begin(), scans.end());
    if (!scans.empty())
        std::printf("scan of 1,000 waiting jobs in kormain after %d ms asleep: %.3f ms median, "
                    "%.3f worst (processor, less a message that does nothing)\n",
                    g_idleMs, Median(scans), scans.back());
    if (main)
        SendMessage(main, WM_CLOSE, 0, 0);
    kill(-pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    fs::current_path(old);
    fs::remove_all(data);
}

} // namespace

int main(int argc, char** argv) {
    if (const char* rounds = std::getenv("KORVAN_BENCH_ROUNDS"))
        g_rounds = std::max(1, std::atoi(rounds));
    if (const char* idle = std::getenv("KORVAN_BENCH_IDLE_MS"))
        g_idleMs = std::max(0, std::atoi(idle));
    const fs::path desktop =
        fs::temp_directory_path() / ("korvan-scan-desk-" + std::to_string(getpid()));
    fs::create_directories(desktop);
    setenv("KORVAN_DESKTOP", desktop.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("KORVAN_MSGBOX_LOG", (desktop / "msgbox.log").c_str(), 1);
    HINSTANCE instance = 0, previous = 0;
    LPSTR cmdLine = nullptr;
    Win16InitProgram(argc, argv, &instance, &previous, &cmdLine);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    InProcess();
    if (argc < 2 || std::string(argv[1]) != "in-process")
        RealProcess();
    fs::remove_all(desktop);
    return 0;
}
