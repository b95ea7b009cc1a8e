// An exclusive lock across processes that stands for one job file during one store call.
#pragma once

#include <string>

namespace korva2::detail {

// Locks the hidden ".<name>.lock" beside the file with flock for the object's lifetime. The lock
// file stays: deleting it would let two processes hold locks on different files of the same name.
class FileLock {
  public:
    explicit FileLock(const std::string& path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // False only when another process kept the lock for longer than any store call takes.
    bool ok() const { return !m_timedOut; }

  private:
    int m_fd = -1;
    bool m_timedOut = false;
};

} // namespace korva2::detail
