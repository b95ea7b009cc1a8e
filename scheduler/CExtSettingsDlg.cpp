// CExtSettingsDlg: Korvan's own settings shown from the profile, checked, and written by OK.
#include "scheduler/CExtSettingsDlg.h"

#include "common/AppTitle.h"
#include "store/korva2.h"
#include "win16/codepage.h"

#include <cstdio>
#include <string>

namespace {

constexpr UINT kTemplate = 111;
constexpr int kLateMessageField = 200;
constexpr int kLateProgramField = 201;
constexpr int kNotifyBox = 202;
constexpr int kNotifyOnlyBox = 203;
constexpr int kTrayBox = 204;
constexpr int kSnoozeField = 205;
constexpr int kHolidaysField = 206;

// Used both as the typing limit of the number fields and as the longest text the parser is given
// leave to read. Five digits reach 99999, so a parsed value can still exceed an int16_t and needs
// its range check before it is narrowed.
constexpr int kNumberDigits = 5;

// Strips spaces and tabs from both ends and keeps those inside: "  a b " gives "a b". Text made of
// blanks alone gives an empty string, which the callers then refuse. Working bytewise is fine for
// CP932, as neither byte occurs inside a double-byte character.
std::string Trimmed(const char* text) {
    std::string s = text;
    const size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// Digits only: a sign, a fraction or a unit is not a number of minutes.
std::optional<int> WholeNumber(const std::string& text) {
    return korva2::ParseDigits(text, kNumberDigits);
}

// A profile value other than 1, such as a hand-edited 2, shows as unchecked, and the next
// successful OK writes it back as 0.
UINT Check(int16_t setting) {
    return setting == 1 ? BST_CHECKED : BST_UNCHECKED;
}

} // namespace

CExtSettingsDlg::CExtSettingsDlg() : CDialog(kTemplate) {}

BOOL CExtSettingsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // Sized for the holiday file's name, the longest text here, and reused for the numbers.
    char text[korva2::kHolidaysFileBytes] = {};
    for (const int id : {kLateMessageField, kLateProgramField, kSnoozeField})
        SendDlgItemMessage(id, EM_LIMITTEXT, kNumberDigits);
    // One byte stays free for the terminating null, so ReadFileName, with a buffer of the same
    // size, gets a typed name whole.
    SendDlgItemMessage(kHolidaysField, EM_LIMITTEXT, sizeof text - 1);
    std::snprintf(text, sizeof text, "%d", korva2::GetLateMessageMinutes());
    SetDlgItemText(kLateMessageField, text);
    std::snprintf(text, sizeof text, "%d", korva2::GetLateProgramMinutes());
    SetDlgItemText(kLateProgramField, text);
    std::snprintf(text, sizeof text, "%d", korva2::GetSnoozeMinutes());
    SetDlgItemText(kSnoozeField, text);
    korva2::GetHolidaysFile(text, sizeof text);
    SetDlgItemText(kHolidaysField, text);
    CheckDlgButton(kNotifyBox, Check(korva2::GetNotifyOn()));
    CheckDlgButton(kNotifyOnlyBox, Check(korva2::GetNotifyOnly()));
    CheckDlgButton(kTrayBox, Check(korva2::GetTrayOn()));
    // Setting a check by code sends no BN_CLICKED, so the dependent box has to be brought in line
    // here, after both boxes are set.
    EnableNotifyOnly();
    return TRUE;
}

