// The bar's commands in this process: environment, job, restoring the icon, 3D, bar or icon,
// help, about, Korvan's own settings and exit, each as its button or system-menu item reaches
// the window.
#include "bar_support.h"
#include "scheduler/Globals.h"
#include "store/jobrecord.h"
#include "store/korva2.h"
#include "win16/kernel.h"
#include "win16/menu.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using namespace schedtest;

// Each test puts its profile switches in place, creates a real bar with Make, then sends it
// commands and reads the outcome back from the window, its system menu, the profile or the job
// file. PressCommand stands for the bar's button and WM_SYSCOMMAND for the system-menu item. A
// command that opens a dialog returns only after the dialog has been answered, so the DialogScript
// that answers it has to exist before the command is sent. The window class is registered once for
// the suite from this application object, while the bar belongs to one test and is destroyed in
// TearDown.
CWinApp g_app;

// The expected outer width is a fixed width plus one border: with a border of 1, that is 526 with
// the launcher and 161 without it.
int BarWidth(bool launcher) {
    return (launcher ? 525 : 160) + GetSystemMetrics(SM_CXBORDER);
}

// The rectangle is in screen coordinates and includes the frame, so right equals the bar's width
// only while left is 0.
RECT Outer(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}

// FALSE asks for the window's own copy of the system menu; TRUE would reset that menu and lose its
// check marks. MF_BYCOMMAND makes id a command number instead of a position.
bool MenuChecked(HWND bar, UINT id) {
    return (GetMenuState(GetSystemMenu(bar, FALSE), id, MF_BYCOMMAND) & MF_CHECKED) != 0;
}

// A default job for the editor to start from.
void WriteDefaultJob(int16_t type, const char* text) {
    JOBRECORD record;
    // The defaults have to come first, since they would overwrite the type, flag and text set
    // below.
    korva2::FillNewRecord(&record);
    record.JobType = type;
    record.SaveFlag = 1;
    // A message job keeps its text in MessageText, the others their command line in ProgramName.
    // strcpy checks no length, so text must fit the field chosen.
    std::strcpy(type == JOB_MESSAGE ? record.MessageText : record.ProgramName, text);
    // A failed ASSERT here leaves only this helper; the calling test still runs on.
    ASSERT_EQ(KORFILESAVE("KOR2DEF.DAT", &record), 1);
}

class Commands : public testing::Test {
  protected:
    static void SetUpTestSuite() { RegisterBarClass(g_app, "commands-test"); }
    // A test may have ended its window already, hence IsWindow. The handle is read through bar_,
    // so a test whose command ends the bar must clear the pointer itself.
    void TearDown() override {
        if (bar_ && IsWindow(bar_->m_hWnd))
            bar_->DestroyWindow();
    }
    HWND Make(DWORD style = kBarStyle) {
        bar_ = MakeBar(style);
        return bar_ ? bar_->m_hWnd : HWND(0);
    }
    CMainFrame* bar_ = nullptr;
};

TEST_F(Commands, EnvironmentOkBringsTheBarBackTopLeftAndKeepsNewLauncherEntries) {
    SETPROFILERANCHA(1);
    const HWND bar = Make();
    ASSERT_NE(bar, 0);
    SetDlgItemText(bar, 107, "xterm -T Entry");
    PressCommand(bar, 109);
    ASSERT_EQ(LauncherEntries(bar), std::vector<std::string>{"xterm -T Entry"});
    // The bar is moved away from the corner first; otherwise the checks for left 0 and top 0 would
    // hold even if OK moved nothing.
    MoveWindow(bar, 200, 150, BarWidth(true), 60, TRUE);

    DialogScript script({{kEnvCaption, [](HWND d) { PostClick(d, IDOK); }}});
    PressCommand(bar, 182);
    EXPECT_EQ(script.seen[kEnvCaption], 1);
    const RECT r = Outer(bar);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, BarWidth(true));
    // The entry was added with button 109 and so far checked only in the list. Finding it in the
    // profile as well shows that rebuilding the launcher from there cannot lose it.
    EXPECT_EQ(ProfileValue("APPLICATION", "APP0"), "xterm -T Entry") << "written before the rebuild";
    EXPECT_EQ(LauncherEntries(bar), std::vector<std::string>{"xterm -T Entry"});
}

