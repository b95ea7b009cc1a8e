// The extension page: Korvan's own per-job settings, kept in the record's extension.
#include "optioneditor.h"

#include "editor_private.h"
#include "jobextension.h"

#include "win16/codepage.h"

namespace editor {
namespace {

enum ExtensionId : int16_t { ID_LATE_RULE = 190, ID_ONCE = 191 };

// In the order of the late rule's values.
const char* const kLateRules[] = {"設定に従う", "遅れても起動", "遅れたら起動しない"};
constexpr int kLateRuleCount = int(sizeof kLateRules / sizeof kLateRules[0]);

void Init(HWND frame) {
    SendDlgItemMessage(frame, ID_LATE_RULE, CB_RESETCONTENT, 0, 0);
    for (const char* rule : kLateRules)
        SendDlgItemMessage(frame, ID_LATE_RULE, CB_ADDSTRING, 0, LPARAM(win16::Cp932Literal(rule)));
    RecordLock record{frame};
    if (!record)
        return;
    const korva2::JobExtension extension = korva2::JobExtension::Read(*record);
    // A rule this editor does not know shows no choice and is kept unless one is made.
    const int late = extension.lateRule < kLateRuleCount ? extension.lateRule : -1;
    SendDlgItemMessage(frame, ID_LATE_RULE, CB_SETCURSEL, WPARAM(late), 0);
    CheckDlgButton(frame, ID_ONCE, extension.once ? 1 : 0);
}

void Store(HWND frame) {
    RecordLock record{frame};
    if (!record)
        return;
    const korva2::JobExtension read = korva2::JobExtension::Read(*record);
    korva2::JobExtension edited = read;
    const LRESULT late = SendDlgItemMessage(frame, ID_LATE_RULE, CB_GETCURSEL, 0, 0);
    if (late >= 0 && late < kLateRuleCount)
        edited.lateRule = uint8_t(late);
    edited.once = IsDlgButtonChecked(frame, ID_ONCE) != 0;
    // Written only when changed: an untouched record keeps its field byte for byte.
    if (edited.lateRule != read.lateRule || edited.once != read.once)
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
