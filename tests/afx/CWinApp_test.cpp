// The application object: its title from the string table, the framework's start and end,
// AfxMessageBox's caption and abnormal termination.
#include "msgbox_log.h"
#include "afx.h"
#include "win16/codepage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Shared by the application and its frame, so that one list shows the order of calls across both.
// A test that compares it clears it first.
std::vector<std::string> g_steps;
bool g_initSucceeds = true;

class CStepFrame : public CFrameWnd {
  protected:
    // The close message is posted, not sent: it waits in the queue until Run's loop fetches it.
    // That ends the loop without a user and puts OnClose after Run in the expected steps.
    int OnCreate(CREATESTRUCT* cs) override {
        g_steps.push_back("OnCreate");
        PostMessage(WM_CLOSE);
        return CFrameWnd::OnCreate(cs);
    }
    void OnClose() override {
        g_steps.push_back("OnClose");
        CFrameWnd::OnClose(); // the default destroys the window
    }
};

class CTestApp : public CWinApp {
  public:
    BOOL InitInstance() override {
        g_steps.push_back("InitInstance");
        // Leaves before the colour is set or a window is made, so a refused start has only this
        // one step to show.
        if (!g_initSucceeds)
            return FALSE;
        SetDialogBkColor();
        auto* frame = new CStepFrame;
        if (!frame->Create(nullptr, "Korvan", WS_CAPTION | WS_SYSMENU | WS_VISIBLE))
            return FALSE;
        // The entry test later expects this pointer to be null again, as the sign that the main
        // window's destruction ended the loop.
        m_pMainWnd = frame;
        return TRUE;
    }
    int Run() override {
        g_steps.push_back("Run");
        return CWinApp::Run();
    }
    int ExitInstance() override {
        g_steps.push_back("ExitInstance");
        // Differs from the 1 of a refused start, so the test can tell which path gave the exit
        // status.
        return 7;
    }
};

// Built before any test runs. AfxWinMain is handed no application object, so the framework has to
// find this one by itself.
CTestApp theApp;

char g_name[] = "afx_CWinApp_test";
char* g_argv[] = {g_name, nullptr};

// A share folder whose string table for this test program holds the given line.
void UseStringTable(const std::string& line) {
    const std::filesystem::path share = std::filesystem::current_path() / "share";
    std::filesystem::create_directories(share / "strings");
    // Opening the file truncates it, so each call replaces the previous table. The temporary
    // stream is closed at the end of this statement, so the line is on disk before a test starts
    // the application.
    std::ofstream(share / "strings" / "afx_cwinapp_test.txt") << line << "\n";
    setenv("KORVAN_SHARE", share.c_str(), 1);
}

TEST(CWinApp, TheTitleComesFromStringResource57344) {
    UseStringTable("57344\tKorvan 試験");
    theApp.InitFromPlatform(1, g_argv);
    EXPECT_EQ(win16::Cp932ToUtf8(AfxGetAppName()), "Korvan 試験");
    EXPECT_EQ(AfxGetApp(), &theApp);
    EXPECT_EQ(theApp.m_hPrevInstance, 0) << "the only instance on a fresh desktop";
    EXPECT_NE(AfxGetInstanceHandle(), 0);

    EXPECT_EQ(AfxMessageBox(SJ("ﾎﾞﾀﾝﾀﾞｲｱﾛｸﾞの作成に失敗しました。")), IDOK);
    EXPECT_EQ(testsupport::MessageBoxText(), "Korvan 試験\tﾎﾞﾀﾝﾀﾞｲｱﾛｸﾞの作成に失敗しました。\n");
}

TEST(CWinApp, WithoutTheStringTheTitleIsTheProgramName) {
    // The table exists but has no entry 57344, so the title falls back to the name in g_argv.
    UseStringTable("3\t2.05");
    theApp.InitFromPlatform(1, g_argv);
    EXPECT_STREQ(AfxGetAppName(), "afx_CWinApp_test");
    // A name given to the constructor comes first.
    CWinApp named("Named");
    // The table still lacks 57344, so this shows the constructor's name winning over the program
    // name only, not over a string resource.
    named.InitFromPlatform(1, g_argv);
    EXPECT_STREQ(named.m_pszAppName, "Named");
}

TEST(CWinApp, TheEntryRunsInitInstanceRunAndExitInstance) {
    UseStringTable("57344\tKorvan");
    g_steps.clear();
    EXPECT_EQ(AfxWinMain(1, g_argv), 7) << "the exit status is ExitInstance's result";
    // OnCreate comes before Run because the frame is created inside InitInstance.
    const std::vector<std::string> expected = {"InitInstance", "OnCreate", "Run", "OnClose",
                                               "ExitInstance"};
    EXPECT_EQ(g_steps, expected);
    EXPECT_EQ(theApp.m_pMainWnd, nullptr) << "the destroyed main window ended the loop";
    EXPECT_EQ(theApp.m_dialogBkColor, RGB(192, 192, 192));
}

TEST(CWinApp, AFalseInitInstanceEndsAtOnce) {
    g_steps.clear();
    g_initSucceeds = false;
    // The status is 1 and not 7: ExitInstance is skipped along with Run.
    EXPECT_EQ(AfxWinMain(1, g_argv), 1);
    EXPECT_EQ(g_steps, std::vector<std::string>{"InitInstance"});
}

TEST(AfxAbort, EndsTheProcessAtOnce) {
    // The death test runs the call in a child process, so the test program survives it. The text
    // is matched against the child's standard error.
    EXPECT_EXIT(AfxAbort(), testing::ExitedWithCode(3), "abnormal program termination");
}

} // namespace
