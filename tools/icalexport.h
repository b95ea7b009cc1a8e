// korjob export-ics: the jobs of a job file as an iCalendar file that other calendars read.
#pragma once

#include "jobrecord.h"

#include <ctime>
#include <string>
#include <vector>

namespace korjob {

// korjob export-ics [FILE] [--job N] [--file JOBFILE]; the exit status.
int ExportIcs(const std::vector<std::string>& args);

// The calendar text of the jobs (each with an identity), as of now. record[i] is job i's place
// in its job file.
std::string CalendarText(const std::vector<JOBRECORD>& jobs, const std::vector<int>& places,
                         std::time_t now);

// The days of the year from `from` on that a job's holiday rule leaves out, as local dates
// (tm_year, tm_mon, tm_mday). Empty while the store has no calendar of holidays.
std::vector<std::tm> HolidayExclusions(int holidayRule, std::time_t from);

} // namespace korjob
