// The message page of the option editor: the text and its history of stored jobs, the effect,
// its speed, the colours, the font, the time signal and the repeat count.
#include "optioneditor.h"

#include "editor_private.h"
#include "filenames.h"
#include "korva2.h"
#include "recordtext.h"
#include "scrollcontrols.h"

#include "win16/codepage.h"
#include "win16/gdi.h"
#include "win16/menu.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace editor {
namespace {

// The page's own controls (template 102).
enum MessageId : int16_t {
    ID_MESSAGE = 125, // the text, its list the stored jobs' texts
    ID_POSITION = 1001,
    ID_TEXT_COLOR = 177,
    ID_BACK_COLOR = 178,
    ID_FONT_FACE = 129,
    ID_FONT_CHOOSE = 128,
    ID_TIME_SIGNAL = 1003,
    ID_REPEAT = 152,
};

constexpr WPARAM kRepeatDigits = 3;
constexpr WPARAM kMessageBytes = sizeof JOBRECORD{}.MessageText - 1;

using korva2::FieldText;

void ShowFileError(HWND frame) {
    char text[256] = "";
    GETFILEERRORSTRING(text);
    ShowError(frame, text);
}

// Item k of the history is stored job k, so the list keeps the file's order.
// One read of the whole file: the page opens as fast with a thousand jobs as with one.
void FillHistory(HWND frame) {
    std::vector<JOBRECORD> stored;
    const int16_t result = korva2::ReadJobFile(kJobFileName, stored);
    for (const JOBRECORD& job : stored)
        SendDlgItemMessage(frame, ID_MESSAGE, CB_ADDSTRING, 0,
                           LPARAM(std::string(korva2::MessageText(job)).c_str()));
    if (result == -2)
        ShowFileError(frame);
}

// A colour that is none of the nine shows no swatch, so that storing keeps it.
void SelectColor(HWND frame, int16_t id, COLORREF color) {
    const int count = int(SendDlgItemMessage(frame, id, CB_GETCOUNT, 0, 0));
    int found = -1;
    for (int i = 0; i < count && found < 0; ++i)
        if (COLORREF(SendDlgItemMessage(frame, id, CB_GETITEMDATA, WPARAM(i), 0)) == color)
            found = i;
    SendDlgItemMessage(frame, id, CB_SETCURSEL, WPARAM(found), 0);
}

COLORREF SelectedColorOr(HWND frame, int16_t id, COLORREF kept) {
    const LRESULT selection = SendDlgItemMessage(frame, id, CB_GETCURSEL, 0, 0);
    if (selection == CB_ERR)
        return kept;
    return COLORREF(SendDlgItemMessage(frame, id, CB_GETITEMDATA, WPARAM(selection), 0));
}

void LoadControls(HWND frame) {
    RecordLock record(frame);
    if (!record)
        return;
    SetDlgItemText(frame, ID_MESSAGE, std::string(korva2::MessageText(*record)).c_str());
    CheckDlgButton(frame, ID_AUTO_START, record->AutoStart != 0);
    CheckDlgButton(frame, ID_SAVE_FLAG, record->SaveFlag != 0);
    CheckDlgButton(frame, ID_TIME_SIGNAL, record->TimeSignal != 0);
    SendDlgItemMessage(frame, kIdScrollType, CB_SETCURSEL, WPARAM(record->ScrollType), 0);
    ShowSpeed(frame, record->Speed);
    SendDlgItemMessage(frame, kIdFineness, CB_SETCURSEL, WPARAM(record->Fineness), 0);
    SendDlgItemMessage(frame, ID_POSITION, CB_SETCURSEL, WPARAM(record->Position), 0);
    SelectColor(frame, ID_TEXT_COLOR, record->TextColor);
    SelectColor(frame, ID_BACK_COLOR, record->BackColor);
    SetDlgItemText(frame, ID_FONT_FACE, std::string(FieldText(record->FontFace)).c_str());
    SetDlgItemInt(frame, ID_REPEAT, UINT(record->RepeatCount), TRUE);
}

// A swatch is as high as the system font of the frame's device context.
int SwatchHeight(HWND frame) {
    const HDC dc = GetDC(frame);
    const HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(frame, dc);
    return metrics.tmHeight;
}

// The boxes asked for their height while the page was being built, before the frame passed
// such questions to this page: they are given the page's answer now.
void SizeSwatches(HWND frame) {
    const int height = SwatchHeight(frame);
    for (const int16_t id : {ID_TEXT_COLOR, ID_BACK_COLOR}) {
        SendDlgItemMessage(frame, id, CB_SETITEMHEIGHT, WPARAM(-1), height);
        SendDlgItemMessage(frame, id, CB_SETITEMHEIGHT, 0, height);
    }
}

BOOL Initialize(HWND frame) {
    SetSpeedRange(frame);
    SetScrollPos(GetDlgItem(frame, kIdSpeedBar), SB_CTL, kSpeedMin, TRUE);
    for (const COLORREF color : kColorTable) {
        SendDlgItemMessage(frame, ID_TEXT_COLOR, CB_ADDSTRING, 0, LPARAM(color));
        SendDlgItemMessage(frame, ID_BACK_COLOR, CB_ADDSTRING, 0, LPARAM(color));
    }
    SizeSwatches(frame);
    FillScrollNames(frame);
    FillNames(frame, ID_POSITION, kPositionNames[0], 4, sizeof kPositionNames[0]);
    FillHistory(frame);
    SendDlgItemMessage(frame, ID_REPEAT, EM_LIMITTEXT, kRepeatDigits, 0);
    // The record holds no more than this; typing stops there instead of losing the rest.
    SendDlgItemMessage(frame, ID_MESSAGE, CB_LIMITTEXT, kMessageBytes, 0);
    LoadControls(frame);
    return TRUE;
}

// How a stored job came to be picked from the history.
enum class Pick {
    ToEdit, // chosen from the open list: the job edited becomes stored job k
    AsNew,  // the field's selection moved: job k's settings for a new job
};

// The edited job becomes a copy of stored job k; picked to edit it, a later save replaces job k.
void PickStored(HWND frame, Pick pick) {
    const LRESULT k = SendDlgItemMessage(frame, ID_MESSAGE, CB_GETCURSEL, 0, 0);
    if (k == CB_ERR)
        return;
    JOBRECORD stored{};
    korva2::SetReadCursor(int16_t(k));
    const int16_t result = KORFILEREAD(kJobFileName, &stored, KORFILE_CURRENT);
    if (result == -2) {
        ShowFileError(frame);
        return;
    }
    // The file may have lost the record since the list was filled: that is no copy of job k.
    if (result != 1)
        return;
    {
        RecordLock record(frame);
        if (!record)
            return;
        // Another job's record number would make the save overwrite that job.
        const bool same = record->RecordNo == int16_t(k);
        *record = stored;
        record->RecordNo = pick == Pick::ToEdit || same ? int16_t(k) : JOB_RECORD_NEW;
    }
    LoadControls(frame);
}

// "DEFNONE" 0 says the defaults are not used when a scroll type is picked.
void ScrollTypeChosen(HWND frame) {
    const LRESULT type = SendDlgItemMessage(frame, kIdScrollType, CB_GETCURSEL, 0, 0);
    if (type != CB_ERR && GETPROFILEDEFNONE() != 0)
        ShowScrollDefaults(frame, int16_t(type));
}

// The font is written at once: it survives page changes, only Cancel undoes it.
void ChooseRecordFont(HWND frame) {
    LOGFONT font{};
    {
        RecordLock record(frame);
        if (!record)
            return;
        font.lfHeight = record->FontHeight;
        font.lfWeight = record->FontWeight;
        font.lfItalic = record->FontItalic;
        font.lfCharSet = SHIFTJIS_CHARSET;
        font.lfOutPrecision = 5;
        font.lfPitchAndFamily = 1;
        PutField(font.lfFaceName, FieldText(record->FontFace));
    }
    CHOOSEFONT choose{};
    choose.lStructSize = sizeof choose;
    choose.hwndOwner = frame;
    choose.lpLogFont = &font;
    choose.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_FORCEFONTEXIST;
    if (!ChooseFont(&choose) || choose.iPointSize == 0)
        return;
    std::string face;
    {
        RecordLock record(frame);
        if (!record)
            return;
        record->FontHeight = font.lfHeight;
        record->FontItalic = font.lfItalic;
        record->FontWeight = font.lfWeight;
        PutField(record->FontFace, FieldText(font.lfFaceName));
        face = FieldText(record->FontFace);
    }
    SetDlgItemText(frame, ID_FONT_FACE, face.c_str());
}

BOOL Command(HWND frame, WPARAM id, LPARAM lParam) {
    const int16_t notification = int16_t(HIWORD(lParam));
    switch (id) {
    case ID_MESSAGE:
        // While the list is down its selection only follows the user's search; the choice
        // comes when the list closes by it.
        if (notification == CBN_SELENDOK)
            PickStored(frame, Pick::ToEdit);
        else if (notification == CBN_SELCHANGE &&
                 !SendDlgItemMessage(frame, ID_MESSAGE, CB_GETDROPPEDSTATE, 0, 0))
            PickStored(frame, Pick::AsNew);
        return TRUE;
    case kIdScrollType:
        if (notification == CBN_SELCHANGE)
            ScrollTypeChosen(frame);
        return TRUE;
    case ID_FONT_CHOOSE:
        ChooseRecordFont(frame);
        return TRUE;
    default:
        return FALSE;
    }
}

// The bar steps from the speed it shows, which a scroll type's default may have set.
BOOL Scroll(HWND frame, WPARAM code, LPARAM lParam) {
    if (GetDlgCtrlID(HWND(HIWORD(lParam))) != kIdSpeedBar)
        return FALSE;
    const int16_t speed = ScrollSpeed(frame, code, lParam);
    RecordLock record(frame);
    if (record)
        record->Speed = speed;
    return TRUE;
}

bool IsSwatchBox(UINT id) {
    return id == UINT(ID_TEXT_COLOR) || id == UINT(ID_BACK_COLOR);
}

BOOL DrawSwatch(const DRAWITEMSTRUCT* draw) {
    if (!draw || !IsSwatchBox(draw->CtlID))
        return FALSE;
    RECT rect = draw->rcItem;
    if (draw->itemID == UINT(-1)) {
        DrawFocusRect(draw->hDC, &rect);
    } else if (draw->itemAction & ODA_DRAWENTIRE) {
        RECT inner = {int16_t(rect.left + 1), int16_t(rect.top + 1), int16_t(rect.right - 1),
                      int16_t(rect.bottom - 1)};
        const HBRUSH brush = CreateSolidBrush(COLORREF(draw->itemData));
        FillRect(draw->hDC, &inner, brush);
        DeleteObject(brush);
        if (draw->itemState & ODS_FOCUS)
            DrawFocusRect(draw->hDC, &rect);
    } else if (draw->itemAction & ODA_SELECT) {
        InvertRect(draw->hDC, &rect);
    } else if (draw->itemAction & ODA_FOCUS) {
        DrawFocusRect(draw->hDC, &rect);
    }
    return TRUE;
}

BOOL MeasureSwatch(HWND frame, MEASUREITEMSTRUCT* measure) {
    if (!measure || !IsSwatchBox(measure->CtlID))
        return FALSE;
    measure->itemHeight = UINT(SwatchHeight(frame));
    return TRUE;
}

// A box without a selection keeps the record's value instead of writing CB_ERR into it.
void Store(HWND frame) {
    const std::string text = ControlText(frame, ID_MESSAGE);
    BOOL number = FALSE;
    const UINT repeat = GetDlgItemInt(frame, ID_REPEAT, &number, FALSE);
    RecordLock record(frame);
    if (!record)
        return;
    record->AutoStart = int16_t(IsDlgButtonChecked(frame, ID_AUTO_START));
    record->SaveFlag = int16_t(IsDlgButtonChecked(frame, ID_SAVE_FLAG));
    record->TimeSignal = int16_t(IsDlgButtonChecked(frame, ID_TIME_SIGNAL));
    record->ScrollType = SelectionOr(frame, kIdScrollType, record->ScrollType);
    record->Position = int8_t(SelectionOr(frame, ID_POSITION, record->Position));
    record->Fineness = SelectionOr(frame, kIdFineness, record->Fineness);
    record->TextColor = SelectedColorOr(frame, ID_TEXT_COLOR, record->TextColor);
    record->BackColor = SelectedColorOr(frame, ID_BACK_COLOR, record->BackColor);
    PutField(record->MessageText, text);
    record->RepeatCount = number ? int16_t(repeat) : 0;
    record->Speed = ShownSpeed(frame);
    record->JobType = JOB_MESSAGE;
}

} // namespace
} // namespace editor

// ---- MSGOPTWNDPROC: the message page, called by the option editor's frame ----
BOOL CALLBACK MSGOPTWNDPROC(HWND frame, UINT message, WPARAM wParam, LPARAM lParam) {
    using namespace editor;
    switch (message) {
    case WM_INITDIALOG:
        return Initialize(frame);
    case WM_COMMAND:
        return Command(frame, wParam, lParam);
    case WM_HSCROLL:
        return Scroll(frame, wParam, lParam);
    case WM_DRAWITEM:
        return DrawSwatch(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    case WM_MEASUREITEM:
        return MeasureSwatch(frame, reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
    case WM_OPTIONSTORE:
        Store(frame);
        return TRUE;
    default:
        return FALSE;
    }
}
