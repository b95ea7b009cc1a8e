// Korvan's own settings dialog: its fields and boxes from and to the profile, Cancel, and the
// fields it refuses while it stays open.
#include "afx.h"
#include "scheduler/CExtSettingsDlg.h"
#include "scheduler_support.h"
#include "store/korva2.h"
#include "win16/codepage.h"
#include "win16/dialogs.h"
#include "win16/kernel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using namespace schedtest;

// Runs the scheduler's own settings dialog from scripted handlers and compares three views of the
// same seven settings: what the profile held, what the dialog showed and what the profile holds
// afterwards. WriteSettings prepares the profile, Shown and SetText work on the open dialog inside
// a handler, and Settings reads the result once Run has returned. The tests write their text in
// UTF-8, while dialog and profile use code page 932, so the helpers convert in both directions.
CWinApp g_app;

constexpr char kProfile[] = ".\\korva2.ini";
constexpr const char* kCaption = kExtSettingsCaption;

// The ids run from 200 to 206 in the order of kKeys, and Shown, Settings and the vectors in Case
// keep that order too. A new setting has to go into the same place in each.
enum { kLateMessage = 200, kLateProgram, kNotify, kNotifyOnly, kTray, kSnooze, kHolidays };

// Section/key of each setting, as the profile holds it ("-" when missing).
const std::vector<std::pair<const char*, const char*>> kKeys = {
    {"LATE", "MESSAGE"}, {"LATE", "PROGRAM"},   {"NOTIFY", "ON"},     {"NOTIFY", "ONLY"},
    {"TRAY", "ON"},      {"SNOOZE", "MINUTES"}, {"HOLIDAYS", "FILE"},
};

// A missing key reads as "-", the mark WriteSettings skips, so a row can state that a key is
// absent.
std::vector<std::string> Settings() {
    std::vector<std::string> values;
    for (const auto& [section, key] : kKeys) {
        char value[256] = {};
        GetPrivateProfileString(section, key, "-", value, sizeof value, kProfile);
        values.push_back(win16::Cp932ToUtf8(value));
    }
    return values;
}

// Takes one value for each entry of kKeys. A "-" leaves the key untouched rather than deleting it,
// so it means "missing" only when the profile did not hold the key before.
void WriteSettings(const std::vector<std::string>& values) {
    for (size_t i = 0; i < kKeys.size(); ++i)
        if (values[i] != "-")
            WritePrivateProfileString(kKeys[i].first, kKeys[i].second,
                                      win16::Utf8ToCp932(values[i]).c_str(), kProfile);
}

// Gives an empty string for a file that cannot be opened.
std::string FileText(const char* name) {
    std::ifstream in(name);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string Text(HWND dialog, int id) {
    char text[256] = {};
    GetDlgItemText(dialog, int16_t(id), text, sizeof text);
    return win16::Cp932ToUtf8(text);
}

void SetText(HWND dialog, int id, const std::string& utf8) {
    SetDlgItemText(dialog, int16_t(id), win16::Utf8ToCp932(utf8).c_str());
}

// What the dialog shows: the four fields as text, the three boxes as "0"/"1".
std::vector<std::string> Shown(HWND d) {
    // The boxes give their numeric check state, so a ticked one reads "1" and compares directly
    // with the profile's text.
    return {Text(d, kLateMessage),
            Text(d, kLateProgram),
            std::to_string(IsDlgButtonChecked(d, kNotify)),
            std::to_string(IsDlgButtonChecked(d, kNotifyOnly)),
            std::to_string(IsDlgButtonChecked(d, kTray)),
            Text(d, kSnooze),
            Text(d, kHolidays)};
}

class ExtSettingsDialog : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        static char name[] = "extsettings-test";
        static char* argv[] = {name, nullptr};
        g_app.InitFromPlatform(1, argv);
    }
    // The dialog as the scheduler runs it, on the scheduler's template.
    static int Run() {
        CExtSettingsDlg dialog;
        const auto t = win16::LoadModuleDialogTemplate("kormain", 111);
        EXPECT_TRUE(t);
        // Without a template there is no dialog to run; -1 is no button id, so the caller's
        // comparison fails as well.
        if (!t)
            return -1;
        dialog.InitModalIndirect(*t);
        return dialog.DoModal();
    }
};

