// The real kormain's bar: where it stands, the exit button, and the icon remembered for later.
#include "programs.h"
#include "scheduler_support.h"
#include "store/jobrecord.h"
#include "store/korva2.h"
#include "win16/codepage.h"
#include "win16/controls.h"
#include "win16/kernel.h"
#include "win16/program.h"
#include "win16/user.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using namespace schedtest;

// The command id that the EXIT button sends in WM_COMMAND; PressExit posts it to the scheduler's
// window.
constexpr UINT kExit = 183;

// Counts the lines that begin with prefix; rfind with position 0 tests only the start of the line.
// A file that does not exist yet gives 0, so a test can poll a log before a board has written to
// it.
int CountLines(const char* file, const std::string& prefix) {
    std::ifstream in(file);
    int n = 0;
    for (std::string line; std::getline(in, line);)
        n += line.rfind(prefix, 0) == 0;
    return n;
}

// Drives kormain as a separate process: a test prepares the job file and profile in the current
// directory, calls Start, finds the window, and then works through window messages and the files
// both sides share. Job files and settings go first, because the scheduler acts on them at
// start-up.
class BarProcessTest : public testing::Test {
  protected:
    void SetUp() override {
        static char name[] = "bar-kormain-test";
        static char* argv[] = {name, nullptr};
        HINSTANCE instance = 0, previous = 0;
        LPSTR cmdLine = nullptr;
        Win16InitProgram(1, argv, &instance, &previous, &cmdLine);
        fs::create_directory("boards");
        // The peer takes the board's name, and Start passes this directory with /P, so the
        // scheduler launches the peer, whose log the tests read. Creating the link throws if it
        // already exists, so each test needs a directory without one.
        fs::create_symlink(fs::path(PEER_DIR) / "sched_board_peer", "boards/korbord");
    }
    pid_t Start() {
        return programs_.Start("kormain", {"/P", (fs::current_path() / "boards").string()}).Pid();
    }
    bool Exited(pid_t pid) { return programs_.Exited(pid); }
    // The EXIT button's click as it reaches the main window.
    static void PressExit(HWND main) {
        // Posted, not sent, so the test does not wait inside a window that is about to vanish;
        // callers wait with Exited instead.
        PostMessage(main, WM_COMMAND, kExit, MAKELPARAM(0, BN_CLICKED));
    }
    testsupport::Programs programs_;
};

TEST_F(BarProcessTest, TheBarStandsTopLeftAndExitEndsItWithItsBoards) {
    JOBRECORD record;
    korva2::FillNewRecord(&record);
    record.JobType = JOB_MESSAGE;
    // Makes the job start with the scheduler, so a board appears without any button being pressed.
    record.AutoStart = 1;
    std::strcpy(record.MessageText, "hello");
    ASSERT_EQ(KORFILESAVE("KOR2JOB.DAT", &record), 1);

    const pid_t pid = Start();
    const HWND main = FindCreated();
    ASSERT_NE(main, 0);
    ASSERT_TRUE(WaitUntil([] { return CountLines("boards.log", "started ") == 1; }));
    // The board starts before the buttons exist: the bar takes its size after that.
    const int width = 160 + GetSystemMetrics(SM_CXBORDER);
    RECT outer{};
    // The result is dropped on purpose: if the width never settles, the checks below fail and show
    // the actual rectangle.
    WaitUntil([&] {
        GetWindowRect(main, &outer);
        return outer.right - outer.left == width;
    });
    EXPECT_EQ(outer.left, 0);
    EXPECT_EQ(outer.top, 0);
    EXPECT_EQ(outer.right, width);
    // With the top at 0, bottom is also the full height: 32 plus the caption and both borders.
    EXPECT_EQ(outer.bottom,
              32 + GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYBORDER));

    PressExit(main);
    ASSERT_TRUE(Exited(pid));
    EXPECT_EQ(CountLines("boards.log", "stopped "), 1) << "the board was told to stop";
    EXPECT_FALSE(IsWindow(main));
}

