// The about box of both programs: each button's template on the clipboard, as CP932 for our
// programs and as Unicode for the desktop, with its confirmation; the dialog stays open.
#include "afx.h"
#include "common/CAboutDlg.h"
#include "common/FeedbackText.h"
#include "scheduler_support.h"
#include "win16/codepage.h"
#include "win16/dialogs.h"
#include "win16/kernel.h"
#include "win16/menu.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

CWinApp g_app;

constexpr UINT kFaultReport = 139;
constexpr UINT kFeedback = 140;
const std::string kFeedbackDone =
    "Korvan\t要望フォーマットをクリップボードに複写しました。お手持ちのエディタで編集してください。";
const std::string kFaultDone =
    "Korvan\t障害通知フォーマットをクリップボードに複写しました。お手持ちのエディタで編集してください。";

void Click(HWND dialog, UINT id) {
    PostMessage(dialog, WM_COMMAND, id, MAKELPARAM(GetDlgItem(dialog, int16_t(id)), BN_CLICKED));
}

// The CF_TEXT bytes our own programs read back.
std::string ClipboardBytes() {
    std::string text;
    if (!OpenClipboard(0))
        return text;
    if (const HANDLE block = GetClipboardData(CF_TEXT)) {
        text = static_cast<const char*>(GlobalLock(block));
        GlobalUnlock(block);
    }
    CloseClipboard();
    return text;
}

class AboutBox : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        static char name[] = "about-test";
        static char* argv[] = {name, nullptr};
        g_app.InitFromPlatform(1, argv);
    }
    void TearDown() override { win16::SetDialogHook(nullptr); }

    // Runs the about box on module's template while the user presses buttons, then "了解";
    // returns the dialog's result.
    int Run(const char* module, std::vector<UINT> buttons) {
        CAboutDlg dialog;
        auto t = win16::LoadModuleDialogTemplate(module, 100);
        EXPECT_TRUE(t);
        if (!t)
            return -1;
        dialog.InitModalIndirect(*t);
        win16::SetDialogHook([buttons](HWND h) {
            for (UINT id : buttons)
                Click(h, id);
            // Still there after the buttons: the last click is the only way out.
            PostMessage(h, WM_COMMAND, IDOK, MAKELPARAM(GetDlgItem(h, IDOK), BN_CLICKED));
        });
        return dialog.DoModal();
    }
};

TEST_F(AboutBox, EachButtonPutsItsTemplateOnTheClipboardOfBothPrograms) {
    struct Case {
        const char* module;
        UINT button;
        std::string expected;
        std::string confirmation;
    };
    const std::string to = "korvan-support";
    const std::vector<Case> cases = {
        {"kormain", kFeedback, common::FeedbackTemplate(to, "Korvan support team"), kFeedbackDone},
        {"kormain", kFaultReport, common::FaultReportTemplate(to), kFaultDone},
        {"korbord", kFeedback, common::FeedbackTemplate(to, "Korvan support team"), kFeedbackDone},
        {"korbord", kFaultReport, common::FaultReportTemplate(to), kFaultDone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.module) + " " + std::to_string(c.button));
        const size_t logged = schedtest::MessageBoxLog().size();
        EXPECT_EQ(Run(c.module, {c.button}), IDOK);
        EXPECT_EQ(ClipboardBytes(), c.expected);
        // Another program pastes Unicode text, the same template.
        EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(),
                  win16::Cp932ToUtf8(c.expected));
        const std::vector<std::string> log = schedtest::MessageBoxLog();
        ASSERT_EQ(log.size(), logged + 1);
        EXPECT_EQ(log.back(), c.confirmation);
    }
}

TEST_F(AboutBox, PressingTwiceLeavesOneCopy) {
    EXPECT_EQ(Run("kormain", {kFaultReport, kFaultReport}), IDOK);
    EXPECT_EQ(ClipboardBytes(), common::FaultReportTemplate("korvan-support"));
    EXPECT_EQ(schedtest::MessageBoxLog(), (std::vector<std::string>{kFaultDone, kFaultDone}));
}

TEST_F(AboutBox, TheMailboxAndSignatureComeFromTheProfile) {
    WritePrivateProfileString("FEEDBACK", "TO", "help@korvan.test", ".\\korva2.ini");
    WritePrivateProfileString("FEEDBACK", "SIGNATURE", SJ("コルバン係"), ".\\korva2.ini");
    EXPECT_EQ(Run("kormain", {kFeedback}), IDOK);
    const std::string text = win16::Cp932ToUtf8(ClipboardBytes());
    EXPECT_EQ(text.rfind("TO:help@korvan.test\n", 0), 0u) << text;
    EXPECT_NE(text.find("\n" + std::string(14, ' ') + "コルバン係\n/E"), std::string::npos) << text;
}

} // namespace