TEST_F(Commands, EnvironmentOkAppliesLauncherIconAnd3D) {
    SETPROFILERANCHA(1);
    SETPROFILEICONIC(0);
    SETPROFILE3D(0);
    const HWND bar = Make();
    ASSERT_NE(bar, 0);
    {
        // Launcher off, icon, 3D on.
        DialogScript script({{kEnvCaption, [](HWND d) {
                                  // Each click flips a box, so the same three clicks serve both
                                  // directions: launcher, icon and 3D go from 1, 0, 0 to 0, 1, 1
                                  // here and back in the second dialog.
                                  for (int box : {166, 146, 165})
                                      SendDlgItemMessage(d, int16_t(box), BM_CLICK, 0, 0);
                                  PostClick(d, IDOK);
                              }}});
        PressCommand(bar, 182);
    }
    EXPECT_EQ(bar_->m_pLauncher, nullptr);
    EXPECT_EQ(GetDlgItem(bar, 107), 0);
    EXPECT_TRUE(IsIconic(bar));
    // Item 111 is checked while the window is a bar and unchecked while it is an icon, the reverse
    // of what the profile's ICONIC value says.
    EXPECT_FALSE(MenuChecked(bar, 111));
    EXPECT_NE(g_hCtl3d, 0) << "the library is loaded";
    EXPECT_EQ(GETPROFILE3D(), 1);
    EXPECT_TRUE(MenuChecked(bar, 110));
    {
        // And back.
        DialogScript script({{kEnvCaption, [](HWND d) {
                                  for (int box : {166, 146, 165})
                                      SendDlgItemMessage(d, int16_t(box), BM_CLICK, 0, 0);
                                  PostClick(d, IDOK);
                              }}});
        PressCommand(bar, 182);
    }
    EXPECT_FALSE(IsIconic(bar));
    EXPECT_TRUE(MenuChecked(bar, 111));
    EXPECT_EQ(Outer(bar).right, BarWidth(true));
    EXPECT_NE(GetDlgItem(bar, 107), 0);
    EXPECT_EQ(g_hCtl3d, 0);
    EXPECT_EQ(GETPROFILE3D(), 0);
    EXPECT_FALSE(MenuChecked(bar, 110));
}

TEST_F(Commands, EnvironmentCancelChangesNothing) {
    SETPROFILERANCHA(1);
    const HWND bar = Make();
    ASSERT_NE(bar, 0);
    MoveWindow(bar, 200, 150, BarWidth(true), 60, TRUE);
    DialogScript script({{kEnvCaption, [](HWND d) {
                              // A box is changed before cancelling, so the test shows that a
                              // pending change is dropped and not merely that an untouched dialog
                              // does nothing.
                              SendDlgItemMessage(d, 166, BM_CLICK, 0, 0);
                              PostClick(d, IDCANCEL);
                          }}});
    PressCommand(bar, 182);
    // OK would have moved the bar to 0, so 200 also proves that the rebuild was not run.
    EXPECT_EQ(Outer(bar).left, 200);
    EXPECT_NE(GetDlgItem(bar, 107), 0);
    EXPECT_EQ(GETPROFILERANCHA(), 1);
}

