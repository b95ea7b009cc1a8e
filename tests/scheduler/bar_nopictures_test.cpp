// Without its button pictures the bar cannot be made, and the scheduler does not go on.
#include "scheduler_support.h"
#include "afx.h"
#include "scheduler/CMainFrame.h"
#include "store/korva2.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace schedtest;

CWinApp g_app;

// Runs in the test's own process, so the window class is registered here before the frame is
// created.
TEST(BarWithoutPictures, FailedButtonsEndTheCreationWithTheirMessage) {
    static char name[] = "bar-nopictures-test";
    static char* argv[] = {name, nullptr};
    g_app.InitFromPlatform(1, argv);
    WNDCLASS wc;
    std::memset(&wc, 0, sizeof wc);
    wc.lpfnWndProc = AfxWndProc;
    wc.hInstance = g_app.m_hInstance;
    wc.lpszClassName = kMainClassName;
    ASSERT_NE(RegisterClass(&wc), 0);

    // The failure must look the same with either value of this profile setting.
    for (int16_t rancha : {0, 1}) {
        // Each pass expects exactly one message, so the log of the pass before has to go first.
        std::remove(std::getenv("KORVAN_MSGBOX_LOG"));
        SETPROFILERANCHA(rancha);
        auto* frame = new CMainFrame;
        EXPECT_FALSE(frame->Create(kMainClassName, "Korvan",
                                   WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX));
        // The text says that creating the button dialog failed; the caption means "error".
        EXPECT_EQ(MessageBoxLog(),
                  std::vector<std::string>{"エラー\tﾎﾞﾀﾝﾀﾞｲｱﾛｸﾞの作成に失敗しました。"});
        // A failed Create must not leave a half-made main window behind.
        EXPECT_EQ(FindWindow(kMainClassName, nullptr), 0);
    }
}

} // namespace
