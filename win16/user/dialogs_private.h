// What the dialog files share: the state of each dialog window and the dialog class.
#pragma once

#include "user_private.h"
#include "win16/dialogs.h"

#include <QLoggingCategory>
#include <QString>

#include <string>

Q_DECLARE_LOGGING_CATEGORY(lcDialogs)

namespace win16::user {

// The dialog class that templates without a class of their own use.
constexpr const char* kDialogClass = "#32770";

// One dialog window's own state; it lives as long as the window.
struct DialogState {
    DLGPROC proc = nullptr;
    LPARAM initParam = 0;
    HFONT font = 0; // the template's font, owned by the dialog
    int baseX = 0;  // average character width of the font
    int baseY = 0;  // character height of the font
    WORD defaultId = IDOK;
    HWND lastFocus = 0; // the control that had the focus when the dialog lost it
    intptr_t user = 0;
    bool modal = false;
    bool ended = false;
    int16_t result = 0;
};
DialogState* DialogOf(HWND dialog); // null for a window that is no dialog

// ---- dlg_qtframe.cpp ----
// Where no window manager runs, a Qt dialog or window gets our dialog frame and caption and
// comes up centred over its owner (the latest named); with one, it is left as it is.
void FrameQtDialog(QWidget* dialog, HWND owner);

// ---- dlg_template.cpp ----
// The template file of a module, or empty when there is none.
std::string TemplatePath(std::string_view module, int id);

// ---- dlg_dialog.cpp ----
// Base units of a font, as the dialog manager measures them.
void FontBaseUnits(HFONT font, int* baseX, int* baseY);
// Gives the control the focus the way dialog keys do: an edit's text is selected whole.
void FocusControl(HWND dialog, HWND control);

// ---- dlg_navigation.cpp ----
// Turns the keys that move through a dialog into messages of the queue before Qt uses them.
void WatchDialogKeys();

// ---- dlg_colors.cpp ----
// The dialogs' background brush, and the dialog manager's answer to WM_CTLCOLOR of that kind:
// the dialogs' colours set on dc, and the brush to fill with.
HBRUSH DialogBackgroundBrush();
LRESULT DialogControlColor(HDC dc, int kind);

// ---- dlg_mnemonic.cpp ----
// The dialog's control whose key typed is, searched from the one after focus round the dialog.
HWND FindMnemonic(HWND dialog, HWND focus, const QString& typed);
// The character message's byte for typed, as that control's key; 0 when there is none.
WPARAM MnemonicChar(HWND control, const QString& typed);
// What the key does: presses a button, checks a box, focuses the control after a label.
void ChooseMnemonic(HWND dialog, HWND control);
// IsDialogMessage's part for WM_CHAR and WM_SYSCHAR; true when a control was chosen.
bool DialogMnemonicKey(HWND dialog, const MSG& msg, LRESULT focusCode);

} // namespace win16::user
