// Prints how long the message page takes to show as the job file's history grows.
#include "filenames.h"
#include "jobrecord.h"
#include "optioneditor.h"

#include "win16/dialogs.h"
#include "win16/kernel.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
// Samples for each history size. With ten sorted values, the median printed below is the one at
// index 5.
constexpr int kRuns = 10;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// The job file holds count message jobs, as a user's book does after a while.
bool FillJobFile(int count) {
    // Starting without the old file makes the number of stored jobs exactly count; with 0 no file
    // is written. Removing a file that does not exist is no error.
    std::filesystem::remove(kJobFileName);
    JOBRECORD job;
    for (int i = 0; i < count; ++i) {
        korva2::FillNewRecord(&job);
        std::snprintf(job.MessageText, sizeof job.MessageText, "stored message %d", i);
        if (KORFILESAVE(kJobFileName, &job) != 1)
            return false;
    }
    return true;
}

} // namespace

int main() {
    std::string dir = (std::filesystem::temp_directory_path() / "korvan-bench-XXXXXX").string();
    if (!mkdtemp(dir.data()) || chdir(dir.c_str()) != 0) {
        perror("bench folder");
        return 2;
    }
    // A desktop folder set by the caller is kept, whereas the message box log is redirected in
    // every case.
    if (!std::getenv("KORVAN_DESKTOP"))
        setenv("KORVAN_DESKTOP", dir.c_str(), 1);
    setenv("KORVAN_MSGBOX_LOG", (dir + "/msgbox.log").c_str(), 1);
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    std::printf("platform %s\n", platform ? platform : "(default)");

    for (int count : {0, 100, 1000}) {
        if (!FillJobFile(count)) {
            std::fprintf(stderr, "cannot write the job file\n");
            return 1;
        }
        std::vector<double> shown;
        // All measuring happens inside this hook while the dialog is open. It captures shown by
        // reference, so it is taken off again before shown goes out of scope.
        win16::SetDialogHook([&](HWND frame) {
            // From the start-time page back to the message page, its history read anew.
            for (int i = 0; i < kRuns; ++i) {
                // LB_SETCURSEL sends no notification of its own, so the WM_COMMAND that follows
                // reports the change. This switch away from the message page is not timed; it only
                // makes the next one a real page change.
                SendDlgItemMessage(frame, 1004, LB_SETCURSEL, 2, 0);
                SendMessage(frame, WM_COMMAND, 1004,
                            MAKELPARAM(GetDlgItem(frame, 1004), LBN_SELCHANGE));
                const auto t = Clock::now();
                SendDlgItemMessage(frame, 1004, LB_SETCURSEL, 0, 0);
                SendMessage(frame, WM_COMMAND, 1004,
                            MAKELPARAM(GetDlgItem(frame, 1004), LBN_SELCHANGE));
                // Paints at once instead of leaving it to the message loop, so drawing is part of
                // the measured time.
                UpdateWindow(frame);
                shown.push_back(Ms(Clock::now() - t));
            }
            // Posted rather than sent, so the cancel command (2 is IDCANCEL) is handled after the
            // hook has returned.
            PostMessage(frame, WM_COMMAND, 2, 0);
        });
        _SHOWOPTIONDIALOG(0, 0, 0);
        win16::SetDialogHook(nullptr);
        // An empty list means the hook took no samples; it would also make the indexing below
        // invalid.
        if (shown.empty()) {
            std::fprintf(stderr, "the editor did not open\n");
            return 1;
        }
        std::sort(shown.begin(), shown.end());
        std::printf("message page with %4d stored jobs   median %7.2f ms  max %7.2f ms  "
                    "(page change target 50 ms, %zu samples)\n",
                    count, shown[shown.size() / 2], shown.back(), shown.size());
    }
    std::filesystem::remove_all(dir);
    return 0;
}
