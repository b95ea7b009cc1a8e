// The scheduler's state between runs: the minute of its last scan and the snoozed jobs.
#pragma once

#include "jobrecord.h"
#include "win16/types.h"

#include <ctime>
#include <optional>
#include <vector>

namespace korva2 {

inline constexpr char kLastStateFile[] = "KORLAST.DAT";

// The minute the first line names ("YYYY-MM-DD HH:MM", local time) as the time at its start;
// nothing when the file is missing or that line is not such a minute. Later lines are left
// to their own readers.
WINAPI_EXPORT std::optional<std::time_t> ReadLastScan();

// Makes the first line name the minute of when, keeping any later lines; the file is replaced
// in one rename, so a crash leaves the old state or the new one. False when that fails.
WINAPI_EXPORT bool WriteLastScan(std::time_t when);

// A job put off from its board: shown once more at the minute due.
struct SnoozedJob {
    std::time_t due = 0;
    JOBRECORD record{};
};

// The snooze lines after the first: "YYYY-MM-DD HH:MM", a tab, the record in its file form as
// hexadecimal digits. Lines not of that form are passed over. The records come as new jobs
// (RecordNo -1).
WINAPI_EXPORT std::vector<SnoozedJob> ReadSnoozedJobs();

// Replaces the snooze lines by jobs, keeping the first line and every other line; one rename
// as for the first line. False when that fails.
WINAPI_EXPORT bool WriteSnoozedJobs(const std::vector<SnoozedJob>& jobs);

} // namespace korva2