TEST_F(BarProcessTest, AMinimizedBarComesBackAsAnIcon) {
    SETPROFILEICONIC(0);
    pid_t pid = Start();
    HWND main = FindCreated();
    ASSERT_NE(main, 0);
    EXPECT_FALSE(IsIconic(main));
    SendMessage(main, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    // The setting must read 1 while the bar still runs, which shows that minimizing stores it, not
    // the exit.
    ASSERT_TRUE(WaitUntil([] { return GETPROFILEICONIC() == 1; }));
    PressExit(main);
    // The first scheduler must be gone before the next start, since a second one on the same data
    // folder refuses to run.
    ASSERT_TRUE(Exited(pid));

    pid = Start();
    main = FindCreated();
    ASSERT_NE(main, 0);
    EXPECT_TRUE(IsIconic(main));
    PressExit(main);
    EXPECT_TRUE(Exited(pid));
}

// The editor of the real scheduler, once it is up (0 when it does not come).
HWND FindEditor() {
    HWND editor = 0;
    WaitUntil([&] { return (editor = FindWindow(nullptr, SJ(kEditorCaption))) != 0; });
    return editor;
}

// Fills the default job file, which the test needs before it presses the job button; the text is
// distinctive so that it can be recognised in the saved job.
void WriteDefaultMessageJob() {
    JOBRECORD record;
    korva2::FillNewRecord(&record);
    record.JobType = JOB_MESSAGE;
    record.SaveFlag = 1;
    std::strcpy(record.MessageText, "from the default job");
    ASSERT_EQ(KORFILESAVE("KOR2DEF.DAT", &record), 1);
}

TEST_F(BarProcessTest, TheJobButtonSavesTheNewJobAndShowsIt) {
    WriteDefaultMessageJob();
    const pid_t pid = Start();
    const HWND main = FindCreated();
    ASSERT_NE(main, 0);
    // Posting returns at once, leaving the test free to find and answer the editor.
    PostMessage(main, WM_COMMAND, 106, MAKELPARAM(0, BN_CLICKED));
    const HWND editor = FindEditor();
    ASSERT_NE(editor, 0);
    PostMessage(editor, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitUntil([] { return CountLines("boards.log", "started ") == 1; }));
    EXPECT_EQ(GETRECORDCOUNT("KOR2JOB.DAT"), 1);
    JOBRECORD stored{};
    ASSERT_EQ(KORFILEREAD("KOR2JOB.DAT", &stored, KORFILE_FIRST), 1);
    EXPECT_STREQ(stored.MessageText, "from the default job");
    // The message asks for the shown job at index 0; an answer of 0 would mean the list is empty.
    EXPECT_NE(SendMessage(main, WM_USER + 106, 0, 0), 0) << "the job is shown";
    PressExit(main);
    ASSERT_TRUE(Exited(pid));
    EXPECT_EQ(CountLines("boards.log", "stopped "), 1);
    EXPECT_TRUE(MessageBoxLog().empty());
}

TEST_F(BarProcessTest, DoubleClickingTheIconMakesANewJobAndLeavesTheIcon) {
    SETPROFILEICONIC(1);
    const pid_t pid = Start();
    const HWND main = FindCreated();
    ASSERT_NE(main, 0);
    ASSERT_TRUE(IsIconic(main));
    // Stands in for the double click: the icon receives a restore command, which must open the
    // editor and leave the window iconic.
    PostMessage(main, WM_SYSCOMMAND, SC_RESTORE, 0);
    const HWND editor = FindEditor();
    ASSERT_NE(editor, 0);
    EXPECT_TRUE(IsIconic(main));
    PostMessage(editor, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(editor); }));
    EXPECT_TRUE(IsIconic(main));
    // Cancelling must save nothing, so the job file still counts no records.
    EXPECT_EQ(GETRECORDCOUNT("KOR2JOB.DAT"), 0);
    PressExit(main);
    EXPECT_TRUE(Exited(pid));
}

TEST_F(BarProcessTest, TheLaunchersButtonsSayWhatIsMissing) {
    SETPROFILERANCHA(1);
    const pid_t pid = Start();
    const HWND main = FindCreated();
    ASSERT_NE(main, 0);
    PostMessage(main, WM_COMMAND, 109, MAKELPARAM(0, BN_CLICKED));
    PostMessage(main, WM_COMMAND, 108, MAKELPARAM(0, BN_CLICKED));
    ASSERT_TRUE(WaitUntil([] { return MessageBoxLog().size() == 2; }));
    // The log keeps the order of the posts: the first line answers button 109, the second 108.
    // Each entry is the box's caption, a tab and its text.
    EXPECT_EQ(MessageBoxLog(), (std::vector<std::string>{
                                   "Korvan\tアプリケーション名が設定されていません",
                                   "Korvan\t起動するｱﾌﾟﾘｹｰｼｮﾝが指定されていません"}));
    PressExit(main);
    EXPECT_TRUE(Exited(pid));
}

} // namespace
