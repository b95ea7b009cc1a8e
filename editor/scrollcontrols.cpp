// The scroll type, fineness and speed controls of the message page and the defaults dialog.
#include "scrollcontrols.h"

#include "korva2.h"
#include "win16/codepage.h"
#include "win16/dialogs.h"

#include <algorithm>
#include <cstdio>

namespace editor {

// Handles the scroll type, fineness and speed controls, with the scroll bar's position serving as
// the current speed. ScrollSpeed reads that position, lets SpeedAfterScroll work out the next one
// and has ShowSpeed write it to both bar and text. SetSpeedRange has to run before a speed is
// shown, because the bar limits positions to its range. Nothing here touches the job record;
// callers store the results.
int16_t SpeedAfterScroll(int16_t speed, WPARAM code, int16_t thumb) {
    int value = speed;
    switch (code) {
    case SB_LINEUP:
    case SB_TOP:
        value = std::max<int>(speed - 1, kSpeedMin);
        break;
    case SB_LINEDOWN:
    case SB_BOTTOM:
        value = std::min<int>(speed + 1, kSpeedMax);
        break;
    case SB_PAGEUP:
        // From kSpeedMin + 10 this step would end 20 below the minimum, so the result is
        // kSpeedMin.
        value = std::max<int>(speed - 30, kSpeedMin);
        break;
    case SB_PAGEDOWN:
        value = std::min<int>(speed + 30, kSpeedMax);
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        value = std::clamp<int>(thumb, kSpeedMin, kSpeedMax);
        break;
    default:
        break;
    }
    return int16_t(value);
}

// The names lie in one block of rows, each size bytes long: with size 10, name 2 starts at byte
// 20.
void FillNames(HWND dialog, int16_t id, const char* names, int count, int size) {
    for (int i = 0; i < count; ++i)
        SendDlgItemMessage(dialog, id, CB_ADDSTRING, 0, LPARAM(names + i * size));
}

void FillScrollNames(HWND dialog) {
    FillNames(dialog, kIdFineness, kFinenessNames[0], 3, sizeof kFinenessNames[0]);
    FillNames(dialog, kIdScrollType, kScrollTypeNames[0], SCROLL_TYPE_COUNT,
              sizeof kScrollTypeNames[0]);
}

void SetSpeedRange(HWND dialog) {
    SetScrollRange(GetDlgItem(dialog, kIdSpeedBar), SB_CTL, kSpeedMin, kSpeedMax, TRUE);
}

void ShowSpeed(HWND dialog, int16_t speed) {
    SetScrollPos(GetDlgItem(dialog, kIdSpeedBar), SB_CTL, speed, TRUE);
    char text[32];
    std::snprintf(text, sizeof text, SJ("%dm秒"), speed);
    SetDlgItemText(dialog, kIdSpeedText, text);
}

int16_t ShownSpeed(HWND dialog) {
    return GetScrollPos(GetDlgItem(dialog, kIdSpeedBar), SB_CTL);
}

int16_t ScrollSpeed(HWND dialog, WPARAM code, LPARAM lParam) {
    // In the 16-bit message layout the low word of lParam is the thumb position; it counts only
    // for the two thumb codes.
    const int16_t speed = SpeedAfterScroll(ShownSpeed(dialog), code, int16_t(LOWORD(lParam)));
    ShowSpeed(dialog, speed);
    return speed;
}

// Changes the controls only; on the message page the record takes the values over at the next
// store.
void ShowScrollDefaults(HWND dialog, int16_t type) {
    int16_t fineness = 0, speed = kSpeedMin;
    GETPROFILESCROLLTYPE(type, &fineness, &speed);
    SendDlgItemMessage(dialog, kIdFineness, CB_SETCURSEL, WPARAM(fineness), 0);
    ShowSpeed(dialog, speed);
}

int16_t SelectionOr(HWND dialog, int16_t id, int16_t kept) {
    const LRESULT selection = SendDlgItemMessage(dialog, id, CB_GETCURSEL, 0, 0);
    return selection == CB_ERR ? kept : int16_t(selection);
}

} // namespace editor
