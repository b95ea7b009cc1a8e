// The dialog-message filter, for message loops that run a modeless dialog.
#include "optioneditor.h"

#include "win16/dialogs.h"

// ---- FILTERDLGMESSAGE: the dialog's keyboard handling for one message ----
extern "C" WINAPI_EXPORT BOOL FILTERDLGMESSAGE(HWND dialog, MSG* message) {
    if (!dialog || !message)
        return FALSE;
    return IsDialogMessage(dialog, message);
}
