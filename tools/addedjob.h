// A new job as korjob makes one: from the default job, and handed to a running scheduler.
#pragma once

#include "jobrecord.h"

#include <string>

namespace korjob {

// A new job as the option editor makes one: built-in values, then the default job.
void StartFromDefault(JOBRECORD* record);

// A running scheduler gets the new job at once, as if it had been made there, when the file is
// its job file (it checks). file is the job file's name in code page 932.
void HandToScheduler(const JOBRECORD& record, const std::string& file);

} // namespace korjob
