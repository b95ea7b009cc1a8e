// CJobBookDlg: opening, loading both views, switching between them and the action buttons.
#include "jobbook/CJobBookDlg.h"

#include "common/AppTitle.h"
#include "jobbook/CJobInfoDlg.h"
#include "store/korva2.h"
#include "store/recordblock.h"
#include "store/recordlock.h"
#include "store/recordtext.h"
#include "win16/codepage.h"
#include "win16/dialogs.h"
#include "win16/kernel.h"
#include "win16/menu.h"

#include <cstring>
#include <ctime>
#include <map>
#include <vector>

namespace {

// Shows either the job file's jobs or the scheduler's jobs in one list box and lets the user
// switch and mark them. The load methods fill two item lists, the show methods copy one of them
// into the box, and a box row's index is used directly as the index into the current list. Button
// presses go through OnCommand to ActOnSelection, which changes the item and its row but not the
// job's record. The file list is kept while the views are switched, whereas the start list is
// rebuilt from the scheduler each time its view is shown. The checked radio button alone tells
// which view is current.
enum : int {
    ID_LIST = 123,
    ID_AUTO = 121,
    ID_TIMER = 148,
    ID_DELETE = 122,
    ID_EDIT = 168,
    ID_SAVED = 104,
    ID_RUNNING = 105,
};

// The record's text as the item takes it.
std::string RecordTextOf(const JOBRECORD& record) {
    return std::string(korva2::RecordText(record));
}

} // namespace

// The book owns the two item lists, but the scheduler window and the ctl3d handle are only
// borrowed and are not released here.
CJobBookDlg::CJobBookDlg(CWnd* scheduler, HINSTANCE ctl3d)
    : CDialog(110, scheduler), m_pFileList(std::make_unique<CJobItemList>("File List")),
      m_pStartList(std::make_unique<CJobItemList>("Start List")), m_pScheduler(scheduler),
      m_hCtl3d(ctl3d) {}

CJobBookDlg::~CJobBookDlg() {
    // A book that never reached "完了" or "取消" still owns its saved records.
    if (!m_bRecordsFreed)
        FreeRecords();
}

void CJobBookDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, ID_TIMER, m_TimerButton);
    DDX_Control(dx, ID_AUTO, m_AutoButton);
    DDX_Control(dx, ID_DELETE, m_DeleteButton);
    DDX_Control(dx, ID_LIST, m_List);
    DDX_Control(dx, ID_SAVED, m_SavedView);
    DDX_Control(dx, ID_RUNNING, m_RunningView);
}

// Without a scheduler passed to the constructor, the dialog's owner window takes the requests.
HWND CJobBookDlg::Scheduler() const {
    if (m_pScheduler)
        return m_pScheduler->m_hWnd;
    return ::GetWindow(m_hWnd, GW_OWNER);
}

void CJobBookDlg::Message(const char* text) {
    ::MessageBox(m_hWnd, text, common::kAppTitle, MB_OK);
}

BOOL CJobBookDlg::OnInitDialog() {
    // The base call must come first: it runs DoDataExchange, which attaches the control members
    // used below.
    CDialog::OnInitDialog();
    SetFileTabs();
    ViewChanged(0);
    LoadFileList();
    LoadStartList();
    // This also checks the saved radio, which SelectFirstRow needs: UpdateButtons picks the item
    // list by it.
    ShowFileList();
    SelectFirstRow();
    // Shown with what was read, before anything can be changed.
    if (!m_incompleteText.empty())
        Message(m_incompleteText.c_str());
    return TRUE;
}

bool CJobBookDlg::IsSavedView() const {
    return IsDlgButtonChecked(ID_SAVED) != 0;
}

CJobItemList* CJobBookDlg::CurrentList() const {
    return IsSavedView() ? m_pFileList.get() : m_pStartList.get();
}

// Selecting from code sends no LBN_SELCHANGE, so the labels are updated directly. With an empty
// list they stay as they are.
void CJobBookDlg::SelectFirstRow() {
    if (m_List.GetCount() > 0) {
        m_List.SetCurSel(0);
        UpdateButtons();
    }
}

