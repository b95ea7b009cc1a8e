// The application's message loop gives a modeless dialog its keys: Tab, Escape and a
// mnemonic reach the dialog manager as they would in a dialog's own loop.
#include "afx.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Runs a whole application around a modeless dialog and checks what its keys do. The dialog posts
// itself kStep from OnInitDialog; each one runs the next script step and posts another, and when
// the steps run out the loop is told to quit. Steps and handlers write to one list, which the test
// compares after AfxWinMain returns.
constexpr UINT kStep = WM_USER + 62;

// The environment dialog, modeless, with a script run one step per message.
class CKeysDlg : public CDialog {
  public:
    std::vector<std::function<void(CKeysDlg&)>> steps;
    size_t next = 0;
    std::vector<std::string> seen;

    void RecordFocus() { seen.push_back("focus " + std::to_string(::GetDlgCtrlID(::GetFocus()))); }

  protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message != kStep)
            return CDialog::WindowProc(message, wParam, lParam);
        if (next < steps.size()) {
            steps[next++](*this);
            // Queued after whatever the step posted, so a key is handled before the next step
            // records the focus.
            PostMessage(kStep);
        } else {
            ::PostQuitMessage(0);
        }
        return 0;
    }
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        PostMessage(kStep);
        return TRUE;
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        if (wParam == 146)
            seen.push_back(std::string("check ") + (IsDlgButtonChecked(146) ? "on" : "off"));
        return CDialog::OnCommand(wParam, lParam);
    }
    // Staying open also lets the last kStep, queued behind Escape, arrive and end the loop.
    void OnCancel() override { seen.push_back("cancel"); } // stays open
};

win16::DialogTemplate EnvironmentWithMnemonic() {
    auto t = win16::LoadModuleDialogTemplate("kormain", 107);
    EXPECT_TRUE(t);
    if (!t)
        return {};
    for (auto& item : t->items)
        if (item.id == 146)
            item.text = "&Icon";
    return *t;
}

class CKeysApp : public CWinApp {
  public:
    CKeysDlg dialog;
    BOOL InitInstance() override {
        auto key = [](UINT message, WPARAM c) {
            // The focus is looked up when the step runs, so each key goes to the control focused
            // by then.
            return [message, c](CKeysDlg&) { ::PostMessage(::GetFocus(), message, c, 1); };
        };
        // Focus starts on 1, Tab moves it to 2, the mnemonic ticks 146 and focuses it, and Escape
        // logs "cancel".
        dialog.steps = {
            [](CKeysDlg& d) { d.RecordFocus(); }, key(WM_KEYDOWN, VK_TAB),
            [](CKeysDlg& d) { d.RecordFocus(); }, key(WM_SYSCHAR, 'i'),
            [](CKeysDlg& d) { d.RecordFocus(); }, key(WM_KEYDOWN, VK_ESCAPE),
        };
        if (!dialog.CreateIndirect(EnvironmentWithMnemonic()))
            return FALSE;
        dialog.ShowWindow(SW_SHOWNORMAL);
        m_pMainWnd = &dialog;
        return TRUE;
    }
    int ExitInstance() override {
        m_pMainWnd = nullptr;
        dialog.DestroyWindow();
        return 0;
    }
};

CKeysApp theApp;

char g_name[] = "afx_CWinApp_dialogkeys_test";
char* g_argv[] = {g_name, nullptr};

TEST(CWinApp, TheLoopPassesAModelessDialogsKeysToIt) {
    EXPECT_EQ(AfxWinMain(1, g_argv), 0);
    const std::vector<std::string> expected = {"focus 1", "focus 2", "check on", "focus 146",
                                               "cancel"};
    EXPECT_EQ(theApp.dialog.seen, expected);
}

} // namespace