void CExtSettingsDlg::OnOK() {
    char problem[128];
    // This text serves both late fields; the buffer is refilled for the snooze field once they
    // have passed.
    std::snprintf(problem, sizeof problem,
                  SJ("遅れて起動する時間は 0 から %d 分で入力してください"),
                  korva2::kLateMinutesMax);
    const auto lateMessage = ReadNumber(kLateMessageField, 0, korva2::kLateMinutesMax, problem);
    if (!lateMessage)
        return;
    const auto lateProgram = ReadNumber(kLateProgramField, 0, korva2::kLateMinutesMax, problem);
    if (!lateProgram)
        return;
    std::snprintf(problem, sizeof problem, SJ("あとでの長さは %d から %d 分で入力してください"),
                  korva2::kSnoozeMinutesMin, korva2::kSnoozeMinutesMax);
    const auto snooze =
        ReadNumber(kSnoozeField, korva2::kSnoozeMinutesMin, korva2::kSnoozeMinutesMax, problem);
    if (!snooze)
        return;
    const auto holidays = ReadFileName();
    if (!holidays)
        return;
    // Any state other than unchecked counts as checked, as in the environment dialog.
    const auto checked = [this](int id) -> int16_t {
        return IsDlgButtonChecked(id) != BST_UNCHECKED ? 1 : 0;
    };
    // The chain stops at the first write that fails. Settings before it are already in the
    // profile, and pressing OK again writes them all from the start.
    const bool written = korva2::SetLateMessageMinutes(*lateMessage) != 0 &&
                         korva2::SetLateProgramMinutes(*lateProgram) != 0 &&
                         korva2::SetNotifyOn(checked(kNotifyBox)) != 0 &&
                         korva2::SetNotifyOnly(checked(kNotifyOnlyBox)) != 0 &&
                         korva2::SetTrayOn(checked(kTrayBox)) != 0 &&
                         korva2::SetSnoozeMinutes(*snooze) != 0 &&
                         korva2::SetHolidaysFile(holidays->c_str()) != 0;
    if (!written) {
        // The user keeps the dialog and what was typed, to try again or cancel.
        MessageBox(SJ("設定をkorva2.iniに書き込めませんでした"), common::kAppTitle);
        return;
    }
    CDialog::OnOK();
}

BOOL CExtSettingsDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (wParam == kNotifyBox && HIWORD(lParam) == BN_CLICKED)
        EnableNotifyOnly();
    return CDialog::OnCommand(wParam, lParam);
}

// The range is tested on the int, before the cast: 70000 narrowed first would turn into 4464 and
// might pass.
std::optional<int16_t> CExtSettingsDlg::ReadNumber(int id, int low, int high, const char* problem) {
    char text[16] = {};
    GetDlgItemText(id, text, sizeof text);
    const auto value = WholeNumber(Trimmed(text));
    if (!value || *value < low || *value > high) {
        Refuse(id, problem);
        return std::nullopt;
    }
    return int16_t(*value);
}

std::optional<std::string> CExtSettingsDlg::ReadFileName() {
    char text[korva2::kHolidaysFileBytes] = {};
    GetDlgItemText(kHolidaysField, text, sizeof text);
    // The profile keeps no blanks around a value, and an empty one names no file.
    std::string name = Trimmed(text);
    if (name.empty()) {
        Refuse(kHolidaysField, SJ("祝日ﾌｧｲﾙの名前を入力してください"));
        return std::nullopt;
    }
    // The cast matters where char is signed: a CP932 lead byte such as 0x8F would be negative,
    // hence below 0x20, and Japanese names would be refused.
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20) {
            Refuse(kHolidaysField, SJ("祝日ﾌｧｲﾙの名前に使えない文字があります"));
            return std::nullopt;
        }
    return name;
}

// The message box comes first because it takes the focus while open. Afterwards the field's whole
// text is selected, so typing replaces it; the 16-bit EM_SETSEL packs start 0 and end 0xFFFF into
// lParam.
void CExtSettingsDlg::Refuse(int id, const char* text) {
    MessageBox(text, common::kAppTitle);
    if (CWnd* field = GetDlgItem(id)) {
        GotoDlgCtrl(field);
        SendDlgItemMessage(id, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
    }
}

// Disabling leaves the check mark as it is, so OK still stores it and it is there again when
// notifications are turned back on.
void CExtSettingsDlg::EnableNotifyOnly() {
    if (CWnd* box = GetDlgItem(kNotifyOnlyBox))
        box->EnableWindow(IsDlgButtonChecked(kNotifyBox) != BST_UNCHECKED);
}
