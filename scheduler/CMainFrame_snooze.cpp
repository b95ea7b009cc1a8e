// CMainFrame: jobs put off from their boards, shown once more at their minute, kept between runs.
#include "scheduler/CMainFrame.h"

#include "scheduler/LateStart.h"
#include "store/jobextension.h"
#include "store/korva2.h"
#include "store/laststate.h"
#include "store/recordblock.h"
#include "win16/kernel.h"

using korva2::HistoryEvent;

namespace {

constexpr LPARAM kMaxSnoozeMinutes = 65535;

// The copy shows once and is nobody's to save: no start times, no place in the job file.
JOBRECORD OneOffCopy(JOBRECORD record) {
    record.RecordNo = JOB_RECORD_NEW;
    record.SaveFlag = 0;
    record.AutoStart = 0;
    record.TimerFlag = 0;
    for (int16_t& kind : record.StartKind)
        kind = 0;
    return record;
}

} // namespace

std::time_t CMainFrame::SnoozeDueOf(HGLOBAL hJob) const {
    const auto snoozed = m_snoozeDue.find(hJob);
    return snoozed == m_snoozeDue.end() ? 0 : snoozed->second;
}

bool CMainFrame::SnoozeJob(HGLOBAL hJob, LPARAM minutes) {
    if (minutes < 1 || minutes > kMaxSnoozeMinutes)
        return false;
    const std::optional<JOBRECORD> record = RecordOf(hJob);
    if (!record)
        return false;
    // Due at the start of a minute, as every start time is.
    const std::time_t due = (Now() / 60 + minutes) * 60;
    if (!AddSnoozedJob(*record, due))
        return false;
    SaveSnoozedJobs();
    return true;
}

bool CMainFrame::AddSnoozedJob(const JOBRECORD& record, std::time_t due) {
    const HGLOBAL hJob = korva2::NewRecordBlock(OneOffCopy(record));
    if (!hJob)
        return false;
    m_snoozeDue[hJob] = due;
    AddTimerJob(hJob);
    return true;
}

void CMainFrame::ForgetSnooze(HGLOBAL hJob) {
    if (m_snoozeDue.erase(hJob))
        SaveSnoozedJobs();
}

void CMainFrame::SaveSnoozedJobs() {
    std::vector<korva2::SnoozedJob> jobs;
    for (int i = 0; i < m_pTimeGlobal->GetSize(); ++i) {
        const HGLOBAL hJob = m_pTimeGlobal->GetAt(i);
        const std::time_t due = SnoozeDueOf(hJob);
        if (!due)
            continue;
        if (const std::optional<JOBRECORD> record = RecordOf(hJob))
            jobs.push_back({due, *record});
    }
    // Like the last scan's minute: a full disk costs the snooze after a restart, not now.
    korva2::WriteSnoozedJobs(jobs);
}

void CMainFrame::RestoreSnoozedJobs() {
    for (const korva2::SnoozedJob& job : korva2::ReadSnoozedJobs())
        AddSnoozedJob(job.record, job.due);
    StartDueSnoozes(Now());
}

void CMainFrame::StartDueSnoozes(std::time_t now) {
    const long minute = long(now / 60);
    std::vector<HGLOBAL> due;
    for (int i = 0; i < m_pTimeGlobal->GetSize(); ++i) {
        const HGLOBAL hJob = m_pTimeGlobal->GetAt(i);
        const std::time_t at = SnoozeDueOf(hJob);
        if (at && long(at / 60) <= minute)
            due.push_back(hJob);
    }
    for (const HGLOBAL hJob : due) {
        // A box of an earlier start may have let a stop in.
        const int index = m_pTimeGlobal->Find(hJob);
        const std::time_t at = SnoozeDueOf(hJob);
        if (index < 0 || !at)
            continue;
        m_pTimeGlobal->Remove(index);
        ForgetWaitingJob(hJob);
        const std::optional<JOBRECORD> record = RecordOf(hJob);
        const bool late = long(at / 60) < minute;
        if (late && record) {
            // Its minute passed unseen: it still shows within the window of a late start.
            const int window = record->JobType == JOB_MESSAGE ? korva2::GetLateMessageMinutes()
                                                              : korva2::GetLateProgramMinutes();
            const int rule = korva2::JobExtension::Read(*record).lateRule;
            if (!scheduler::SnoozeStartsLate(at, now, window, rule)) {
                GlobalFree(hJob);
                continue;
            }
        }
        const HistoryEvent event = late ? HistoryEvent::StartLate : HistoryEvent::StartTime;
        const std::time_t wasLate = m_lateMinute;
        m_lateMinute = late ? at : 0;
        if (ISEXECUTEMSG(hJob)) {
            CloseScreenSaver();
            RunMessageJob(hJob, event);
        } else {
            RunProgramJob(hJob, event);
        }
        m_lateMinute = wasLate;
    }
}
