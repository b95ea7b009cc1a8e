// CJobBookDlg: "完了" and "取消", and the record blocks the book lets go of.
#include "jobbook/CJobBookDlg.h"

#include "jobbook/CJobInfoDlg.h"
#include "scheduler/AppTitle.h"
#include "store/jobfile_commit.h"
#include "store/korva2.h"
#include "store/recordlock.h"
#include "win16/kernel.h"
#include "win16/menu.h"

#include <vector>

namespace {

constexpr char kJobFile[] = "KOR2JOB.DAT";

enum : UINT {
    WM_KOR_MSGAT = WM_USER + 106,
    WM_KOR_TIMEAT = WM_USER + 107,
    WM_KOR_RUNNOW = WM_USER + 108,
    WM_KOR_STOPJOB = WM_USER + 109,
};

// The kept records, locked while the new file is written.
class LockedRecords {
  public:
    ~LockedRecords() {
        for (const HGLOBAL block : m_blocks)
            GlobalUnlock(block);
    }
    bool Add(HGLOBAL block) {
        if (!korva2::IsRecordBlock(block))
            return false;
        auto* record = static_cast<JOBRECORD*>(GlobalLock(block));
        if (!record)
            return false;
        m_blocks.push_back(block);
        m_records.push_back(record);
        return true;
    }
    JOBRECORD* const* data() const { return m_records.data(); }
    int16_t size() const { return int16_t(m_records.size()); }
    JOBRECORD* back() const { return m_records.back(); }

  private:
    std::vector<HGLOBAL> m_blocks;
    std::vector<JOBRECORD*> m_records;
};

} // namespace

void CJobBookDlg::SaveFileRecord(JOBITEM* item) {
    const korva2::RecordLock record(item->JobHandle);
    if (!record)
        return;
    record->AutoStart = item->Auto;
    record->TimerFlag = item->Timer;
}

void CJobBookDlg::OnOK() {
    // Where each job of the old file goes: its new place, or -1 when it is deleted.
    std::vector<int16_t> newNumbers;
    auto place = [&](int16_t oldNumber, int16_t newNumber) {
        if (oldNumber < 0)
            return;
        if (size_t(oldNumber) >= newNumbers.size())
            newNumbers.resize(size_t(oldNumber) + 1, JOB_RECORD_NEW);
        newNumbers[size_t(oldNumber)] = newNumber;
    };
    {
        LockedRecords kept;
        JOBITEM item;
        for (int i = 0; i < m_pFileList->GetSize(); ++i) {
            if (!m_pFileList->GetItem(i, &item))
                continue;
            if (item.Mark == MARK_DELETE) {
                const korva2::RecordLock record(item.JobHandle);
                if (record)
                    place(record->RecordNo, JOB_RECORD_NEW);
                continue;
            }
            SaveFileRecord(&item);
            if (!kept.Add(item.JobHandle)) {
                // A kept job that cannot be written would be lost: the old file stays.
                jobbook::ReportNoMemory(m_hWnd);
                return;
            }
            // The commit numbers the records anew, as appending them one by one would.
            place(kept.back()->RecordNo, int16_t(kept.size() - 1));
        }
        // The new file replaces the old one whole, or not at all.
        if (korva2::CommitJobFile(kJobFile, kept.data(), kept.size()) != 1) {
            char text[256] = {};
            GETFILEERRORSTRING(text);
            Message(text);
            return; // the old file stands; the book stays open with every change
        }
    }
    RenumberRunningRecords(newNumbers.data(), int(newNumbers.size()));
    JOBITEM item;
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

void CJobBookDlg::RenumberRunningRecords(const int16_t* newNumbers, int oldCount) {
    // A board saves its job under its RecordNo; an old number would overwrite another job.
    for (const UINT message : {WM_KOR_MSGAT, WM_KOR_TIMEAT})
        for (WPARAM index = 0;; ++index) {
            const HGLOBAL hJob = HGLOBAL(::SendMessage(Scheduler(), message, index, 0));
            if (!hJob)
                break;
            const korva2::RecordLock record(hJob);
            if (!record || record->RecordNo < 0)
                continue;
            record->RecordNo =
                record->RecordNo < oldCount ? newNumbers[record->RecordNo] : JOB_RECORD_NEW;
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
