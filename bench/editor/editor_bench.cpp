// Prints how long the option editor takes to show with its first page, and to change pages.
#include "optioneditor.h"

#include "win16/dialogs.h"
#include "win16/kernel.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
// Each run opens the editor once and changes page four times, giving 20 opening samples and 80
// page changes, 20 per page.
constexpr int kRuns = 20;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Sorts its own copy, so the caller's order survives. ms must not be empty. For an even count the
// median is the upper middle one: of 20 samples, the eleventh smallest.
void Report(const char* what, std::vector<double> ms, double target) {
    std::sort(ms.begin(), ms.end());
    std::printf("%-34s median %7.2f ms  max %7.2f ms  (target %.0f ms, %zu samples)\n", what,
                ms[ms.size() / 2], ms.back(), target, ms.size());
}

// Returns the path of a new folder, or an empty string if it could not be made.
std::string MakeDir(const std::filesystem::path& parent) {
    std::string dir = (parent / "korvan-bench-XXXXXX").string();
    return mkdtemp(dir.data()) ? dir : std::string();
}

// Every window is published in the desktop folder, so where that folder lives shows in the
// figures: a session's runtime folder is in memory, a test's temporary folder on disk.
int RunOnEachDesktop(const char* self) {
    const std::filesystem::path places[] = {"/dev/shm", std::filesystem::temp_directory_path()};
    for (const auto& place : places) {
        if (!std::filesystem::is_directory(place))
            continue;
        const std::string desktop = MakeDir(place);
        if (desktop.empty())
            continue;
        std::printf("desktop folder in %s\n", place.c_str());
        // Flushed before the child writes to the same output, or the heading could appear after
        // its figures.
        std::fflush(stdout);
        // The child finds KORVAN_DESKTOP set, so its main measures instead of coming back here.
        const std::string command = "KORVAN_DESKTOP='" + desktop + "' '" + self + "'";
        if (std::system(command.c_str()) != 0)
            std::fprintf(stderr, "the run on %s failed\n", place.c_str());
        std::filesystem::remove_all(desktop);
    }
    return 0;
}

} // namespace

int main(int, char** argv) {
    if (!std::getenv("KORVAN_DESKTOP"))
        return RunOnEachDesktop(argv[0]);
    const std::string dir = MakeDir(std::filesystem::temp_directory_path());
    // Working in a new folder keeps files that are opened by relative name out of the caller's
    // directory.
    if (dir.empty() || chdir(dir.c_str()) != 0) {
        perror("bench folder");
        return 2;
    }
    setenv("KORVAN_MSGBOX_LOG", (dir + "/msgbox.log").c_str(), 1);

    std::vector<double> shown, changed, toPage[4];
    Clock::time_point start;
    // Runs inside the modal call below, once the frame exists, so start still belongs to the
    // current run.
    win16::SetDialogHook([&](HWND frame) {
        // Forces pending painting through before the clock is read; otherwise the figure would
        // leave the drawing out.
        UpdateWindow(frame);
        shown.push_back(Ms(Clock::now() - start));
        // Page 0 comes last because the editor opens on it; chosen first, it would not be a
        // change.
        for (int page : {1, 2, 3, 0}) {
            const auto t = Clock::now();
            SendDlgItemMessage(frame, 1004, LB_SETCURSEL, WPARAM(page), 0);
            // LB_SETCURSEL does not notify the parent, so the selection change a click would cause
            // is sent by hand.
            SendMessage(frame, WM_COMMAND, 1004,
                        MAKELPARAM(GetDlgItem(frame, 1004), LBN_SELCHANGE));
            UpdateWindow(frame);
            changed.push_back(Ms(Clock::now() - t));
            toPage[page].push_back(changed.back());
        }
        // Posted, not sent, so that the dialog is cancelled after this hook has returned.
        PostMessage(frame, WM_COMMAND, 2, 0);
    });
    for (int i = 0; i < kRuns; ++i) {
        start = Clock::now();
        _SHOWOPTIONDIALOG(0, 0, 0);
    }
    // Also guards Report, which cannot take an empty list; toPage and changed are filled whenever
    // shown is.
    if (shown.empty()) {
        std::fprintf(stderr, "the editor did not open\n");
        return 1;
    }
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    std::printf("platform %s\n", platform ? platform : "(default)");
    Report("call to frame with first page", shown, 150);
    Report("page change", changed, 50);
    const char* names[] = {"  to the message page", "  to the program page",
                           "  to the start-time page", "  to the note page"};
    for (int page = 0; page < 4; ++page)
        Report(names[page], toPage[page], 50);
    std::filesystem::remove_all(dir);
    return 0;
}