void CJobBookDlg::LoadFileList() {
    if (m_pFileList->GetSize() > 0)
        m_pFileList->RemoveAll();
    // LoadStartList shares this flag but does not reset it, so opening the book reports lack of
    // memory at most once over both lists.
    m_bNoMemoryShown = false;
    // One read of the whole file; a read error ends the list after the records read until then.
    m_loadedIndex.clear();
    m_incompleteText.clear();
    // Any result but 1 is a failure. The records in m_loaded are still listed, and the text kept
    // here makes OnOK refuse to write.
    if (korva2::ReadJobFile(kJobFileName, m_loaded) != 1) {
        char text[256] = {};
        GETFILEERRORSTRING(text);
        m_incompleteText = text;
    }
    for (size_t index = 0; index < m_loaded.size(); ++index) {
        const JOBRECORD& record = m_loaded[index];
        // A job whose blocks cannot be had is left out; the book still opens with the rest.
        const HGLOBAL block = korva2::NewRecordBlock(record);
        bool added = false;
        if (block) {
            added = m_pFileList->AddFileItem(
                ITEM_SAVED, record.JobType, MARK_NONE, record.TimerFlag, record.AutoStart,
                RecordTextOf(record).c_str(), record.ScrollType, block);
            // The place in the file can differ from the row: if the second of three records is
            // left out, the third sits in row 1 but keeps index 2. The commit needs the file's
            // number.
            if (added)
                m_loadedIndex[block] = int16_t(index);
            else
                GlobalFree(block);
        }
        if (!added && !m_bNoMemoryShown) {
            jobbook::ReportNoMemory(m_hWnd);
            m_bNoMemoryShown = true;
        }
        // A read error's text, if there is one, takes precedence over this one.
        if (!added && m_incompleteText.empty())
            m_incompleteText = SJ("仕事ファイルを全部読めませんでした。完了すると失われます。");
    }
}

void CJobBookDlg::LoadStartList() {
    // Marks survive a rebuild for the jobs that are still there under the same handle.
    std::map<HGLOBAL, int16_t> marks;
    JOBITEM item;
    for (int i = 0; i < m_pStartList->GetSize(); ++i)
        if (m_pStartList->GetItem(i, &item))
            marks[item.JobHandle] = item.Mark;
    if (m_pStartList->GetSize() > 0)
        m_pStartList->RemoveAll();
    const struct {
        UINT message;
        int16_t runState;
    } lists[] = {{WM_KOR_MSGAT, RUNSTATE_SHOWN}, {WM_KOR_TIMEAT, RUNSTATE_WAITING}};
    for (const auto& list : lists) {
        // The scheduler hands out one handle per index, and a null handle ends its list.
        for (WPARAM index = 0;; ++index) {
            const HGLOBAL hJob = HGLOBAL(::SendMessage(Scheduler(), list.message, index, 0));
            if (!hJob)
                break;
            const korva2::RecordLock record(hJob);
            // Skipping rather than stopping matters, as valid jobs may follow at higher indexes.
            if (!record)
                continue; // a block its board has let go: nothing to show or to write
            const auto mark = marks.find(hJob);
            // The add is the first operand and so runs for each job; the flag after it only
            // decides whether a failure is reported.
            if (!m_pStartList->AddStartItem(ITEM_RUNNING, record->JobType,
                                            mark == marks.end() ? int16_t(MARK_NONE) : mark->second,
                                            list.runState, RecordTextOf(*record).c_str(),
                                            record->ScrollType, hJob) &&
                !m_bNoMemoryShown) {
                jobbook::ReportNoMemory(m_hWnd);
                m_bNoMemoryShown = true;
            }
            // If the add failed, FindJob gives a negative index, which NoteSnooze ignores.
            if (list.runState == RUNSTATE_WAITING)
                NoteSnooze(m_pStartList->FindJob(hJob));
        }
    }
}

