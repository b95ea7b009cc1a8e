// The start-time page: up to ten start conditions, composed in the boxes and kept as lines.
#include "optioneditor.h"

#include "editor_private.h"
#include "startcondition.h"

#include "win16/codepage.h"
#include "win16/menu.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace editor {
namespace {

// Runs the dialog page on which a job's start conditions are edited. InitPage fills the boxes with
// the current time and turns the record's conditions into list lines; adding, changing and
// deleting then work on the list box alone, whose text is the page's only copy of the edits. The
// record is written when WM_OPTIONSTORE makes Store clear its slots and parse the lines back, so
// FormatStartLine and ParseStartLine must agree on the format. One table ties the radio buttons to
// their kinds, both for reading the inputs and for switching the boxes.
enum TimerId : int16_t {
    ID_KIND_YEARLY = 163,
    ID_KIND_MONTHLY = 164,
    ID_KIND_DAILY = 165,
    ID_KIND_HOURLY = 166,
    ID_KIND_WEEKLY = 167,
    ID_START_LIST = 182,
    ID_ADD = 134,
    ID_CHANGE = 137,
    ID_DELETE = 136,
    ID_MONTH = 117,
    ID_DAY = 118,
    ID_HOUR = 119,
    ID_MINUTE = 120,
    ID_WEEKDAY = 170,
};

// Each radio button's kind, in the order the radios are tested.
struct KindRow {
    int16_t radio, kind;
};
// RowOfRadio and ReadInputs both go by this table, so a new kind needs a row here and a radio id
// inside the range InitPage gives to CheckRadioButton.
constexpr KindRow kKinds[] = {
    {ID_KIND_YEARLY, START_YEARLY}, {ID_KIND_MONTHLY, START_MONTHLY},
    {ID_KIND_WEEKLY, START_WEEKLY}, {ID_KIND_DAILY, START_DAILY},
    {ID_KIND_HOURLY, START_HOURLY},
};

// Null means the id is no kind radio; the window procedure then goes on to the action buttons.
const KindRow* RowOfRadio(int16_t id) {
    for (const KindRow& row : kKinds)
        if (row.radio == id)
            return &row;
    return nullptr;
}

// The boxes of the fields the kind uses are on, the others off.
void EnableBoxes(HWND frame, int16_t kind) {
    // A box switched off keeps its text. ReadInputs asks StartFieldsOf too, so that text is not
    // read for a kind without the field.
    const korva2::StartFields used = korva2::StartFieldsOf(kind);
    const std::pair<int16_t, bool> boxes[] = {{ID_MONTH, used.month},
                                              {ID_DAY, used.day},
                                              {ID_WEEKDAY, used.weekday},
                                              {ID_HOUR, used.hour},
                                              {ID_MINUTE, used.minute}};
    for (const auto& [id, on] : boxes)
        EnableWindow(GetDlgItem(frame, id), on);
}

LRESULT List(HWND frame, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendDlgItemMessage(frame, ID_START_LIST, message, wParam, lParam);
}

// A box's number: blanks, then digits; no digits reads as 0, too many saturate (and are
// then refused as impossible rather than taken for 0).
int16_t BoxNumber(HWND frame, int16_t id) {
    const std::string text = ControlText(frame, id);
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    long value = 0;
    // Clamping at each digit keeps the value within int16_t however long the text is: "99999"
    // reaches 9999, then 99999 is cut to 32767. Another character ends the number, so " 12a" gives
    // 12.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min(value * 10 + (text[i] - '0'), 32767L);
    return int16_t(value);
}

korva2::StartCondition ReadInputs(HWND frame) {
    korva2::StartCondition slot;
    for (const KindRow& row : kKinds)
        if (IsDlgButtonChecked(frame, row.radio)) {
            slot.kind = row.kind;
            break;
        }
    const korva2::StartFields used = korva2::StartFieldsOf(slot.kind);
    if (used.month)
        slot.month = BoxNumber(frame, ID_MONTH);
    if (used.day)
        slot.day = BoxNumber(frame, ID_DAY);
    // The weekday is the combo's index, not a typed number; with nothing chosen it is -1, which
    // goes on to the possibility check in InputLine.
    if (used.weekday)
        slot.weekday = int16_t(SendDlgItemMessage(frame, ID_WEEKDAY, CB_GETCURSEL, 0, 0));
    if (used.hour)
        slot.hour = BoxNumber(frame, ID_HOUR);
    if (used.minute)
        slot.minute = BoxNumber(frame, ID_MINUTE);
    return slot;
}

// The line for the inputs, or nothing after telling the user why not.
bool InputLine(HWND frame, std::string* line) {
    const korva2::StartCondition slot = ReadInputs(frame);
    if (slot.kind == START_NONE)
        return false;
    if (!korva2::StartConditionPossible(slot)) {
        ShowError(frame, SJ("起動時刻が正しくありません"), true);
        return false;
    }
    *line = korva2::FormatStartLine(slot);
    return true;
}

void FillNumbers(HWND frame, int16_t id, int from, int to) {
    for (int n = from; n <= to; ++n) {
        char item[8];
        // The width of 2 gives " 5" beside "12"; BoxNumber skips the leading blank when such an
        // item is picked.
        std::snprintf(item, sizeof item, "%2d", n);
        SendDlgItemMessage(frame, id, CB_ADDSTRING, 0, LPARAM(item));
    }
}

void InitPage(HWND frame) {
    // Checking a radio from code sends no click, so the boxes for the daily kind are switched by
    // the EnableBoxes call below. Both must name the same kind.
    CheckRadioButton(frame, ID_KIND_YEARLY, ID_KIND_WEEKLY, ID_KIND_DAILY);
    const int16_t stops[] = {0, 25, 55, 80};
    List(frame, LB_SETTABSTOPS, 4, LPARAM(stops));

    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_mon counts from 0, so January is shown as 1; tm_mday already counts from 1.
    SetDlgItemInt(frame, ID_MONTH, UINT(local.tm_mon + 1), FALSE);
    SetDlgItemInt(frame, ID_DAY, UINT(local.tm_mday), FALSE);
    SetDlgItemInt(frame, ID_HOUR, UINT(local.tm_hour), FALSE);
    SetDlgItemInt(frame, ID_MINUTE, UINT(local.tm_min), FALSE);
    EnableBoxes(frame, START_DAILY);

    FillNumbers(frame, ID_MONTH, 1, 12);
    FillNumbers(frame, ID_DAY, 1, 31);
    FillNumbers(frame, ID_HOUR, 0, 23);
    FillNumbers(frame, ID_MINUTE, 0, 59);
    for (const char* name : kWeekdayNames)
        SendDlgItemMessage(frame, ID_WEEKDAY, CB_ADDSTRING, 0, LPARAM(name));
    // tm_wday is 0 for Sunday and serves directly as the combo index, so the names must be added
    // in that order.
    SendDlgItemMessage(frame, ID_WEEKDAY, CB_SETCURSEL, WPARAM(local.tm_wday), 0);

    List(frame, LB_RESETCONTENT);
    RecordLock record{frame};
    if (!record)
        return;
    // The first empty slot ends the conditions, so they must be stored from slot 0 without gaps.
    for (int i = 0; i < JOB_MAX_STARTS && record->StartKind[i] != START_NONE; ++i) {
        const std::string line = korva2::FormatStartLine(korva2::ReadStartCondition(*record, i));
        if (!line.empty())
            List(frame, LB_ADDSTRING, 0, LPARAM(line.c_str()));
    }
}

void Add(HWND frame) {
    if (List(frame, LB_GETCOUNT) >= JOB_MAX_STARTS) {
        ShowError(frame, SJ("起動ﾘｽﾄは10件までです"), true);
        return;
    }
    std::string line;
    if (InputLine(frame, &line))
        List(frame, LB_ADDSTRING, 0, LPARAM(line.c_str()));
}

// The selected line's index, or -1 after telling the user to pick one.
int16_t SelectedLine(HWND frame) {
    const int16_t selected = int16_t(List(frame, LB_GETCURSEL));
    if (selected < 0)
        ShowError(frame, SJ("起動ﾘｽﾄを選択してください"));
    return selected;
}

void Change(HWND frame) {
    const int16_t selected = SelectedLine(frame);
    std::string line;
    // The inputs are read only once a line is selected, so the user gets one message at a time.
    if (selected < 0 || !InputLine(frame, &line))
        return;
    // Deleting first and inserting at the same index keeps the line's place, even for the last
    // one: with three lines, index 2 is then the end of the list. The selection goes with the
    // deleted line and is set again.
    List(frame, LB_DELETESTRING, WPARAM(selected));
    List(frame, LB_INSERTSTRING, WPARAM(selected), LPARAM(line.c_str()));
    List(frame, LB_SETCURSEL, WPARAM(selected));
}

void Delete(HWND frame) {
    const int16_t selected = SelectedLine(frame);
    if (selected >= 0)
        List(frame, LB_DELETESTRING, WPARAM(selected));
}

void Store(HWND frame) {
    RecordLock record{frame};
    if (!record)
        return;
    // Without clearing first, going from five lines to two would leave the old conditions in slots
    // 2 to 4.
    korva2::ClearStartConditions(&*record);
    const int16_t count = int16_t(List(frame, LB_GETCOUNT));
    for (int16_t i = 0; i < count && i < JOB_MAX_STARTS; ++i) {
        const LRESULT length = List(frame, LB_GETTEXTLEN, WPARAM(i));
        // The extra byte is for the terminating zero. An error length of -1 is raised to 0, which
        // still leaves a one-byte, zeroed buffer.
        std::vector<char> text(size_t(std::max<LRESULT>(length, 0)) + 1);
        List(frame, LB_GETTEXT, WPARAM(i), LPARAM(text.data()));
        korva2::WriteStartCondition(&*record, i, korva2::ParseStartLine(text.data()));
    }
    // The timer switch follows the list: emptying it turns the job's timer off.
    record->TimerFlag = count > 0 ? 1 : 0;
}

} // namespace
} // namespace editor

using namespace editor;

// ---- TIMEROPTWNDPROC: the start-time page ----
extern "C" WINAPI_EXPORT BOOL CALLBACK TIMEROPTWNDPROC(HWND frame, UINT message, WPARAM wParam,
                                                       LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        InitPage(frame);
        return TRUE;
    case WM_OPTIONSTORE:
        Store(frame);
        return TRUE;
    case WM_COMMAND:
        // wParam holds just the control id here, as in 16-bit Windows. Radios are sorted out
        // first, since their ids have no case in the switch below.
        if (const KindRow* row = RowOfRadio(int16_t(wParam))) {
            EnableBoxes(frame, row->kind);
            return TRUE;
        }
        switch (int16_t(wParam)) {
        case ID_ADD:
            Add(frame);
            return TRUE;
        case ID_CHANGE:
            Change(frame);
            return TRUE;
        case ID_DELETE:
            Delete(frame);
            return TRUE;
        }
        break;
    }
    return FALSE;
}
