// Tests of win16/afx/CDialog.cpp: DoModal's nested loop, OnInitDialog, OnOK and OnCancel,
// controls bound by data exchange, and timers inside the modal loop.
#include "afx.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

win16::DialogTemplate Env() {
    auto t = win16::LoadModuleDialogTemplate("kormain", 107);
    EXPECT_TRUE(t);
    return t ? *t : win16::DialogTemplate{};
}

// The environment dialog as a program derives it: a bound check box, its own OK and Cancel.
class CProbeDlg : public CDialog {
  public:
    CButton m_iconic;
    std::vector<std::string> seen;
    int checkedAtOk = -1;
    int refuseCancel = 0;
    int ticks = 0;
    std::function<void(CProbeDlg&)> script; // what the user does once the dialog is up

  protected:
    void DoDataExchange(CDataExchange* dx) override {
        CDialog::DoDataExchange(dx);
        DDX_Control(dx, 146, m_iconic);
        seen.push_back(dx->m_bSaveAndValidate ? "save" : "load");
    }
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        seen.push_back(m_iconic.m_hWnd == ::GetDlgItem(m_hWnd, 146) ? "init bound" : "init");
        m_iconic.SetCheck(BST_CHECKED);
        if (script)
            script(*this);
        return TRUE;
    }
    void OnOK() override {
        checkedAtOk = m_iconic.GetCheck();
        seen.push_back("ok");
        CDialog::OnOK();
    }
    void OnCancel() override {
        seen.push_back("cancel");
        if (refuseCancel-- > 0)
            return; // the dialog stays open
        CDialog::OnCancel();
    }
    void OnTimer(UINT id) override {
        if (++ticks == 3) {
            KillTimer(id);
            EndDialog(77);
        }
    }
};

void Press(HWND window, UINT vk) {
    PostMessage(window, WM_KEYDOWN, vk, 1);
}

TEST(CDialog, EnterRunsOnOkWithTheBoundControlsState) {
    CProbeDlg dlg;
    dlg.InitModalIndirect(Env());
    dlg.script = [](CProbeDlg& d) {
        // The user unticks the box and presses Enter.
        PostMessage(d.m_iconic.m_hWnd, BM_CLICK, 0, 0);
        Press(::GetDlgItem(d.m_hWnd, 165), VK_RETURN);
    };
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.seen, (std::vector<std::string>{"load", "init bound", "ok", "save"}));
    EXPECT_EQ(dlg.checkedAtOk, BST_UNCHECKED);
    EXPECT_EQ(dlg.m_hWnd, 0);          // the object let go of its window
    EXPECT_EQ(dlg.m_iconic.m_hWnd, 0); // and so did the control's object
}

TEST(CDialog, OnCancelDecidesWhetherEscapeEndsTheDialog) {
    CProbeDlg dlg;
    dlg.InitModalIndirect(Env());
    dlg.refuseCancel = 1;
    dlg.script = [](CProbeDlg& d) {
        Press(d.m_hWnd, VK_ESCAPE);
        PostMessage(d.m_hWnd, WM_CLOSE, 0, 0); // the close box: cancel once more
    };
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(std::count(dlg.seen.begin(), dlg.seen.end(), "cancel"), 2);
    EXPECT_EQ(std::count(dlg.seen.begin(), dlg.seen.end(), "ok"), 0);
}

TEST(CDialog, TimersKeepFiringInsideDoModal) {
    CProbeDlg dlg;
    dlg.InitModalIndirect(Env());
    dlg.script = [](CProbeDlg& d) { d.SetTimer(1, 10); };
    EXPECT_EQ(dlg.DoModal(), 77);
    EXPECT_EQ(dlg.ticks, 3);
}

TEST(CDialog, TheTestHookActsInsideADialogItDidNotWrite) {
    std::vector<int> ids;
    win16::SetDialogHook([&](HWND dialog) {
        ids.push_back(GetDlgCtrlID(GetFocus()));
        PostMessage(dialog, WM_COMMAND, IDCANCEL, MAKELPARAM(GetDlgItem(dialog, IDCANCEL), 0));
    });
    CDialog plain;
    plain.InitModalIndirect(Env());
    EXPECT_EQ(plain.DoModal(), IDCANCEL);
    win16::SetDialogHook(nullptr);
    EXPECT_EQ(ids, std::vector<int>{IDOK});
    CDialog missing(4321);
    EXPECT_EQ(missing.DoModal(), -1);
}

TEST(CDialog, AModelessDialogIsMadeFromItsTemplateAndDestroyedByItsObject) {
    auto dlg = std::make_unique<CProbeDlg>();
    ASSERT_TRUE(dlg->CreateIndirect(Env()));
    const HWND h = dlg->m_hWnd;
    EXPECT_TRUE(IsWindowVisible(h));
    EXPECT_EQ(dlg->m_iconic.GetCheck(), BST_CHECKED);
    dlg.reset();
    EXPECT_FALSE(IsWindow(h));
}

} // namespace