TEST_F(Commands, TheJobCommandSavesTheNewJobAndStartsIt) {
    SETPROFILERANCHA(0);
    // The editor opens with this default job, which is why OK alone, with nothing typed, yields a
    // complete program job.
    WriteDefaultJob(JOB_PROGRAM, "touch made-by-job");
    const HWND bar = Make();
    ASSERT_NE(bar, 0);
    {
        DialogScript script({{kEditorCaption, [](HWND d) { PostClick(d, IDCANCEL); }}});
        PressCommand(bar, 106);
        EXPECT_EQ(script.seen[kEditorCaption], 1);
    }
    EXPECT_EQ(GETRECORDCOUNT("KOR2JOB.DAT"), 0) << "cancel makes no job";
    DialogScript script({{kEditorCaption, [](HWND d) { PostClick(d, IDOK); }}});
    PressCommand(bar, 106);
    EXPECT_EQ(GETRECORDCOUNT("KOR2JOB.DAT"), 1);
    JOBRECORD stored{};
    ASSERT_EQ(KORFILEREAD("KOR2JOB.DAT", &stored, KORFILE_FIRST), 1);
    EXPECT_STREQ(stored.ProgramName, "touch made-by-job");
    // The program runs as a process of its own, so its file may appear some time after the command
    // has returned.
    EXPECT_TRUE(WaitUntil([] { return fs::exists("made-by-job"); }));
    EXPECT_TRUE(MessageBoxLog().empty());
}

TEST_F(Commands, RestoringTheIconMakesANewJobAndLeavesAnIcon) {
    SETPROFILERANCHA(0);
    const HWND bar = Make(kBarStyle | WS_MINIMIZE);
    ASSERT_NE(bar, 0);
    // Windows keeps the low four bits of a WM_SYSCOMMAND value for itself, so SC_RESTORE | 2 has
    // to count as SC_RESTORE. The bar's own 106 (0x6A) needs those bits, as masking would turn it
    // into 0x60.
    for (UINT command : {UINT(SC_RESTORE), UINT(SC_RESTORE | 2), UINT(106)}) {
        SCOPED_TRACE(command);
        DialogScript script({{kEditorCaption, [](HWND d) { PostClick(d, IDCANCEL); }}});
        SendMessage(bar, WM_SYSCOMMAND, command, 0);
        EXPECT_EQ(script.seen[kEditorCaption], 1);
        EXPECT_TRUE(IsIconic(bar));
    }
}

TEST_F(Commands, TheSystemMenuSwitches3DAndBarOrIcon) {
    SETPROFILERANCHA(0);
    SETPROFILE3D(0);
    SETPROFILEICONIC(0);
    const HWND bar = Make();
    ASSERT_NE(bar, 0);
    // Every switch is sent twice, on and then off, and each time the live state, the profile value
    // and the check mark must agree.
    SendMessage(bar, WM_SYSCOMMAND, 110, 0);
    EXPECT_NE(g_hCtl3d, 0);
    EXPECT_EQ(GETPROFILE3D(), 1);
    EXPECT_TRUE(MenuChecked(bar, 110));
    SendMessage(bar, WM_SYSCOMMAND, 110, 0);
    EXPECT_EQ(g_hCtl3d, 0);
    EXPECT_EQ(GETPROFILE3D(), 0);
    EXPECT_FALSE(MenuChecked(bar, 110));

    SendMessage(bar, WM_SYSCOMMAND, 111, 0);
    EXPECT_TRUE(IsIconic(bar));
    EXPECT_EQ(GETPROFILEICONIC(), 1);
    EXPECT_FALSE(MenuChecked(bar, 111));
    SendMessage(bar, WM_SYSCOMMAND, 111, 0);
    EXPECT_FALSE(IsIconic(bar));
    EXPECT_EQ(GETPROFILEICONIC(), 0);
    EXPECT_TRUE(MenuChecked(bar, 111));
    EXPECT_TRUE(MessageBoxLog().empty());
}

