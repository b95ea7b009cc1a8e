// The environment dialog: its four check boxes from and to the profile, OK and Cancel, and the
// two editors of defaults behind its buttons.
#include "afx.h"
#include "scheduler/CEnvDlg.h"
#include "scheduler_support.h"
#include "store/jobrecord.h"
#include "store/korva2.h"
#include "win16/codepage.h"
#include "win16/dialogs.h"
#include "win16/kernel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using namespace schedtest;

// Runs the scheduler's environment dialog and checks what it leaves behind. Each test gives
// DialogScript a handler per window caption, then calls Run, which stays in DoModal while the
// handlers click, and afterwards reads the profile, the job file or the message box log. The files
// are named relative to the current directory, so a test prepares and inspects them there. The
// handlers have to close the dialog, or Run does not return.
CWinApp g_app;

constexpr char kProfile[] = ".\\korva2.ini";
// Same order as kKeys and the vectors in Case, so one index means one setting in all of them.
constexpr int kBoxes[] = {146, 149, 165, 166}; // ICONIC, DEFNONE, 3D, RANCHA
const char* const kKeys[] = {"ICONIC", "DEFNONE", "3D", "RANCHA"};

// A missing key comes back as "-", which keeps it apart from a stored "0".
std::string Setting(const char* key) {
    char value[32] = {};
    GetPrivateProfileString("ENVIROMENT", key, "-", value, sizeof value, kProfile);
    return value;
}

// A file that cannot be opened gives an empty string, so a missing file and an empty one compare
// equal.
std::string FileText(const char* name) {
    std::ifstream in(name);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class EnvDialog : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        static char name[] = "env-test";
        static char* argv[] = {name, nullptr};
        g_app.InitFromPlatform(1, argv);
    }
    // The dialog as the scheduler runs it, on the scheduler's template.
    static int Run() {
        CEnvDlg dialog;
        const auto t = win16::LoadModuleDialogTemplate("kormain", 107);
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. The -1 matches neither IDOK nor IDCANCEL, so the caller's check fails
        // too.
        EXPECT_TRUE(t);
        if (!t)
            return -1;
        dialog.InitModalIndirect(*t);
        return dialog.DoModal();
    }
};

