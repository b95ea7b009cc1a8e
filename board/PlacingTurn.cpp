// The boards' placing turn: a lock on the desktop whose file lists the boards not shown yet.
#include "board/PlacingTurn.h"

#include "win16/desktop.h"

#include <QLoggingCategory>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>

// Lets boards in separate processes take turns through an exclusive flock on one file, whose text
// lists the boards still being placed. A PlacingTurn holds the lock from construction to
// destruction, and its changes read the whole list, alter it and write it back, so they depend on
// that lock. Lines of dead processes are dropped on reading and vanish from the file at the next
// write. If the file cannot be opened, the work goes on without a lock and with an empty list.
Q_DECLARE_LOGGING_CATEGORY(lcBoard)

namespace board {

namespace {

std::string TurnFile() {
    return win16::DesktopDirectory() + "/board-place.lock";
}

struct Entry {
    HWND board;
    int process;
};

// One line per board: its handle and its process. A board that died before its show leaves
// its line, which counts no more once its process is gone.
std::vector<Entry> Read(int fd) {
    std::vector<Entry> entries;
    std::string text;
    char buffer[512];
    off_t at = 0;
    for (ssize_t n; fd >= 0 && (n = pread(fd, buffer, sizeof buffer, at)) > 0; at += n)
        text.append(buffer, size_t(n));
    for (size_t line = 0; line < text.size();) {
        // A last line without a newline ends at the text's end.
        const size_t end = std::min(text.find('\n', line), text.size());
        unsigned handle = 0;
        int process = 0;
        // Signal 0 sends nothing and only asks whether the process exists; EPERM means it does,
        // under another user.
        if (std::sscanf(text.substr(line, end - line).c_str(), "%x %d", &handle, &process) == 2 &&
            handle != 0 && handle <= 0xFFFF && process > 0 &&
            (kill(process, 0) == 0 || errno == EPERM))
            entries.push_back({HWND(handle), process});
        line = end + 1;
    }
    return entries;
}

void Write(int fd, const std::vector<Entry>& entries) {
    std::string text;
    for (const Entry& e : entries) {
        char line[32];
        std::snprintf(line, sizeof line, "%04x %d\n", unsigned(e.board), e.process);
        text += line;
    }
    // Emptied first, or a shorter list would leave old lines behind it.
    if (fd >= 0 &&
        (ftruncate(fd, 0) != 0 || pwrite(fd, text.data(), text.size(), 0) != ssize_t(text.size())))
        qCWarning(lcBoard) << "cannot write the boards being placed:" << std::strerror(errno);
}

} // namespace

// O_CLOEXEC keeps the descriptor out of programs started meanwhile, which would otherwise hold the
// lock on. A wait broken by a signal is taken up again.
PlacingTurn::PlacingTurn() : m_fd(open(TurnFile().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
    while (m_fd >= 0 && flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
    }
}

PlacingTurn::~PlacingTurn() {
    if (m_fd >= 0)
        close(m_fd); // ends the lock
}

void PlacingTurn::AddPlacing(HWND board) {
    std::vector<Entry> entries = Read(m_fd);
    std::erase_if(entries, [&](const Entry& e) { return e.board == board; });
    entries.push_back({board, int(getpid())});
    Write(m_fd, entries);
}

void PlacingTurn::RemovePlacing(HWND board) {
    std::vector<Entry> entries = Read(m_fd);
    std::erase_if(entries, [&](const Entry& e) { return e.board == board; });
    Write(m_fd, entries);
}

// Takes no lock itself: flock on this second descriptor would wait for the caller's own turn.
std::vector<HWND> BoardsBeingPlaced() {
    const int fd = open(TurnFile().c_str(), O_RDONLY | O_CLOEXEC);
    std::vector<HWND> boards;
    for (const Entry& e : Read(fd))
        boards.push_back(e.board);
    if (fd >= 0)
        close(fd);
    return boards;
}

} // namespace board
