// Figures of the scheduler: one timer scan over 1,000 waiting jobs, and the time from start to
// the window with 200 automatically started jobs.
#include "common/protocol.h"
#include "pinned_frame.h"
#include "scheduler/CMainFrame.h"
#include "store/jobrecord.h"
#include "win16/kernel.h"
#include "win16/program.h"
#include "win16/user.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Makes a job that waits for ten daily times, 12:30 to 12:39. The clock of CBenchFrame stands at
// 12:29, so the scan finds none of them due and starts nothing.
void FillWaiting(JOBRECORD& record) {
    korva2::FillNewRecord(&record);
    record.JobType = JOB_PROGRAM;
    record.AutoStart = 1;
    record.TimerFlag = 1;
    for (int i = 0; i < JOB_MAX_STARTS; ++i) { // ten near misses: every slot is compared
        record.StartKind[i] = START_DAILY;
        record.StartHour[i] = 12;
        record.StartMinute[i] = int16_t(30 + i);
    }
}

void TimerScan() {
    CBenchFrame frame;
    for (int i = 0; i < 1000; ++i) {
        const HGLOBAL block = GlobalAlloc(JOBRECORD_GMEM, JOBRECORD_SIZE);
        FillWaiting(*static_cast<JOBRECORD*>(GlobalLock(block)));
        GlobalUnlock(block);
        // The blocks go straight into the frame's waiting list, so no job file is read and no
        // message sent. This function frees them again after the last scan.
        frame.m_pTimeGlobal->Add(block);
    }
    constexpr int rounds = 50;
    const auto start = Clock::now();
    for (int r = 0; r < rounds; ++r)
        frame.Scan();
    // Microseconds for one scan, averaged over the rounds: 10 ms for all 50 gives 200 us per tick
    // and 0.20 us per job.
    const double us =
        std::chrono::duration<double, std::micro>(Clock::now() - start).count() / rounds;
    std::printf("timer scan, 1000 waiting jobs, none due: %.0f us per tick (%.2f us per job)\n", us,
                us / 1000);
    for (int i = 0; i < frame.m_pTimeGlobal->GetSize(); ++i)
        GlobalFree(frame.m_pTimeGlobal->GetAt(i));
}

// Starts kormain in a fresh data directory holding count copies of the job; milliseconds until
// its window exists and has finished its creation.
double StartUp(const char* what, int count, bool program) {
    const fs::path dir = fs::temp_directory_path() / ("korvan-bench-" + std::to_string(getpid()));
    // The folder name depends only on the process id, so every call uses the same one and must
    // empty it first.
    fs::remove_all(dir);
    fs::create_directories(dir / "desktop");
    const fs::path old = fs::current_path();
    fs::current_path(dir);
    for (int i = 0; i < count; ++i) {
        JOBRECORD record;
        FillWaiting(record);
        // With the timer flag cleared the job does not wait for its start times, so the run also
        // covers launching the programs.
        if (program) {
            record.TimerFlag = 0;
            std::strcpy(record.ProgramName, "/bin/true");
        }
        KORFILESAVE(kJobFileName, &record);
    }
    // Taken after the job file is written, so preparing the data is not part of the figure.
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        // A process group of its own lets the kill below, with its negative pid, reach programs
        // kormain has started as well.
        setpgid(0, 0);
        const std::string kormain = std::string(BIN_DIR) + "/kormain";
        execl(kormain.c_str(), kormain.c_str(), nullptr);
        _exit(127);
    }
    HWND main = 0;
    // Looks for the window every millisecond for up to 60 seconds. After that main stays 0, the
    // messages are skipped and the elapsed time is still printed.
    while (!(main = FindWindow(kMainClassName, nullptr)) &&
           Clock::now() - start < std::chrono::seconds(60))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (main)
        SendMessage(main, WM_NULL, 0, 0); // answered once the creation is over
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    std::printf("start to window, %d %s: %.0f ms\n", count, what, ms);
    if (main)
        SendMessage(main, WM_CLOSE, 0, 0);
    // Ends whatever of the group is left after the close request; waitpid then collects the child
    // so that it does not remain as a zombie.
    kill(-pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    fs::current_path(old);
    fs::remove_all(dir);
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    const fs::path desktop =
        fs::temp_directory_path() / ("korvan-bench-desk-" + std::to_string(getpid()));
    fs::create_directories(desktop);
    setenv("KORVAN_DESKTOP", desktop.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("KORVAN_MSGBOX_LOG", (desktop / "msgbox.log").c_str(), 1);
    HINSTANCE instance = 0, previous = 0;
    LPSTR cmdLine = nullptr;
    // Comes after the environment is set and before TimerScan creates the first frame in this
    // process.
    Win16InitProgram(argc, argv, &instance, &previous, &cmdLine);
    TimerScan();
    // The run without jobs gives the bare start-up time, against which the two runs with 200 jobs
    // can be compared.
    StartUp("jobs waiting for a start time", 0, false);
    StartUp("jobs waiting for a start time", 200, false);
    StartUp("program jobs started at once", 200, true);
    fs::remove_all(desktop);
    return 0;
}