TEST_F(EnvDialog, TheBoxesShowTheSettingsAndOnlyOkWritesThem) {
    struct Case {
        const char* name;
        std::vector<std::string> before; // ICONIC, DEFNONE, 3D, RANCHA; "-" missing
        std::vector<int> clicks;         // boxes the user clicks
        int button;
        std::vector<UINT> shown; // 146, 149, 165, 166 at the start
        std::vector<std::string> after;
    };
    // Boxes 149 and 166 are stored inverted: ticked is "0". In the second row RANCHA "1" shows box
    // 166 clear, the click ticks it and OK stores "0". With no profile, DEFNONE counts as 1 and
    // RANCHA as 0, so the boxes show 0, 0, 0, 1, and OK writes all four keys, not just the changed
    // ones.
    const std::vector<Case> cases = {
        {"empty profile", {"-", "-", "-", "-"}, {}, IDOK, {0, 0, 0, 1}, {"0", "1", "0", "0"}},
        {"launcher off by its box", {"0", "1", "0", "1"}, {166}, IDOK, {0, 0, 0, 0},
         {"0", "1", "0", "0"}},
        {"every box ticked", {"-", "-", "-", "-"}, {146, 149, 165, 166}, IDOK, {0, 0, 0, 1},
         {"1", "0", "1", "1"}},
        {"every box cleared", {"1", "0", "1", "0"}, {146, 149, 165, 166}, IDOK, {1, 1, 1, 1},
         {"0", "1", "0", "1"}},
        {"cancel", {"1", "0", "1", "1"}, {146, 149, 165, 166}, IDCANCEL, {1, 1, 1, 0},
         {"1", "0", "1", "1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without the old file, a "-" in before really means an absent key.
        fs::remove("korva2.ini");
        for (int i = 0; i < 4; ++i)
            if (c.before[i] != "-")
                WritePrivateProfileString("ENVIROMENT", kKeys[i], c.before[i].c_str(), kProfile);
        // Taken after the row's settings are written, so Cancel is held to the whole text and not
        // just to the four keys.
        const std::string file = FileText("korva2.ini");
        std::vector<UINT> shown;
        DialogScript script({{kEnvCaption, [&](HWND d) {
                                  for (int box : kBoxes)
                                      shown.push_back(IsDlgButtonChecked(d, int16_t(box)));
                                  // A sent message returns once the box has handled it, so every
                                  // box has its new state before the button is clicked.
                                  for (int box : c.clicks)
                                      SendDlgItemMessage(d, int16_t(box), BM_CLICK, 0, 0);
                                  PostClick(d, c.button);
                              }}});
        EXPECT_EQ(Run(), c.button);
        EXPECT_EQ(shown, c.shown);
        std::vector<std::string> after;
        for (const char* key : kKeys)
            after.push_back(Setting(key));
        EXPECT_EQ(after, c.after);
        if (c.button == IDCANCEL)
            EXPECT_EQ(FileText("korva2.ini"), file) << "the profile is as it was";
    }
}

// BST_INDETERMINATE is 2, and a state written as it stands would store "2". ICONIC must become
// "1", and RANCHA, being inverted, "0".
TEST_F(EnvDialog, AnyStateButUncheckedCountsAsChecked) {
    DialogScript script({{kEnvCaption, [](HWND d) {
                              SendDlgItemMessage(d, 146, BM_SETCHECK, BST_INDETERMINATE, 0);
                              SendDlgItemMessage(d, 166, BM_SETCHECK, BST_INDETERMINATE, 0);
                              PostClick(d, IDOK);
                          }}});
    EXPECT_EQ(Run(), IDOK);
    EXPECT_EQ(Setting("ICONIC"), "1");
    EXPECT_EQ(Setting("RANCHA"), "0");
}

// Button 148 opens the editor. The first pass saves "first" and clicks 148 again; the second saves
// "second" and cancels the outer dialog. The editor's own OK does the saving, so that Cancel takes
// nothing back.
TEST_F(EnvDialog, TheDefaultJobIsMadeThenReplacedAndStaysAfterCancel) {
    int edits = 0;
    DialogScript script({
        {kEnvCaption, [](HWND d) { PostClick(d, 148); }},
        {kEditorCaption, [&](HWND editor) {
             ++edits;
             SetDlgItemText(editor, 125, edits == 1 ? "first" : "second");
             // Fetched before OK is sent, since the editor may be gone afterwards and could no
             // longer name its parent.
             const HWND env = GetParent(editor);
             SendMessage(editor, WM_COMMAND, IDOK, MAKELPARAM(GetDlgItem(editor, IDOK), 0));
             PostClick(env, edits == 1 ? 148 : IDCANCEL);
         }},
    });
    EXPECT_EQ(Run(), IDCANCEL);
    EXPECT_EQ(edits, 2);
    EXPECT_EQ(GETRECORDCOUNT("KOR2DEF.DAT"), 1) << "the second save replaced the first";
    JOBRECORD stored{};
    ASSERT_EQ(KORFILEREAD("KOR2DEF.DAT", &stored, KORFILE_FIRST), 1);
    EXPECT_STREQ(stored.MessageText, "second");
    EXPECT_EQ(Setting("ICONIC"), "-") << "cancel wrote no setting";
    EXPECT_TRUE(MessageBoxLog().empty());
}

TEST_F(EnvDialog, ADefaultJobThatCannotBeSavedIsReportedAndTheDialogStays) {
    // A folder under the data file's name makes the save fail for root as well, which file
    // permissions would not.
    fs::create_directory("KOR2DEF.DAT");
    DialogScript script({
        {kEnvCaption, [](HWND d) { PostClick(d, 148); }},
        {kEditorCaption, [](HWND editor) {
             const HWND env = GetParent(editor);
             SendMessage(editor, WM_COMMAND, IDOK, MAKELPARAM(GetDlgItem(editor, IDOK), 0));
             PostClick(env, IDOK);
         }},
    });
    EXPECT_EQ(Run(), IDOK) << "the dialog was still there for OK";
    char error[256] = {};
    // The expected text comes from the store itself, in code page 932, and is converted because
    // the log is compared as UTF-8.
    GETFILEERRORSTRING(error);
    const std::vector<std::string> log = MessageBoxLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "Korvan\t" + win16::Cp932ToUtf8(error));
}

TEST_F(EnvDialog, AProfileThatCannotBeWrittenIsReportedAndTheDialogStays) {
    struct Case {
        const char* name;
        std::function<bool()> spoil; // false: this machine cannot make the failure
        // Also runs when spoil returned false, so it has to cope with a failure that was never
        // made.
        std::function<void()> mend;
        std::string cause;
    };
    const fs::path home = fs::current_path();
    const std::vector<Case> cases = {
        {"the profile's name taken by a folder", [] { return fs::create_directory("korva2.ini"); },
         [] { fs::remove("korva2.ini"); }, "同じ名前のフォルダーがあります"},
        {"a read-only data folder",
         [&] {
             fs::create_directory(home / "readonly");
             fs::current_path(home / "readonly");
             // The execute bit stays so that names in the folder can still be looked up; only
             // writing is taken away.
             fs::permissions(".", fs::perms::owner_read | fs::perms::owner_exec);
             // Root writes into a read-only folder all the same.
             const bool writable = std::ofstream("probe").is_open();
             fs::remove("probe");
             return !writable;
         },
         [] { fs::permissions(".", fs::perms::owner_all); }, "書き込みが許されていません"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::current_path(home);
        if (!c.spoil()) {
            c.mend();
            std::cout << "not tried here: " << c.name << "\n";
            continue;
        }
        testsupport::ForgetMessageBoxes();
        // Read after spoil, because the second row moves the current directory and the message
        // names the full path.
        const std::string profile = (fs::current_path() / "korva2.ini").string();
        // Both buttons are clicked in turn. Had the failing OK closed the dialog, Run would return
        // IDOK and not IDCANCEL.
        DialogScript script({{kEnvCaption, [](HWND d) {
                                  SendDlgItemMessage(d, 146, BM_CLICK, 0, 0);
                                  PostClick(d, IDOK);
                                  PostClick(d, IDCANCEL);
                              }}});
        EXPECT_EQ(Run(), IDCANCEL) << "the failed OK left the dialog open";
        EXPECT_EQ(MessageBoxLog(), std::vector<std::string>{"Korvan\t設定を書き込めませんでした: " +
                                                            profile + "（" + c.cause + "）。"});
        // Has to run while the row's folder is still current, as both mends use relative names.
        c.mend();
        DialogScript again({{kEnvCaption, [](HWND d) {
                                 SendDlgItemMessage(d, 146, BM_CLICK, 0, 0);
                                 PostClick(d, IDOK);
                             }}});
        EXPECT_EQ(Run(), IDOK) << "once the folder is mended OK writes and closes";
        EXPECT_EQ(Setting("ICONIC"), "1");
        // Still the one box from the failed attempt; the successful OK added none.
        EXPECT_EQ(MessageBoxLog().size(), 1u);
    }
    fs::current_path(home);
}

TEST_F(EnvDialog, TheScrollTypeButtonOpensItsDefaultsDialog) {
    DialogScript script({
        {kEnvCaption, [](HWND d) { PostClick(d, 153); }},
        {kScrollDefaultsCaption, [](HWND d) {
             // Both dialogs need a Cancel before Run can return; the outer one is reached through
             // the inner one's parent.
             PostClick(GetParent(d), IDCANCEL);
             PostClick(d, IDCANCEL);
         }},
    });
    EXPECT_EQ(Run(), IDCANCEL);
    EXPECT_EQ(script.seen[kScrollDefaultsCaption], 1);
}

} // namespace
