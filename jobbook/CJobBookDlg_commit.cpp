// CJobBookDlg: "完了" and "取消", and the record blocks the book lets go of.
#include "jobbook/CJobBookDlg.h"

#include "common/AppTitle.h"
#include "jobbook/CJobInfoDlg.h"
#include "jobbook/CommitPlan.h"
#include "store/jobfile_commit.h"
#include "store/korva2.h"
#include "store/recordlock.h"
#include "win16/kernel.h"
#include "win16/menu.h"

#include <map>
#include <vector>

void CJobBookDlg::SaveFileRecord(JOBITEM* item) {
    const korva2::RecordLock record(item->JobHandle);
    if (!record)
        return;
    record->AutoStart = item->Auto;
    record->TimerFlag = item->Timer;
}

void CJobBookDlg::OnOK() {
    if (!m_incompleteText.empty()) {
        Message(m_incompleteText.c_str());
        return; // "取消" still closes the book
    }
    RunningUpdates updates;
    bool written = false;
    {
        // Read, merge and write under one hold of the file's lock: nothing another program
        // saves meanwhile is lost, and a board saving meanwhile waits for its new number.
        korva2::JobFileUpdate file(kJobFileName);
        std::vector<JOBRECORD> current;
        // A read error here refuses the commit below, with the read's text.
        file.Read(current);
        std::vector<JOBRECORD> versions(size_t(m_pFileList->GetSize()));
        std::vector<jobbook::BookRecord> book;
        JOBITEM item;
        for (int i = 0; i < m_pFileList->GetSize(); ++i) {
            if (!m_pFileList->GetItem(i, &item))
                continue;
            const auto loaded = m_loadedIndex.find(item.JobHandle);
            if (loaded == m_loadedIndex.end())
                continue;
            const bool deleted = item.Mark == MARK_DELETE;
            if (!deleted)
                SaveFileRecord(&item);
            const korva2::RecordLock record(item.JobHandle);
            if (record)
                versions[size_t(i)] = *record;
            book.push_back({loaded->second, deleted, record ? &versions[size_t(i)] : nullptr});
        }
        jobbook::CommitPlan plan = jobbook::PlanCommit(m_loaded, book, current);
        std::vector<JOBRECORD*> records;
        for (JOBRECORD& record : plan.records)
            records.push_back(&record);
        written = file.Commit(records.data(), int16_t(records.size())) == 1;
        if (written)
            UpdateRunningJobs(plan, updates);
    }
    if (!written) {
        char text[256] = {};
        GETFILEERRORSTRING(text);
        Message(text);
        return; // the old file stands; the book stays open with every change
    }
    // The running view's own requests decide over the jobs they name.
    std::map<HGLOBAL, int16_t> marks;
    JOBITEM item;
    for (int i = 0; i < m_pStartList->GetSize(); ++i)
        if (m_pStartList->GetItem(i, &item))
            marks[item.JobHandle] = item.Mark;
    for (const HGLOBAL hJob : updates.edited)
        ::SendMessage(Scheduler(), WM_KOR_EDITED, WPARAM(hJob), 0);
    for (const HGLOBAL hJob : updates.leaving) {
        const auto mark = marks.find(hJob);
        if (mark == marks.end() || (mark->second != MARK_RUN && mark->second != MARK_STOP))
            RequestStop(hJob);
    }
    for (int i = 0; i < m_pStartList->GetSize(); ++i) {
        if (!m_pStartList->GetItem(i, &item))
            continue;
        if (item.Mark == MARK_STOP)
            RequestStop(item.JobHandle);
        else if (item.Mark == MARK_RUN)
            RequestStart(item.JobHandle);
    }
    FreeRecords();
    m_List.RemoveAllItems();
    EndDialog(IDOK);
}

void CJobBookDlg::UpdateRunningJobs(const jobbook::CommitPlan& plan, RunningUpdates& updates) {
    for (const UINT message : {WM_KOR_MSGAT, WM_KOR_TIMEAT})
        for (WPARAM index = 0;; ++index) {
            const HGLOBAL hJob = HGLOBAL(::SendMessage(Scheduler(), message, index, 0));
            if (!hJob)
                break;
            const bool shown = message == WM_KOR_MSGAT;
            bool replaced = false;
            {
                const korva2::RecordLock record(hJob);
                if (!record || record->RecordNo < 0)
                    continue;
                // A board saves its job under its RecordNo; an old number would overwrite
                // another job.
                const int16_t oldNumber = record->RecordNo;
                const int16_t number = plan.NewNumber(oldNumber);
                switch (plan.FateOf(oldNumber)) {
                case jobbook::Fate::Deleted:
                    // Saved by nobody again, not even appended as a new job.
                    record->SaveFlag = 0;
                    break;
                case jobbook::Fate::Changed: {
                    const JOBRECORD& version = plan.records[size_t(number)];
                    if (shown && version.JobType != JOB_MESSAGE) {
                        // As the board's own edit to a program job: it goes on with its
                        // message, detached from the saved job's place so that nothing of
                        // it is written over the program job; its save flag stays the user's.
                        record->RecordNo = JOB_RECORD_NEW;
                        continue;
                    } else {
                        *record = version;
                        replaced = true;
                    }
                    break;
                }
                case jobbook::Fate::Kept:
                    break;
                }
                record->RecordNo = number;
            }
            if (replaced && shown)
                updates.edited.push_back(hJob);
            else if (replaced && !ISTIMER(hJob))
                updates.leaving.push_back(hJob);
        }
}

void CJobBookDlg::OnCancel() {
    FreeRecords();
    m_List.RemoveAllItems();
    EndDialog(IDCANCEL);
}

void CJobBookDlg::RequestStop(HGLOBAL hJob) {
    ::SendMessage(Scheduler(), WM_KOR_STOPJOB, WPARAM(hJob), 0);
}

void CJobBookDlg::RequestStart(HGLOBAL hJob) {
    ::SendMessage(Scheduler(), WM_KOR_RUNNOW, WPARAM(hJob), 0);
}

void CJobBookDlg::FreeRecords() {
    FreeFileRecords();
    FreeStartRecords();
    m_bRecordsFreed = true;
}

void CJobBookDlg::FreeFileRecords() {
    if (m_bRecordsFreed)
        return;
    JOBITEM item;
    for (int i = 0; i < m_pFileList->GetSize(); ++i)
        if (m_pFileList->GetItem(i, &item) && item.JobHandle)
            GlobalFree(item.JobHandle);
}

void CJobBookDlg::FreeStartRecords() {
    // The running records are the scheduler's; nothing of them is ours to free.
}
