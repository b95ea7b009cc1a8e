// The real kormain's tray icon: none without a tray (the bar minimizes to its icon as before),
// and under a virtual X server with a tray host the icon stands and its menu runs JOB.
#include "programs.h"
#include "virtual_x.h"
#include "scheduler_support.h"
#include "store/filenames.h"
#include "store/korva2.h"
#include "win16/codepage.h"
#include "win16/kernel.h"
#include "win16/program.h"
#include "win16/user.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using namespace schedtest;

constexpr UINT kExit = 183;

class TrayTest : public testing::Test {
  protected:
    void SetUp() override {
        static char name[] = "tray-test";
        static char* argv[] = {name, nullptr};
        HINSTANCE instance = 0, previous = 0;
        LPSTR cmdLine = nullptr;
        Win16InitProgram(1, argv, &instance, &previous, &cmdLine);
        WritePrivateProfileString("TRAY", "ON", "1", kProfileFileName);
    }
    testsupport::Programs programs_;
};

TEST_F(TrayTest, WithoutATrayTheBarMinimizesToItsIconAsBefore) {
    const pid_t pid = programs_.Start("kormain").Pid();
    const HWND main = FindCreated();
    ASSERT_NE(main, 0);
    SendMessage(main, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(WaitUntil([&] { return IsIconic(main) != 0; }));
    EXPECT_TRUE(IsWindowVisible(main));
    EXPECT_EQ(GETPROFILEICONIC(), 1);
    // The tray's menu item is no command of the bar without the tray.
    SendMessage(main, WM_COMMAND, 112, 0);
    EXPECT_TRUE(IsIconic(main));
    EXPECT_TRUE(IsWindowVisible(main));
    PostMessage(main, WM_COMMAND, kExit, MAKELPARAM(0, BN_CLICKED));
    EXPECT_TRUE(programs_.Exited(pid));
}

// A virtual X server with a tray host along the bottom edge, both ended with the test.
class XTray {
  public:
    bool Start() {
        if (!server_.Start())
            return false;
        // The host and the scheduler find the server through the environment.
        host_ = std::make_unique<testsupport::Process>(std::vector<std::string>{
            testsupport::Which("trayer"), "--edge", "bottom", "--align", "right", "--widthtype",
            "pixel", "--width", "60", "--height", "24", "--SetDockType", "false",
            "--SetPartialStrut", "false", "--transparent", "false"});
        return WaitUntil([&] { return Tree().find("\"panel\"") != std::string::npos; });
    }
    std::string Tree() const { return server_.Output("xwininfo -root -tree 2>/dev/null"); }
    bool Run(const std::string& command) const { return server_.Run(command); }

  private:
    testsupport::VirtualX server_;
    std::unique_ptr<testsupport::Process> host_;
};

TEST_F(TrayTest, UnderATrayHostTheIconStandsAndItsMenuRunsJob) {
    for (const char* program : {"Xvfb", "trayer", "xwininfo", "xdotool"})
        if (!testsupport::HasProgram(program))
            GTEST_SKIP() << program << " is missing (scripts/setup installs it)";
    XTray tray;
    ASSERT_TRUE(tray.Start()) << "no virtual X server with a tray host came up";
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    const pid_t pid = programs_.Start("kormain").Pid();
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const HWND main = FindCreated();
    ASSERT_NE(main, 0);

    // The icon is embedded in the host's panel as a window of the scheduler.
    const std::regex embedded(R"((0x[0-9a-f]+) "korvan": \("korvan" "korvan"\)  22x22)");
    std::smatch found;
    std::string tree;
    ASSERT_TRUE(WaitUntil([&] {
        tree = tray.Tree();
        return std::regex_search(tree, found, embedded);
    })) << tree;
    const std::string icon = found[1];

    // The right button opens the menu; its first item is JOB, and the editor opens.
    ASSERT_TRUE(tray.Run("xdotool mousemove --window " + icon + " 10 10 click 3"));
    HWND editor = 0;
    for (int attempt = 0; attempt < 5 && !editor; ++attempt) {
        usleep(500 * 1000);
        tray.Run("xdotool key Down Return");
        WaitUntil([&] { return (editor = FindWindow(nullptr, SJ(kEditorCaption))) != 0; });
    }
    ASSERT_NE(editor, 0);
    PostMessage(editor, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(WaitUntil([] { return FindWindow(nullptr, SJ(kEditorCaption)) == 0; }));

    // A left click hides the bar to the tray and brings it back; minimizing hides it too.
    ASSERT_TRUE(tray.Run("xdotool mousemove --window " + icon + " 10 10 click 1"));
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(main); }));
    EXPECT_EQ(GETPROFILEICONIC(), 1);
    // Past the double-click time, so that this is a click of its own.
    usleep(800 * 1000);
    ASSERT_TRUE(tray.Run("xdotool mousemove --window " + icon + " 10 10 click 1"));
    EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(main) && !IsIconic(main); }));
    EXPECT_EQ(GETPROFILEICONIC(), 0);
    SendMessage(main, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(main); }));
    EXPECT_FALSE(IsIconic(main));

    PostMessage(main, WM_COMMAND, kExit, MAKELPARAM(0, BN_CLICKED));
    EXPECT_TRUE(programs_.Exited(pid));
}

} // namespace
