// Exclusive flock on a lock file beside a job file, with a bounded wait.
#include "filelock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

namespace korva2::detail {

namespace {

// A store call takes milliseconds; a holder that keeps the lock this long is stuck.
constexpr int kWaitLimitMs = 10000;

void SleepMs(int ms) {
    timespec pause{0, ms * 1000000L};
    nanosleep(&pause, nullptr);
}

} // namespace

FileLock::FileLock(const std::string& path) {
    const size_t slash = path.rfind('/');
    const size_t base = slash == std::string::npos ? 0 : slash + 1;
    const std::string lockPath = path.substr(0, base) + "." + path.substr(base) + ".lock";
    m_fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (m_fd < 0) {
        // No lock file can exist here (a read-only folder, a missing one): nobody can write
        // the job file through us either, so the call itself reports what fails.
        return;
    }
    int waited = 0;
    int pause = 1;
    while (flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR)
            return; // the file system has no locks; go on unlocked
        if (waited >= kWaitLimitMs) {
            m_timedOut = true;
            close(m_fd);
            m_fd = -1;
            return;
        }
        SleepMs(pause);
        waited += pause;
        pause = pause < 16 ? pause * 2 : 16;
    }
}

FileLock::~FileLock() {
    if (m_fd >= 0)
        close(m_fd); // closing releases the flock
}

} // namespace korva2::detail
