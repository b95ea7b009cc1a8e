// Replacing a whole job file in one step, so that no crash or failed write loses a job.
#pragma once

#include "jobrecord.h"

namespace korva2 {

// Makes fileName hold exactly these records, in this order. The new file is written whole
// under a temporary name in the same folder, flushed and renamed over the old one, all under
// the file's cross-process lock, so a reader sees the old file or the new one and a board
// saving meanwhile waits and then writes into the new file. As with appending, each record's
// RecordNo becomes its new index and its reserved areas are cleared.
// 1 = done; -2 = failed (GETFILEERRORSTRING says why) and the old file is as it was.
WINAPI_EXPORT int16_t CommitJobFile(const char* fileName, JOBRECORD* const* records,
                                    int16_t count);

} // namespace korva2
