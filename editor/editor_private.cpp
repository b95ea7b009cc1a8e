// The option editor's shared helpers: the library's handle, the locked record, text fields.
#include "editor_private.h"

#include "win16/codepage.h"
#include "win16/kernel.h"
#include "win16/menu.h"

#include <cstring>

namespace editor {

HINSTANCE LibraryInstance() {
    static const HINSTANCE instance = GetModuleHandle("KORVA2");
    return instance;
}

// The frame's property holds the handle; without it GetProp gives 0, so callers test the lock
// before using the record.
RecordLock::RecordLock(HWND frame) : korva2::RecordLock(HGLOBAL(GetProp(frame, kPropRecord))) {}

void PutField(char* field, std::size_t size, std::string_view text) {
    if (size == 0)
        return;
    // One byte stays free for the NUL: two double-byte characters into a 4-byte field have a limit
    // of 3, so one is copied and 2 bytes are zeroed.
    const std::size_t n = win16::Cp932CutLength(text, size - 1);
    std::memcpy(field, text.data(), n);
    std::memset(field + n, 0, size - n);
}

std::string ControlText(HWND frame, int16_t id) {
    const HWND control = GetDlgItem(frame, id);
    if (!control)
        return {};
    // The extra byte takes the NUL that GetWindowText writes but does not count; the resize drops
    // it.
    std::string text(size_t(GetWindowTextLength(control)) + 1, '\0');
    const int16_t n = GetWindowText(control, text.data(), int16_t(text.size()));
    text.resize(n > 0 ? size_t(n) : 0);
    return text;
}

void ShowError(HWND owner, const char* text, bool beep) {
    if (beep)
        MessageBeep(0);
    MessageBox(owner, text, SJ("エラー"), MB_OK);
}

} // namespace editor