TEST_F(Commands, HelpOpensTheViewerAndAboutOpensTheAboutBox) {
    SETPROFILERANCHA(0);
    const HWND bar = Make();
    ASSERT_NE(bar, 0);
    PressCommand(bar, 181);
    bool shown = false;
    // The viewer is looked up among Qt's top-level widgets by its object name and must also be
    // visible; one that was created but not shown does not count.
    for (QWidget* w : QApplication::topLevelWidgets())
        shown |= w->objectName() == "korvanHelpWindow" && w->isVisible();
    EXPECT_TRUE(shown) << "the help viewer shows the file's index";

    std::vector<std::string> versions;
    DialogScript script({{kAboutCaption, [&](HWND d) {
                              char version[16] = {};
                              GetDlgItemText(d, 141, version, sizeof version);
                              versions.push_back(version);
                              PostClick(d, IDOK);
                          }}});
    SendMessage(bar, WM_SYSCOMMAND, 0xE140, 0);
    PressCommand(bar, 0xE140);
    // One entry comes from the system-menu item and one from the command, so two equal versions
    // show that both routes open the same box.
    EXPECT_EQ(versions, (std::vector<std::string>{"2.05", "2.05"}));
}

TEST_F(Commands, TheExtendedSettingsItemOpensItsDialogWhoseSettingsHoldAtOnce) {
    SETPROFILERANCHA(0);
    const HWND bar = Make();
    ASSERT_NE(bar, 0);
    DialogScript script({{kExtSettingsCaption, [](HWND d) {
                              SendDlgItemMessage(d, 204, BM_CLICK, 0, 0);
                              SetDlgItemText(d, 205, "25");
                              PostClick(d, IDOK);
                          }}});
    SendMessage(bar, WM_SYSCOMMAND, 184, 0);
    EXPECT_EQ(script.seen[kExtSettingsCaption], 1);
    // The values are read back right after OK, without making the bar anew.
    EXPECT_EQ(korva2::GetTrayOn(), 1);
    EXPECT_EQ(korva2::GetSnoozeMinutes(), 25);
    EXPECT_TRUE(IsWindow(bar));
    EXPECT_NE(GetDlgItem(bar, 180), 0) << "the bar keeps its buttons";
    EXPECT_TRUE(MessageBoxLog().empty());
}

// A board of this process that notes whether the scheduler still stood when told to stop.
std::vector<bool> g_stoppedWhileBarStood;
// Global because BoardProc, a plain callback, has no access to the fixture's bar.
HWND g_bar = 0;
LRESULT CALLBACK BoardProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER + 105) {
        // The handle is tested at the moment the stop message arrives; afterwards it could no
        // longer be told which of the two ended first.
        g_stoppedWhileBarStood.push_back(IsWindow(g_bar) != 0);
        return 1;
    }
    return DefWindowProc(h, message, wParam, lParam);
}

TEST_F(Commands, ExitStopsEveryBoardFirstThenEndsTheBar) {
    SETPROFILERANCHA(0);
    WNDCLASS wc;
    // The fields not set below, such as icon, cursor and menu name, must be null when the class is
    // registered.
    std::memset(&wc, 0, sizeof wc);
    wc.lpfnWndProc = BoardProc;
    wc.hInstance = g_app.m_hInstance;
    wc.lpszClassName = "CommandsTestBoard";
    ASSERT_NE(RegisterClass(&wc), 0);
    g_bar = Make();
    ASSERT_NE(g_bar, 0);
    for (int i = 0; i < 2; ++i) {
        const HWND board = CreateWindow("CommandsTestBoard", "board", WS_POPUP, 0, 0, 10, 10, 0,
                                        0, g_app.m_hInstance, nullptr);
        // WM_USER + 104 makes the board known to the bar, with the board's window in wParam; exit
        // can tell only boards it knows to stop.
        SendMessage(g_bar, WM_USER + 104, board, 0);
    }
    PressCommand(g_bar, 183);
    // Two entries mean that each of the two boards was told once, and true means that the bar's
    // window still existed then.
    EXPECT_EQ(g_stoppedWhileBarStood, (std::vector<bool>{true, true}));
    EXPECT_FALSE(IsWindow(g_bar));
    // The command has ended the bar, so TearDown must not read a handle through this pointer.
    bar_ = nullptr;
}

} // namespace
