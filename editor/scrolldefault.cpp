// The scroll-type defaults dialog: each scroll type's default fineness and speed in the profile.
#include "optioneditor.h"

#include "editor_private.h"
#include "korva2.h"
#include "scrollcontrols.h"

namespace editor {
namespace {

constexpr int16_t kDefaultsTemplate = 103;
constexpr int16_t ID_DEFAULTS_SET = 1000; // "設定", the default button
constexpr int16_t ID_DEFAULTS_CLOSE = 2;  // "終了", also Escape and the close box

int16_t ShownType(HWND dialog) {
    return SelectionOr(dialog, kIdScrollType, 0);
}

BOOL Initialize(HWND dialog) {
    FillScrollNames(dialog);
    SetSpeedRange(dialog);
    SendDlgItemMessage(dialog, kIdScrollType, CB_SETCURSEL, 0, 0);
    ShowScrollDefaults(dialog, 0);
    return TRUE;
}

// What is shown goes to the profile at once; choosing another type drops what was not set.
BOOL Command(HWND dialog, WPARAM id, LPARAM lParam) {
    switch (id) {
    case kIdScrollType:
        if (int16_t(HIWORD(lParam)) != CBN_SELCHANGE)
            return TRUE;
        ShowScrollDefaults(dialog, ShownType(dialog));
        return FALSE;
    case ID_DEFAULTS_SET: {
        const int16_t fineness =
            int16_t(SendDlgItemMessage(dialog, kIdFineness, CB_GETCURSEL, 0, 0));
        SETPROFILESCROLLTYPE(ShownType(dialog), fineness, ShownSpeed(dialog));
        return TRUE;
    }
    case ID_DEFAULTS_CLOSE:
        EndDialog(dialog, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace
} // namespace editor

// ---- DIALOGSCROLLDEFAULT: the scroll-type defaults dialog, modal ----
int16_t DIALOGSCROLLDEFAULT(HWND owner) {
    DialogBoxParam(editor::LibraryInstance(), MAKEINTRESOURCE(editor::kDefaultsTemplate), owner,
                   SCRDEFWNDPROC, 0);
    return 0;
}

// ---- SCRDEFWNDPROC: the defaults dialog's procedure ----
BOOL CALLBACK SCRDEFWNDPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    using namespace editor;
    switch (message) {
    case WM_INITDIALOG:
        return Initialize(dialog);
    case WM_COMMAND:
        return Command(dialog, wParam, lParam);
    case WM_HSCROLL:
        ScrollSpeed(dialog, wParam, lParam);
        return TRUE;
    default:
        return FALSE;
    }
}
