// The note page: the job's free note, line breaks kept.
#include "optioneditor.h"

#include "editor_private.h"
#include "recordtext.h"

namespace editor {
namespace {

constexpr int16_t ID_NOTE = 150;

void Init(HWND frame) {
    RecordLock record{frame};
    if (!record)
        return;
    // The box takes what the record keeps, though its label promises less.
    SendDlgItemMessage(frame, ID_NOTE, EM_LIMITTEXT, sizeof record->Note - 1, 0);
    SetDlgItemText(frame, ID_NOTE, std::string(korva2::FieldText(record->Note)).c_str());
}

void Store(HWND frame) {
    const std::string note = ControlText(frame, ID_NOTE);
    if (RecordLock record{frame})
        PutField(record->Note, note);
}

} // namespace
} // namespace editor

using namespace editor;

// ---- BOOKOPTWNDPROC: the note page ----
extern "C" WINAPI_EXPORT BOOL CALLBACK BOOKOPTWNDPROC(HWND frame, UINT message, WPARAM, LPARAM) {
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
