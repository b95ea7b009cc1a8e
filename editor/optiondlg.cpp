// The job option editor's frame: the page list, the page area, OK and Cancel, the entry point.
#include "optioneditor.h"

#include "editor_private.h"
#include "filenames.h"
#include "jobextension.h"
#include "korva2.h"

#include "win16/codepage.h"
#include "win16/controls.h"
#include "win16/kernel.h"
#include "win16/menu.h"

#include <cstring>
#include <map>

namespace editor {

const PageInfo kPages[kPageCount] = {
    {109, "IDB_MSG", "MSG表示", 102, MSGOPTWNDPROC},
    {110, "IDB_PROC", "PROC起動", 136, PROCOPTWNDPROC},
    {111, "IDB_TIMER", "ﾀｲﾏｰ設定", 135, TIMEROPTWNDPROC},
    {112, "IDB_BOOK", "補足情報", 101, BOOKOPTWNDPROC},
    {113, "IDB_EXT", "拡張", 137, EXTOPTWNDPROC},
};

namespace {

constexpr int16_t kFrameTemplate = 105;
constexpr int16_t ID_PROGRAM_NAME = 113; // the program page's command line

// The CTL3D module the caller gave, for the frame's "Ctl3dInst".
HINSTANCE g_ctl3d = 0;

// One run of the editor: the block it holds and how it ended. The frame learns its run at
// WM_INITDIALOG, so a dialog that never got that far is told apart from one that ended.
struct Run {
    HGLOBAL record = 0;
    bool ended = false;
    HGLOBAL result = 0;
};
Run* g_starting = nullptr;
std::map<HWND, Run*> g_runs;

Run* RunOf(HWND frame) {
    const auto it = g_runs.find(frame);
    return it == g_runs.end() ? nullptr : it->second;
}

int16_t ShownPage(HWND frame) {
    return int16_t(GetProp(frame, kPropPage));
}

LRESULT CallPage(HWND frame, UINT message, WPARAM wParam, LPARAM lParam) {
    const int16_t page = ShownPage(frame);
    if (page < 0 || page >= kPageCount)
        return FALSE;
    return kPages[page].proc(frame, message, wParam, lParam);
}

// The frame's flags belong to every page, so they are kept whichever page is shown.
void StoreShownPage(HWND frame) {
    if (ShownPage(frame) == -1)
        return;
    if (RecordLock record{frame}) {
        record->SaveFlag = int16_t(IsDlgButtonChecked(frame, ID_SAVE_FLAG) ? 1 : 0);
        record->AutoStart = int16_t(IsDlgButtonChecked(frame, ID_AUTO_START) ? 1 : 0);
    }
    CallPage(frame, WM_OPTIONSTORE, 0, 0);
}

// A new job: the built-in values, then the default job over them when there is one.
HGLOBAL NewRecord(HWND frame) {
    const HGLOBAL handle = GlobalAlloc(JOBRECORD_GMEM, JOBRECORD_SIZE);
    auto* record = handle ? static_cast<JOBRECORD*>(GlobalLock(handle)) : nullptr;
    if (!record) {
        if (handle)
            GlobalFree(handle);
        return 0;
    }
    korva2::FillNewRecord(record);
    JOBRECORD stored{};
    const int16_t read = KORFILEREAD(kDefaultJobFileName, &stored, KORFILE_FIRST);
    if (read == 1) {
        *record = stored;
        record->RecordNo = JOB_RECORD_NEW;
        // The new job is one of its own: the default job's identity is not copied.
        if (korva2::JobExtension::Read(*record).HasIdentity())
            korva2::JobExtension::ClearIdentity(record);
    } else if (read == -2) {
        char text[256] = "";
        GETFILEERRORSTRING(text);
        ShowError(frame, text);
    }
    GlobalUnlock(handle);
    return handle;
}

// The job file holds code page 932 only: a field with a character it cannot hold keeps the
// page open, as typed, instead of storing '?' in its place.
bool TextsStorable(HWND frame) {
    for (HWND child = GetWindow(frame, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const auto character = win16::UnmappableChar(child);
        if (!character)
            continue;
        const std::string text =
            SJ("この文字は保存できません: ") + win16::CodePointName(*character);
        ShowError(frame, text.c_str());
        SetFocus(child);
        return false;
    }
    return true;
}

// A program job without a program would only fail at its start time.
bool ProgramMissing(HWND frame) {
    RecordLock record{frame};
    if (!record || record->JobType != JOB_PROGRAM)
        return false;
    const std::string_view name(record->ProgramName,
                                strnlen(record->ProgramName, sizeof record->ProgramName));
    return name.find_first_not_of(" \t") == std::string_view::npos;
}

void SelectPage(HWND frame, int16_t page) {
    SendDlgItemMessage(frame, ID_PAGE_LIST, LB_SETCURSEL, WPARAM(page), 0);
}

void ShowPage(HWND frame) {
    const int16_t shown = ShownPage(frame);
    if (shown != -1 && !TextsStorable(frame)) {
        SelectPage(frame, shown);
        return;
    }
    StoreShownPage(frame);
    ClearPage(frame);
    const int16_t page = int16_t(SendDlgItemMessage(frame, ID_PAGE_LIST, LB_GETCURSEL, 0, 0));
    if (page < 0 || page >= kPageCount) {
        SetProp(frame, kPropPage, HANDLE(-1));
        return;
    }
    BuildPage(frame, kPages[page].templateId, GETPROFILE3D() == 1);
    SetProp(frame, kPropPage, HANDLE(page));
    kPages[page].proc(frame, WM_INITDIALOG, 0, 0);
}

BOOL InitFrame(HWND frame, HGLOBAL record) {
    Run* run = g_starting;
    g_starting = nullptr;
    if (run)
        g_runs[frame] = run;
    SetProp(frame, kPropPage, HANDLE(-1));
    SetProp(frame, kPropCtl3d, g_ctl3d);
    LoadPagePictures(frame);
    SendDlgItemMessage(frame, ID_PAGE_LIST, LB_RESETCONTENT, 0, 0);
    for (const PageInfo& page : kPages)
        SendDlgItemMessage(frame, ID_PAGE_LIST, LB_ADDSTRING, 0, LPARAM(page.picture));
    if (!record) {
        record = NewRecord(frame);
        if (run)
            run->record = record;
        if (!record) {
            ShowError(frame, SJ("メモリが足りません"));
            if (run)
                run->ended = true;
            EndDialog(frame, 0);
            return TRUE;
        }
    }
    SetProp(frame, kPropRecord, record);
    bool program = false;
    if (RecordLock locked{frame}) {
        program = locked->JobType != JOB_MESSAGE;
        // The flags are the frame's own: shown from the start, stored from every page.
        CheckDlgButton(frame, ID_SAVE_FLAG, locked->SaveFlag ? 1 : 0);
        CheckDlgButton(frame, ID_AUTO_START, locked->AutoStart ? 1 : 0);
    }
    SendDlgItemMessage(frame, ID_PAGE_LIST, LB_SETCURSEL, program ? PAGE_PROGRAM : PAGE_MESSAGE, 0);
    SendMessage(frame, WM_COMMAND, ID_PAGE_LIST,
                MAKELPARAM(GetDlgItem(frame, ID_PAGE_LIST), LBN_SELCHANGE));
    return TRUE;
}

void EndRun(HWND frame, HGLOBAL result) {
    if (Run* run = RunOf(frame)) {
        run->ended = true;
        run->result = result;
        run->record = 0;
    }
    EndDialog(frame, int16_t(result));
}

} // namespace
} // namespace editor

using namespace editor;

// ---- OPTIONMAINWNDPROC: the frame's dialog procedure ----
extern "C" WINAPI_EXPORT BOOL CALLBACK OPTIONMAINWNDPROC(HWND dialog, UINT message, WPARAM wParam,
                                                         LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        return InitFrame(dialog, HGLOBAL(lParam));
    case WM_COMMAND:
        switch (int16_t(wParam)) {
        case ID_PAGE_LIST:
            if (HIWORD(lParam) == LBN_SELCHANGE)
                ShowPage(dialog);
            return TRUE;
        case ID_FRAME_OK:
            if (!TextsStorable(dialog))
                return TRUE;
            StoreShownPage(dialog);
            if (ProgramMissing(dialog)) {
                ShowError(dialog, SJ("プログラム名を入力してください"));
                if (ShownPage(dialog) != PAGE_PROGRAM) {
                    SelectPage(dialog, PAGE_PROGRAM);
                    ShowPage(dialog);
                }
                SetFocus(GetDlgItem(dialog, ID_PROGRAM_NAME));
                return TRUE;
            }
            EndRun(dialog, HGLOBAL(GetProp(dialog, kPropRecord)));
            return TRUE;
        case ID_FRAME_CANCEL:
            if (const HGLOBAL record = HGLOBAL(GetProp(dialog, kPropRecord))) {
                SetProp(dialog, kPropRecord, 0);
                GlobalFree(record);
            }
            EndRun(dialog, 0);
            return TRUE;
        }
        break;
    case WM_MEASUREITEM: {
        auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        if (measure && measure->CtlID == UINT(ID_PAGE_LIST)) {
            MeasurePageList(dialog, measure);
            return TRUE;
        }
        break;
    }
    case WM_DRAWITEM: {
        const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (draw && draw->CtlID == UINT(ID_PAGE_LIST)) {
            DrawPageList(draw);
            return TRUE;
        }
        break;
    }
    case WM_DESTROY:
        RemoveProp(dialog, kPropRecord);
        RemoveProp(dialog, kPropPage);
        RemoveProp(dialog, kPropCtl3d);
        g_runs.erase(dialog);
        return FALSE;
    }
    return BOOL(CallPage(dialog, message, wParam, lParam));
}

// ---- _SHOWOPTIONDIALOG: the job option editor, modal ----
extern "C" WINAPI_EXPORT HGLOBAL _SHOWOPTIONDIALOG(HWND owner, HGLOBAL record, HINSTANCE ctl3d) {
    g_ctl3d = ctl3d;
    Run run;
    run.record = record;
    Run* const outer = g_starting;
    g_starting = &run;
    DialogBoxParam(LibraryInstance(), MAKEINTRESOURCE(kFrameTemplate), owner, OPTIONMAINWNDPROC,
                   LPARAM(record));
    g_starting = outer;
    if (run.ended)
        return run.result;
    // The dialog could not be made or went without OK or Cancel: the block goes as on Cancel.
    if (run.record)
        GlobalFree(run.record);
    return 0;
}
