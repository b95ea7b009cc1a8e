// Replacing a whole job file in one step, so that no crash or failed write loses a job.
#pragma once

#include "jobrecord.h"

#include <memory>
#include <string>
#include <vector>

namespace korva2 {

// Makes fileName hold exactly these records, in this order. The new file is written whole
// under a temporary name in the same folder, flushed and renamed over the old one, all under
// the file's cross-process lock, so a reader sees the old file or the new one and a board
// saving meanwhile waits and then writes into the new file. As with appending, each record's
// RecordNo becomes its new index and its reserved areas are cleared.
// 1 = done; -2 = failed (GETFILEERRORSTRING says why) and the old file is as it was.
WINAPI_EXPORT int16_t CommitJobFile(const char* fileName, JOBRECORD* const* records, int16_t count);

// Removes what a commit killed before its rename left beside fileName (or beside the file its
// symbolic link names); taken under the file's lock, so no running commit loses its file.
WINAPI_EXPORT void RemoveLeftoverCommit(const char* fileName);

namespace detail {
class FileLock;
}

// The job file's lock held from construction to destruction, so that what is read and what is
// then committed form one operation: nothing another program saves in between is lost. No other
// store call on the same file may be made while the object lives (it would wait for the lock).
class WINAPI_EXPORT JobFileUpdate {
  public:
    explicit JobFileUpdate(const char* fileName);
    ~JobFileUpdate();
    JobFileUpdate(const JobFileUpdate&) = delete;
    JobFileUpdate& operator=(const JobFileUpdate&) = delete;

    // The records as the file holds them now, as ReadJobFile delivers them. 1 or -2.
    int16_t Read(std::vector<JOBRECORD>& records);
    // As CommitJobFile. 1 or -2; after a failed Read, -2 with the read's text and nothing written.
    int16_t Commit(JOBRECORD* const* records, int16_t count);

  private:
    std::string m_name;
    std::string m_readFailure;
    std::unique_ptr<detail::FileLock> m_lock;
};

} // namespace korva2
