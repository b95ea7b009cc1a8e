// Dialog items by id: texts, numbers, check states and radio groups.
#include "dialogs_private.h"

#include <cstdio>
#include <cstdlib>

// ---- SendDlgItemMessage ----
LRESULT SendDlgItemMessage(HWND dialog, int16_t id, UINT message, WPARAM wParam, LPARAM lParam) {
    // A missing control gives 0, which the caller cannot tell from a control that answered 0.
    const HWND control = GetDlgItem(dialog, id);
    return control ? SendMessage(control, message, wParam, lParam) : 0;
}

// ---- SetDlgItemText ----
void SetDlgItemText(HWND dialog, int16_t id, LPCSTR text) {
    if (const HWND control = GetDlgItem(dialog, id))
        SetWindowText(control, text);
}

// ---- GetDlgItemText ----
int16_t GetDlgItemText(HWND dialog, int16_t id, LPSTR text, int16_t size) {
    if (!text || size <= 0)
        return 0;
    // Ended up front, so that a missing control leaves the caller an empty string and not the old
    // contents of the buffer.
    text[0] = '\0';
    const HWND control = GetDlgItem(dialog, id);
    return control ? GetWindowText(control, text, size) : 0;
}

// ---- SetDlgItemInt ----
void SetDlgItemInt(HWND dialog, int16_t id, UINT value, BOOL isSigned) {
    char text[8];
    // The signed form reads the low 16 bits, so 65535 is written as "-1". The longest signed text,
    // "-32768", takes 7 bytes with its end.
    if (isSigned)
        std::snprintf(text, sizeof text, "%d", int(int16_t(value)));
    else
        std::snprintf(text, sizeof text, "%u", unsigned(value));
    SetDlgItemText(dialog, id, text);
}

// ---- GetDlgItemInt: blanks around the digits are allowed, nothing else ----
UINT GetDlgItemInt(HWND dialog, int16_t id, BOOL* translated, BOOL isSigned) {
    // Cleared first, so that each early return below reports failure; a result of 0 alone could
    // also be a real zero.
    if (translated)
        *translated = FALSE;
    char text[64];
    if (!GetDlgItem(dialog, id))
        return 0;
    GetDlgItemText(dialog, id, text, sizeof text);
    const char* p = text;
    while (*p == ' ' || *p == '\t')
        ++p;
    bool negative = false;
    // Either sign is stepped over, but only '-' sets negative. A digit must follow at once, so "-
    // 5" is refused.
    if (isSigned && (*p == '-' || *p == '+'))
        negative = *p++ == '-';
    if (*p < '0' || *p > '9')
        return 0;
    long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        // Checked at each digit, so a long row of digits cannot overflow value: "70000" is refused
        // at its fifth digit.
        if (value > 65535)
            return 0;
    }
    while (*p == ' ' || *p == '\t')
        ++p;
    if (*p != '\0')
        return 0;
    if (negative)
        value = -value;
    // The sign is applied by now, so with isSigned "-32768" passes and "32768" does not, while
    // unsigned "32768" is fine.
    if (isSigned ? (value < -32768 || value > 32767) : value > 65535)
        return 0;
    if (translated)
        *translated = TRUE;
    // A negative number comes back as its unsigned bit pattern; the caller casts it to int16_t to
    // get -1 again.
    return UINT(value);
}

// ---- CheckDlgButton ----
void CheckDlgButton(HWND dialog, int16_t id, UINT check) {
    SendDlgItemMessage(dialog, id, BM_SETCHECK, WPARAM(check), 0);
}

// ---- IsDlgButtonChecked ----
UINT IsDlgButtonChecked(HWND dialog, int16_t id) {
    return GetDlgItem(dialog, id) ? UINT(SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0)) : 0;
}

// ---- CheckRadioButton: checkId checked, every other id from firstId to lastId unchecked ----
void CheckRadioButton(HWND dialog, int16_t firstId, int16_t lastId, int16_t checkId) {
    // The counter is an int because an int16_t could not go past a lastId of 32767 and the loop
    // would not end. Ids without a control are skipped.
    for (int id = firstId; id <= lastId; ++id)
        if (GetDlgItem(dialog, int16_t(id)))
            CheckDlgButton(dialog, int16_t(id), id == checkId ? BST_CHECKED : BST_UNCHECKED);
}