void CJobBookDlg::NoteSnooze(int index) {
    JOBITEM item;
    if (index < 0 || !m_pStartList->GetItem(index, &item))
        return;
    // The reply is a time in whole minutes since the epoch; zero or less means there is nothing to
    // note.
    const LRESULT dueMinute = ::SendMessage(Scheduler(), WM_KOR_SNOOZEDUE, item.JobHandle, 0);
    if (dueMinute <= 0)
        return;
    const std::time_t due = std::time_t(uint32_t(dueMinute)) * 60;
    std::tm local{};
    if (!localtime_r(&due, &local))
        return;
    item.Snoozed = 1;
    // Kept as the local minute of the day, 0 to 1439: 14:05 becomes 14 * 60 + 5 = 845.
    item.DueMinute = int16_t(local.tm_hour * 60 + local.tm_min);
    m_pStartList->SetItem(index, &item);
}

// Rows are appended, so the box must be empty beforehand; otherwise rows and item indexes no
// longer match.
void CJobBookDlg::ShowFileList() {
    JOBITEM item;
    for (int i = 0; i < m_pFileList->GetSize(); ++i)
        if (m_pFileList->GetItem(i, &item))
            m_List.AddItem(item);
    CheckRadioButton(ID_SAVED, ID_RUNNING, ID_SAVED);
}

void CJobBookDlg::ShowStartList() {
    JOBITEM item;
    for (int i = 0; i < m_pStartList->GetSize(); ++i)
        if (m_pStartList->GetItem(i, &item))
            m_List.AddItem(item);
    CheckRadioButton(ID_SAVED, ID_RUNNING, ID_RUNNING);
}

// An empty hook for derived classes, called with 0 for the saved view and 1 for the running one
// before the rows are filled in.
void CJobBookDlg::ViewChanged(int) {}

void CJobBookDlg::SetFileTabs() {
    const int base = LOWORD(GetDialogBaseUnits());
    // Stops are multiples of the base character width: a base of 8 gives 16, 40, 64, 96 and 224.
    // The count passed below must match the array.
    const int16_t stops[] = {int16_t(2 * base), int16_t(5 * base), int16_t(8 * base),
                             int16_t(12 * base), int16_t(28 * base)};
    m_List.SetTabStops(5, stops);
}

void CJobBookDlg::SetStartTabs() {
    const int base = LOWORD(GetDialogBaseUnits());
    const int16_t stops[] = {int16_t(3 * base), int16_t(8 * base), int16_t(12 * base),
                             int16_t(27 * base)};
    m_List.SetTabStops(4, stops);
}

// Nothing is reloaded here, so marks and switches set earlier in this view are still there.
void CJobBookDlg::ShowSavedView() {
    m_List.RemoveAllItems();
    m_DeleteButton.SetWindowText(SJ("削除"));
    m_AutoButton.EnableWindow(TRUE);
    SetFileTabs();
    ViewChanged(0);
    ShowFileList();
    SelectFirstRow();
}

void CJobBookDlg::ShowRunningView() {
    m_List.RemoveAllItems();
    m_DeleteButton.SetWindowText(SJ("停止"));
    m_TimerButton.SetWindowText(SJ("実行"));
    // The auto switch can be changed in the saved view only.
    m_AutoButton.EnableWindow(FALSE);
    SetStartTabs();
    ViewChanged(1);
    // Built anew from the scheduler's lists: a job its board handed to the waiting list
    // shows there as waiting, and blocks let go are gone.
    LoadStartList();
    ShowStartList();
    SelectFirstRow();
}

// Each label names what the next press will do, so the cases here must stay in step with
// ActOnSelection.
void CJobBookDlg::UpdateButtons() {
    const int index = m_List.GetCurSel();
    if (index < 0)
        return;
    JOBITEM item;
    if (!CurrentList()->GetItem(index, &item))
        return;
    const bool saved = IsSavedView();
    if (saved)
        m_TimerButton.SetWindowText(item.Timer == 0 ? SJ("ﾀｲﾏｰON") : SJ("ﾀｲﾏｰOFF"));
    else
        m_TimerButton.SetWindowText(item.Mark == MARK_RUN ? SJ("実行取消") : SJ("実行"));
    m_AutoButton.SetWindowText(item.Auto == 0 ? SJ("自動ON") : SJ("自動OFF"));
    switch (item.Mark) {
    case MARK_NONE:
    case MARK_RUN: m_DeleteButton.SetWindowText(saved ? SJ("削除") : SJ("停止")); break;
    case MARK_DELETE: m_DeleteButton.SetWindowText(SJ("削除取消")); break;
    case MARK_STOP: m_DeleteButton.SetWindowText(SJ("停止取消")); break;
    default: break;
    }
}

