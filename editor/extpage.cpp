// The extension page: Korvan's own per-job settings, kept in the record's extension.
#include "optioneditor.h"

#include "editor_private.h"
#include "jobextension.h"

#include "win16/codepage.h"

namespace editor {
namespace {

enum ExtensionId : int16_t { ID_LATE_RULE = 190, ID_ONCE = 191, ID_HOLIDAY_RULE = 192 };

// In the order of the late rule's values.
const char* const kLateRules[] = {"設定に従う", "遅れても起動", "遅れたら起動しない"};
constexpr int kLateRuleCount = int(sizeof kLateRules / sizeof kLateRules[0]);
// In the order of the holiday rule's values.
const char* const kHolidayRules[] = {"祝日に関係なく", "祝日は起動しない", "平日のみ", "祝日のみ"};
constexpr int kHolidayRuleCount = int(sizeof kHolidayRules / sizeof kHolidayRules[0]);

void Fill(HWND frame, int id, const char* const* texts, int count) {
    SendDlgItemMessage(frame, id, CB_RESETCONTENT, 0, 0);
    for (int i = 0; i < count; ++i)
        SendDlgItemMessage(frame, id, CB_ADDSTRING, 0, LPARAM(win16::Cp932Literal(texts[i])));
}

// A rule this editor does not know shows no choice and is kept unless one is made.
void ShowRule(HWND frame, int id, int rule, int count) {
    SendDlgItemMessage(frame, id, CB_SETCURSEL, WPARAM(rule < count ? rule : -1), 0);
}

uint8_t ChosenRule(HWND frame, int id, int count, uint8_t kept) {
    const LRESULT chosen = SendDlgItemMessage(frame, id, CB_GETCURSEL, 0, 0);
    return chosen >= 0 && chosen < count ? uint8_t(chosen) : kept;
}

void Init(HWND frame) {
    Fill(frame, ID_LATE_RULE, kLateRules, kLateRuleCount);
    Fill(frame, ID_HOLIDAY_RULE, kHolidayRules, kHolidayRuleCount);
    RecordLock record{frame};
    if (!record)
        return;
    const korva2::JobExtension extension = korva2::JobExtension::Read(*record);
    ShowRule(frame, ID_LATE_RULE, extension.lateRule, kLateRuleCount);
    ShowRule(frame, ID_HOLIDAY_RULE, extension.holidayRule, kHolidayRuleCount);
    CheckDlgButton(frame, ID_ONCE, extension.once ? 1 : 0);
}

void Store(HWND frame) {
    RecordLock record{frame};
    if (!record)
        return;
    const korva2::JobExtension read = korva2::JobExtension::Read(*record);
    korva2::JobExtension edited = read;
    edited.lateRule = ChosenRule(frame, ID_LATE_RULE, kLateRuleCount, read.lateRule);
    edited.holidayRule = ChosenRule(frame, ID_HOLIDAY_RULE, kHolidayRuleCount, read.holidayRule);
    edited.once = IsDlgButtonChecked(frame, ID_ONCE) != 0;
    // Written only when changed: an untouched record keeps its field byte for byte.
    if (edited.lateRule != read.lateRule || edited.holidayRule != read.holidayRule ||
        edited.once != read.once)
        korva2::JobExtension::Write(&*record, edited);
}

} // namespace
} // namespace editor

using namespace editor;

// ---- EXTOPTWNDPROC: the extension page ----
extern "C" WINAPI_EXPORT BOOL CALLBACK EXTOPTWNDPROC(HWND frame, UINT message, WPARAM, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        Init(frame);
        return TRUE;
    case WM_OPTIONSTORE:
        Store(frame);
        return TRUE;
    }
    return FALSE;
}
