// korjob import-ics: the jobs an iCalendar file describes, appended in one commit.
#pragma once

#include "jobrecord.h"

#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace korjob {

// korjob import-ics FILE [--dry-run] [--file JOBFILE]; the exit status.
int ImportIcs(const std::vector<std::string>& args);

// The first fault libical finds in a calendar text, with the line and column it lies on.
struct CalendarFault {
    int line = 0, column = 0;
    std::string message;
};
std::optional<CalendarFault> FirstFault(const std::string& text);

// What a calendar offers: the jobs it describes and the events left out, with their reasons.
struct ImportPlan {
    std::vector<JOBRECORD> jobs; // RecordNo JOB_RECORD_NEW; foreign ones have no identity yet
    std::vector<bool> foreign;   // by job: made from another calendar's event
    struct Skipped {
        std::string what, reason;
    };
    std::vector<Skipped> skipped;
};

// The plan of an unbroken calendar text as of now; newJob gives the record a foreign event
// starts from (the default job).
ImportPlan PlanImport(const std::string& text, const JOBRECORD& newJob, std::time_t now);

} // namespace korjob