// Reinserting at the same index keeps the later rows in line with their items. The selection is
// lost, so a caller that needs it must set it again.
void CJobBookDlg::ReplaceRow(int index, const JOBITEM& item) {
    m_List.RemoveItem(index);
    m_List.InsertItem(item, index);
}

void CJobBookDlg::ActOnSelection(UINT button) {
    const int index = m_List.GetCurSel();
    if (index < 0) {
        Message(SJ("変更する項目が選択されていません"));
        return;
    }
    CJobItemList* list = CurrentList();
    JOBITEM item;
    if (!list->GetItem(index, &item))
        return;
    const bool saved = IsSavedView();
    switch (button) {
    case ID_AUTO:
        // A job marked for deletion must be unmarked before its switches can be changed.
        if (item.Mark == MARK_DELETE) {
            Message(SJ("選択した項目は削除されています"));
            return;
        }
        // 1 - value swaps 0 and 1; any other value is left untouched.
        if (item.Auto == 0 || item.Auto == 1)
            item.Auto = int16_t(1 - item.Auto);
        break;
    case ID_TIMER:
        if (item.Mark == MARK_DELETE) {
            Message(SJ("選択した項目は削除されています"));
            return;
        }
        if (item.RunState == RUNSTATE_SHOWN) {
            Message(SJ("選択した項目はすでに起動中です"));
            return;
        }
        if (saved) {
            if (item.Timer == 0 || item.Timer == 1)
                item.Timer = int16_t(1 - item.Timer);
        } else if (item.Mark == MARK_NONE || item.Mark == MARK_STOP) {
            item.Mark = MARK_RUN;
        } else if (item.Mark == MARK_RUN) {
            item.Mark = MARK_NONE;
        }
        break;
    case ID_DELETE:
        // One press sets the view's mark and the next clears it; a run mark is replaced by a stop
        // mark, so a job never carries both.
        if (item.Mark == MARK_NONE)
            item.Mark = saved ? MARK_DELETE : MARK_STOP;
        else if (item.Mark == MARK_DELETE || item.Mark == MARK_STOP)
            item.Mark = MARK_NONE;
        else if (item.Mark == MARK_RUN)
            item.Mark = MARK_STOP;
        break;
    default: return;
    }
    // The item must be stored before UpdateButtons, which reads it back from the list to choose
    // the labels.
    list->SetItem(index, &item);
    ReplaceRow(index, item);
    m_List.SetCurSel(index);
    UpdateButtons();
}

BOOL CJobBookDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    // Messages are packed as in 16-bit Windows: wParam is the control id and the high word of
    // lParam the notification code.
    const WORD code = HIWORD(lParam);
    switch (wParam) {
    case ID_AUTO:
    case ID_TIMER:
    case ID_DELETE:
        if (code != BN_CLICKED)
            break;
        ActOnSelection(UINT(wParam));
        return TRUE;
    case ID_SAVED:
    case ID_RUNNING:
        if (code != BN_CLICKED)
            break;
        if (wParam == ID_SAVED)
            ShowSavedView();
        else
            ShowRunningView();
        return TRUE;
    case ID_EDIT:
        if (code != BN_CLICKED)
            break;
        EditJob();
        return TRUE;
    case ID_LIST:
        if (code == LBN_SELCHANGE) {
            UpdateButtons();
            return TRUE;
        }
        if (code == LBN_DBLCLK) {
            ShowJobInfo();
            return TRUE;
        }
        break;
    default: break;
    }
    // Whatever was not handled above, "完了" and "取消" included, goes to the base class.
    return CDialog::OnCommand(wParam, lParam);
}

LRESULT CJobBookDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_KOR_BOARDEND:
        OnJobEnded(HGLOBAL(wParam));
        return 0;
    case WM_KOR_REPLACED:
        // Both handles travel in one lParam, the old one in the low word and the new one in the
        // high word, so each must fit in 16 bits.
        OnJobReplaced(HGLOBAL(LOWORD(lParam)), HGLOBAL(HIWORD(lParam)));
        return 0;
    default: return CDialog::WindowProc(message, wParam, lParam);
    }
}
