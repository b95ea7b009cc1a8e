// The data folder's lock: an exclusive flock that a scheduler keeps for its whole life.
#include "common/datalock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

namespace common {

DataFolderLock::DataFolderLock(const std::string& folder, int waitMs) {
    const std::string path = (folder.empty() ? std::string(".") : folder) + "/.KORMAIN.lock";
    // Close-on-exec: the programs a scheduler starts must not keep its lock after it ends.
    m_fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_fd < 0)
        m_fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (m_fd < 0)
        return;
    for (int waited = 0;; waited += 10) {
        if (flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
            m_state = State::Held;
            return;
        }
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK) {
            close(m_fd); // the file system has no locks
            m_fd = -1;
            return;
        }
        if (waited >= waitMs) {
            m_state = State::Busy;
            close(m_fd);
            m_fd = -1;
            return;
        }
        timespec pause{0, 10 * 1000000L};
        nanosleep(&pause, nullptr);
    }
}

DataFolderLock::~DataFolderLock() {
    if (m_fd >= 0)
        close(m_fd);
}

std::string FolderOf(const std::string& file) {
    const size_t slash = file.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : file.substr(0, slash);
}

} // namespace common
