// CJobBookDlg: the info dialog and the option editor on a job, and the scheduler's notices.
#include "jobbook/CJobBookDlg.h"

#include "editor/editcopy.h"
#include "editor/optioneditor.h"
#include "jobbook/CJobInfoDlg.h"
#include "store/recordlock.h"
#include "store/recordtext.h"
#include "win16/codepage.h"
#include "win16/kernel.h"

#include <cstring>

namespace {

// Takes the fields an edit can change from the record into the item.
void TakeFromRecord(JOBITEM& item, const JOBRECORD& record, bool withSwitches) {
    item.JobType = record.JobType;
    jobbook::CopyItemText(item.Text, std::string(korva2::RecordText(record)).c_str());
    item.ScrollType = record.ScrollType;
    if (withSwitches) {
        item.Timer = record.TimerFlag;
        item.Auto = record.AutoStart;
    }
}

} // namespace

// Asks for each of the two job lists by index from 0 up; a zero handle marks the end of a list.
bool CJobBookDlg::IsListedByScheduler(HGLOBAL hJob) {
    for (const UINT message : {WM_KOR_MSGAT, WM_KOR_TIMEAT})
        for (WPARAM index = 0;; ++index) {
            const HGLOBAL listed = HGLOBAL(::SendMessage(Scheduler(), message, index, 0));
            if (!listed)
                break;
            if (listed == hJob)
                return true;
        }
    return false;
}

// A saved job has to be in the file list. A running one has to be in the start list and still be
// named by the scheduler.
bool CJobBookDlg::IsLive(const JOBITEM& item) {
    if (!korva2::IsRecordBlock(item.JobHandle))
        return false;
    if (item.ListKind == ITEM_SAVED)
        return m_pFileList->FindJob(item.JobHandle) >= 0;
    return m_pStartList->FindJob(item.JobHandle) >= 0 && IsListedByScheduler(item.JobHandle);
}

void CJobBookDlg::RefreshEdited(int index) {
    CJobItemList* list = CurrentList();
    JOBITEM item;
    if (!list->GetItem(index, &item))
        return;
    {
        // The inner block ends the lock before the row is redrawn and the scheduler is told.
        const korva2::RecordLock record(item.JobHandle);
        if (!record)
            return;
        TakeFromRecord(item, *record, true);
    }
    // The row is replaced but not selected again, and the labels stay.
    ReplaceRow(index, item);
    list->SetItem(index, &item);
    if (!IsSavedView())
        ::SendMessage(Scheduler(), WM_KOR_EDITED, WPARAM(item.JobHandle), 0);
}

void CJobBookDlg::ShowJobInfo() {
    CJobInfoDlg info(this, m_hCtl3d);
    const int index = m_List.GetCurSel();
    if (index < 0)
        return;
    JOBITEM item;
    if (!CurrentList()->GetItem(index, &item))
        return;
    info.SetJob(item.JobHandle);
    // The item is captured by value and the handle passed in is ignored, so the check keeps asking
    // about the job that was selected.
    info.SetLiveCheck([this, item](HGLOBAL) { return IsLive(item); });
    RunJobInfo(info);
    if (!info.IsModified())
        return;
    // Notices may have moved or removed rows while the dialog was open: find the job again.
    const int now = CurrentList()->FindJob(item.JobHandle);
    if (now >= 0 && IsLive(item))
        RefreshEdited(now);
}

int CJobBookDlg::RunJobInfo(CJobInfoDlg& info) {
    return info.DoModal();
}

void CJobBookDlg::EditJob() {
    const int index = m_List.GetCurSel();
    if (index < 0) {
        Message(SJ("変更する項目が選択されていません"));
        return;
    }
    JOBITEM item;
    if (!CurrentList()->GetItem(index, &item))
        return;
    if (!IsLive(item)) {
        // The job left under our feet: show the running view as it is now.
        if (!IsSavedView())
            ShowRunningView();
        return;
    }
    // Notices may have moved or removed rows while the editor was open: find the job again.
    const editor::CopyEdit outcome =
        editor::EditAndWriteBack(m_hWnd, item.JobHandle, m_hCtl3d, [this, &item] {
            return CurrentList()->FindJob(item.JobHandle) >= 0 && IsLive(item);
        });
    if (outcome == editor::CopyEdit::NoCopy)
        jobbook::ReportNoMemory(m_hWnd);
    else if (outcome == editor::CopyEdit::Edited)
        RefreshEdited(CurrentList()->FindJob(item.JobHandle));
}

void CJobBookDlg::OnJobEnded(HGLOBAL hJob) {
    const int index = m_pStartList->FindJob(hJob);
    if (index < 0)
        return;
    // The item goes whichever view is up; the row goes only while the running view shows it.
    m_pStartList->Remove(index);
    if (IsDlgButtonChecked(105))
        m_List.RemoveItem(index);
}

void CJobBookDlg::OnJobReplaced(HGLOBAL oldJob, HGLOBAL newJob) {
    const int index = m_pStartList->FindJob(oldJob);
    if (index < 0)
        return;
    JOBITEM item;
    if (!m_pStartList->GetItem(index, &item))
        return;
    item.JobHandle = newJob;
    {
        // If the new record does not lock, the item still takes the new handle and keeps its old
        // text.
        const korva2::RecordLock record(newJob);
        if (record)
            TakeFromRecord(item, *record, false);
    }
    m_pStartList->SetItem(index, &item);
    if (IsDlgButtonChecked(105)) {
        ReplaceRow(index, item);
        m_List.SetCurSel(index);
    }
}