TEST_F(ExtSettingsDialog, ShowsTheSettingsAndOkWritesWhatTheUserChose) {
    struct Case {
        const char* name;
        std::vector<std::string> before; // in the order of kKeys; "-" missing
        std::map<int, std::string> typed;
        std::vector<int> clicks;
        std::vector<std::string> shown;
        std::vector<std::string> after;
    };
    // The first row fixes the defaults: 1440, 0, boxes off, 10 and holidays.csv, all written by OK
    // even when untouched. In the second, " 15 " is stored without its blanks, and kNotify is
    // clicked before kNotifyOnly, which is disabled until then. In the last, bad late times become
    // 0, neither the default nor the nearest limit: -5 and 40000 both show 0. NOTIFY "2" counts as
    // off, and a snooze of 0 falls back to 10.
    const std::vector<Case> cases = {
        {"empty profile, OK as it is",
         {"-", "-", "-", "-", "-", "-", "-"},
         {},
         {},
         {"1440", "0", "0", "0", "0", "10", "holidays.csv"},
         {"1440", "0", "0", "0", "0", "10", "holidays.csv"}},
        {"everything changed",
         {"-", "-", "-", "-", "-", "-", "-"},
         {{kLateMessage, "60"}, {kLateProgram, " 15 "}, {kSnooze, "1440"}, {kHolidays, "休日.csv"}},
         {kNotify, kNotifyOnly, kTray},
         {"1440", "0", "0", "0", "0", "10", "holidays.csv"},
         {"60", "15", "1", "1", "1", "1440", "休日.csv"}},
        {"switched off again",
         {"0", "30", "1", "1", "1", "5", "cal.csv"},
         {},
         {kNotify, kTray},
         {"0", "30", "1", "1", "1", "5", "cal.csv"},
         {"0", "30", "0", "1", "0", "5", "cal.csv"}},
        // Hand-edited values show as the scheduler reads them.
        {"hand-edited values",
         {"-5", "40000", "2", "0", "1", "0", "-"},
         {},
         {},
         {"0", "0", "0", "0", "1", "10", "holidays.csv"},
         {"0", "0", "0", "0", "1", "10", "holidays.csv"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove("korva2.ini");
        WriteSettings(c.before);
        std::vector<std::string> shown;
        DialogScript script({{kCaption, [&](HWND d) {
                                  // Read before typing and clicking, so it holds what came from
                                  // the profile alone.
                                  shown = Shown(d);
                                  for (const auto& [id, text] : c.typed)
                                      SetText(d, id, text);
                                  for (int box : c.clicks)
                                      SendDlgItemMessage(d, int16_t(box), BM_CLICK, 0, 0);
                                  PostClick(d, IDOK);
                              }}});
        EXPECT_EQ(Run(), IDOK);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(Settings(), c.after);
        EXPECT_TRUE(MessageBoxLog().empty());
    }
}

TEST_F(ExtSettingsDialog, CancelWritesNothing) {
    // Two keys are written first, so the file has text and the comparison below is not between two
    // missing files.
    WriteSettings({"30", "5", "-", "-", "-", "-", "-"});
    const std::string file = FileText("korva2.ini");
    DialogScript script({{kCaption, [](HWND d) {
                              SetText(d, kLateMessage, "99");
                              SetText(d, kSnooze, "3");
                              SendDlgItemMessage(d, kNotify, BM_CLICK, 0, 0);
                              SendDlgItemMessage(d, kTray, BM_CLICK, 0, 0);
                              PostClick(d, IDCANCEL);
                          }}});
    EXPECT_EQ(Run(), IDCANCEL);
    EXPECT_EQ(FileText("korva2.ini"), file);
}

// Late times may be 0 to 32767 and the snooze 1 to 1440, so the rows try the values just outside:
// -1, 32768, 0 and 1441. Text that is not a whole number, such as "1.5" or "10分", is refused too,
// and a file name of blanks counts as empty.
TEST_F(ExtSettingsDialog, ABadFieldIsRefusedAndTheDialogStaysWithNothingWritten) {
    const struct {
        int field;
        const char* text;
        const char* message;
    } cases[] = {
        {kLateMessage, "", "遅れて起動する時間は 0 から 32767 分で入力してください"},
        {kLateMessage, "-1", "遅れて起動する時間は 0 から 32767 分で入力してください"},
        {kLateProgram, "32768", "遅れて起動する時間は 0 から 32767 分で入力してください"},
        {kLateProgram, "1.5", "遅れて起動する時間は 0 から 32767 分で入力してください"},
        {kSnooze, "0", "あとでの長さは 1 から 1440 分で入力してください"},
        {kSnooze, "1441", "あとでの長さは 1 から 1440 分で入力してください"},
        {kSnooze, "10分", "あとでの長さは 1 から 1440 分で入力してください"},
        {kHolidays, "  ", "祝日ﾌｧｲﾙの名前を入力してください"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.field));
        fs::remove("korva2.ini");
        testsupport::ForgetMessageBoxes();
        int oks = 0;
        HWND focused = 0, field = 0;
        DialogScript script({{kCaption, [&](HWND d) {
                                  SetText(d, c.field, c.text);
                                  // A valid change beside the bad field: if OK wrote the good
                                  // settings before finding the bad one, the profile would exist
                                  // at the end.
                                  SendDlgItemMessage(d, kTray, BM_CLICK, 0, 0);
                                  // Kept for the comparison after Run, when the dialog can no
                                  // longer be asked for its controls.
                                  field = GetDlgItem(d, int16_t(c.field));
                                  // OK is refused; the second click comes to a dialog still open.
                                  SendMessage(d, WM_COMMAND, IDOK,
                                              MAKELPARAM(GetDlgItem(d, IDOK), BN_CLICKED));
                                  ++oks;
                                  // Read while the dialog is still open, directly after the
                                  // refused OK. The two late fields share one message, so only the
                                  // focus tells which of them was found bad.
                                  focused = GetFocus();
                                  PostClick(d, IDCANCEL);
                              }}});
        EXPECT_EQ(Run(), IDCANCEL) << "the dialog was still there after OK";
        EXPECT_EQ(oks, 1);
        EXPECT_EQ(focused, field) << "the bad field has the focus";
        const std::vector<std::string> log = MessageBoxLog();
        // Fatal, because the next check reads log[0].
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0], std::string("Korvan\t") + c.message);
        EXPECT_FALSE(fs::exists("korva2.ini")) << "nothing was written";
    }
}

TEST_F(ExtSettingsDialog, TheNotificationBoxEnablesTheBoxForNotificationsOnly) {
    // ONLY is on while ON is missing, so the box starts ticked but disabled. The first click on
    // kNotify enables it and the second disables it again: false, true, false.
    WriteSettings({"-", "-", "-", "1", "-", "-", "-"});
    std::vector<bool> enabled;
    DialogScript script({{kCaption, [&](HWND d) {
                              const HWND only = GetDlgItem(d, kNotifyOnly);
                              enabled.push_back(IsWindowEnabled(only));
                              SendDlgItemMessage(d, kNotify, BM_CLICK, 0, 0);
                              enabled.push_back(IsWindowEnabled(only));
                              SendDlgItemMessage(d, kNotify, BM_CLICK, 0, 0);
                              enabled.push_back(IsWindowEnabled(only));
                              PostClick(d, IDOK);
                          }}});
    EXPECT_EQ(Run(), IDOK);
    // The extra parentheses keep the commas in the braces from splitting the macro's arguments.
    EXPECT_EQ(enabled, (std::vector<bool>{false, true, false}));
    // Index 3 is NOTIFY/ONLY.
    EXPECT_EQ(Settings()[3], "1") << "a disabled box keeps its setting";
}

} // namespace
