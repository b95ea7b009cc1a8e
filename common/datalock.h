// The lock that a running scheduler holds on its data folder, for the tools that must not
// change that folder's job file under it.
#pragma once

#include <string>

namespace common {

// flock on ".KORMAIN.lock" in a data folder, held for the object's lifetime; the kernel lets go
// when the holder dies, so a killed scheduler leaves no stale lock.
class DataFolderLock {
  public:
    enum class State {
        Held,     // ours now
        Busy,     // another process holds it: a scheduler runs on the folder
        Unlocked, // no lock can be taken there (a read-only folder): nobody else holds one
    };
    // Waits up to waitMs for a holder that only briefly has it (a korjob removing a job).
    DataFolderLock(const std::string& folder, int waitMs);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    State state() const { return m_state; }

  private:
    int m_fd = -1;
    State m_state = State::Unlocked;
};

// The folder of a job file named on a command line: "." for a bare name.
std::string FolderOf(const std::string& file);

} // namespace common
