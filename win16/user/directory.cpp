// The desktop's window directory: one file per window handle, claimed atomically, so that
// every process of the desktop sees every window and a dead process leaves none behind.
#include "desktop_private.h"

#include "win16/desktop.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <random>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace win16::user {
namespace {

// Handles, their owners and their descriptions live in small text files that processes read and
// write directly, with no server between them. ClaimHandle creates a file holding just the owner's
// token, PublishEntry later replaces it with the full description, and Unpublish or the exit
// handler deletes it. Whether an entry still counts depends on its owner's lock file, which
// ProcessToken holds locked while the process runs and ProcessAlive probes. Claims and removals of
// single handles run under DirectoryLock, while reads and PublishEntry go without it.
constexpr HWND kFirstHandle = 0x0010;
constexpr HWND kLastHandle = 0xFFEF;

// Never destroyed: the clean-up at exit still needs them.
const std::string& WindowsDir() {
    static const std::string* dir = new std::string(DesktopPath("windows"));
    return *dir;
}

const std::string& ProcsDir() {
    static const std::string* dir = new std::string(DesktopPath("procs"));
    return *dir;
}

// Four hex digits, so handle 0x1A is the file "001a". Scans of the folder rely on that length to
// tell entries from ".", "..", ".lock" and the temporary files.
std::string EntryPath(HWND h) {
    char name[8];
    std::snprintf(name, sizeof name, "%04x", h);
    return WindowsDir() + "/" + name;
}

std::string LockPath(const std::string& token) {
    return ProcsDir() + "/" + token + ".lock";
}

// Holds the directory lock for one claim or removal.
class DirectoryLock {
  public:
    // The lock belongs to this one open of the file, so a second DirectoryLock in the same process
    // would wait for the first forever. Don't call LookUp or Unpublish while one is held.
    DirectoryLock() {
        fd_ = open((WindowsDir() + "/.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ >= 0)
            while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
            }
    }
    // Closing the only descriptor of this open also releases the lock.
    ~DirectoryLock() {
        if (fd_ >= 0)
            close(fd_);
    }
    int fd() const { return fd_; }

  private:
    int fd_ = -1;
};

// Every scan of the desktop reads every entry: plain reads, no stream.
bool ReadFile(const std::string& path, std::string* text) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buffer[1024];
    text->clear();
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        text->append(buffer, size_t(n));
    }
    close(fd);
    return true;
}

// Titles and class names go on one line each; a line feed inside becomes a blank.
std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r')
            c = ' ';
    return text;
}

// Reads the lines in the order PublishEntry writes them: token, class, title, module, style in
// hex, rectangle, visible flag with the parent in hex, and stamp. Empty lines count, so an empty
// title doesn't shift the fields after it.
bool Parse(HWND h, const std::string& text, DirectoryEntry* e) {
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        // A last line without a line feed ends at the end of the text, as find then gives npos.
        const size_t end = std::min(text.find('\n', at), text.size());
        lines.emplace_back(text, at, end - at);
        at = end + 1;
    }
    if (lines.empty() || lines[0].empty())
        return false;
    e->handle = h;
    e->owner = lines[0];
    // A fresh claim holds the token line alone. The class name then stays empty, which LookUp and
    // LiveEntries take as the sign to pass the window over.
    if (lines.size() < 8)
        return true; // claimed, not yet described
    e->className = lines[1];
    e->title = lines[2];
    e->module = lines[3];
    e->style = static_cast<DWORD>(std::strtoul(lines[4].c_str(), nullptr, 16));
    int x = 0, y = 0, cx = 0, cy = 0, parent = 0, visible = 0;
    std::sscanf(lines[5].c_str(), "%d %d %d %d", &x, &y, &cx, &cy);
    e->rect = QRect(x, y, cx, cy);
    std::sscanf(lines[6].c_str(), "%d %x", &visible, &parent);
    e->visible = visible != 0;
    e->parent = static_cast<HWND>(parent);
    e->zStamp = std::strtoll(lines[7].c_str(), nullptr, 10);
    return true;
}

bool ReadEntry(HWND h, DirectoryEntry* e) {
    std::string text;
    return ReadFile(EntryPath(h), &text) && Parse(h, text, e);
}

// The process that made the token. A forked child inherits the value, but its own getpid()
// differs.
pid_t g_owner = 0;

void RemoveCleanly() {
    // Our own entries, socket and lock go with us; a crash leaves them to the liveness check.
    // A forked child that exits without exec must not take its parent's windows along.
    if (getpid() != g_owner)
        return;
    const std::string& token = ProcessToken();
    if (DIR* dir = opendir(WindowsDir().c_str())) {
        while (dirent* d = readdir(dir)) {
            if (std::strlen(d->d_name) != 4)
                continue;
            const HWND h = static_cast<HWND>(std::strtoul(d->d_name, nullptr, 16));
            DirectoryEntry e;
            if (ReadEntry(h, &e) && e.owner == token)
                unlink(EntryPath(h).c_str());
        }
        closedir(dir);
    }
    unlink((ProcsDir() + "/" + token + ".sock").c_str());
    unlink(LockPath(token).c_str());
}

// The random part keeps a later process that gets the same pid from passing for the owner of
// entries left by a dead one.
std::string MakeToken() {
    std::random_device random;
    char token[40];
    std::snprintf(token, sizeof token, "%d-%08x", static_cast<int>(getpid()), random());
    return token;
}

} // namespace

const std::string& ProcessToken() {
    static const std::string* token = [] {
        const std::string t = MakeToken();
        // The lock is taken under a temporary name and then renamed, so that nobody ever sees
        // the final name without its lock held.
        const std::string temporary = ProcsDir() + "/." + t + ".lock";
        // Close-on-exec matters here: a program started from this process would otherwise inherit
        // the descriptor and keep the lock held after this process has gone.
        const int fd = open(temporary.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        // The lock is tied to the open file and not to its name, so it survives the rename.
        if (fd < 0 || flock(fd, LOCK_EX) != 0 || rename(temporary.c_str(), LockPath(t).c_str()))
            qCWarning(lcUser) << "cannot mark this process alive:" << std::strerror(errno);
        WindowsDir();
        g_owner = getpid();
        std::atexit(RemoveCleanly);
        return new std::string(t); // the lock's fd stays open for the life of the process
    }();
    return *token;
}

bool ProcessAlive(const std::string& token) {
    if (token == ProcessToken())
        return true;
    const int fd = open(LockPath(token).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Failing to get the lock is the sign of life, since the owner holds it exclusively. The probe
    // asks for a shared lock so that two processes probing at once don't take each other for the
    // owner.
    const bool alive = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    if (!alive)
        unlink(LockPath(token).c_str());
    close(fd);
    return alive;
}

HWND ClaimHandle() {
    // The token comes first so that this process's lock file is in place before an entry names it;
    // other processes would otherwise judge the new entry dead.
    const std::string& token = ProcessToken();
    DirectoryLock lock;
    // A rotating start keeps a handle that just died from coming back at once.
    HWND next = kFirstHandle;
    // The lock file's content is the next handle to try, as hex text. An empty file, or a value
    // outside the range, starts again at kFirstHandle.
    char saved[16] = {};
    if (lock.fd() >= 0 && pread(lock.fd(), saved, sizeof saved - 1, 0) > 0)
        next = static_cast<HWND>(std::strtoul(saved, nullptr, 16));
    if (next < kFirstHandle || next > kLastHandle)
        next = kFirstHandle;
    // One try for each handle in the range: 0xFFEF - 0x0010 + 1 = 65504, wrapping from the last to
    // the first.
    for (unsigned tries = 0; tries <= kLastHandle - kFirstHandle; ++tries) {
        const HWND h = next;
        next = next == kLastHandle ? kFirstHandle : next + 1;
        const std::string path = EntryPath(h);
        // O_EXCL lets just one process create the name, even if the directory lock could not be
        // opened.
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST) {
            DirectoryEntry e;
            // The handle is taken only while its owner lives. An entry without a readable owner,
            // or with a dead one, is removed and its handle claimed here.
            if (ReadEntry(h, &e) && ProcessAlive(e.owner))
                continue;
            unlink(path.c_str());
            fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        }
        if (fd < 0)
            continue;
        const std::string line = token + "\n";
        const bool written = write(fd, line.data(), line.size()) == ssize_t(line.size());
        close(fd);
        if (!written) {
            unlink(path.c_str());
            continue;
        }
        if (lock.fd() >= 0) {
            std::snprintf(saved, sizeof saved, "%04x\n", next);
            if (ftruncate(lock.fd(), 0) != 0 || pwrite(lock.fd(), saved, 5, 0) != 5)
                qCDebug(lcUser) << "cannot store the next window handle";
        }
        return h;
    }
    qCWarning(lcUser) << "no free window handle on this desktop";
    return 0;
}

void PublishEntry(const DirectoryEntry& e) {
    std::ostringstream out;
    const QRect r = e.rect;
    out << ProcessToken() << "\n"
        << OneLine(e.className) << "\n"
        << OneLine(e.title) << "\n"
        << OneLine(e.module) << "\n"
        << std::hex << e.style << std::dec << "\n"
        << r.x() << " " << r.y() << " " << r.width() << " " << r.height() << "\n"
        << (e.visible ? 1 : 0) << " " << std::hex << e.parent << std::dec << "\n"
        << e.zStamp << "\n";
    const std::string text = out.str();
    const std::string path = EntryPath(e.handle);
    // Written aside and renamed over the entry, so a reader gets either the old description or the
    // new one, never half of one. On a failed write the old entry stays.
    const std::string temporary = WindowsDir() + "/." + ProcessToken() + ".tmp";
    FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f)
        return;
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    if (std::fclose(f) == 0 && ok)
        rename(temporary.c_str(), path.c_str());
}

void Unpublish(HWND handle) {
    DirectoryLock lock;
    DirectoryEntry e;
    if (ReadEntry(handle, &e) && e.owner == ProcessToken())
        unlink(EntryPath(handle).c_str());
}

// False for this process's own windows too. The entry argument may be null, as when LiveEntries
// calls this just to clear a dead entry.
bool LookUp(HWND handle, DirectoryEntry* entry) {
    if (handle == 0 || handle == kDesktopWindow)
        return false;
    DirectoryEntry e;
    if (!ReadEntry(handle, &e) || e.owner == ProcessToken())
        return false;
    if (!ProcessAlive(e.owner)) {
        DirectoryLock lock;
        DirectoryEntry again;
        // Read again under the lock, because another process may have claimed the handle since the
        // first read; the file goes only if the dead owner still has it.
        if (ReadEntry(handle, &again) && again.owner == e.owner)
            unlink(EntryPath(handle).c_str());
        return false;
    }
    if (e.className.empty())
        return false; // still being created
    if (entry)
        *entry = e;
    return true;
}

// Unlike LookUp, this includes the windows of this process.
std::vector<DirectoryEntry> LiveEntries() {
    std::vector<DirectoryEntry> entries;
    // Each owner is probed once per scan, however many windows it has, as a probe opens and locks
    // a file.
    std::map<std::string, bool> alive;
    DIR* dir = opendir(WindowsDir().c_str());
    if (!dir)
        return entries;
    std::vector<HWND> dead;
    while (dirent* d = readdir(dir)) {
        if (std::strlen(d->d_name) != 4)
            continue;
        const HWND h = static_cast<HWND>(std::strtoul(d->d_name, nullptr, 16));
        DirectoryEntry e;
        if (!ReadEntry(h, &e))
            continue;
        auto known = alive.find(e.owner);
        if (known == alive.end())
            known = alive.emplace(e.owner, ProcessAlive(e.owner)).first;
        if (!known->second)
            dead.push_back(h);
        else if (!e.className.empty())
            entries.push_back(e);
    }
    closedir(dir);
    // Done after the scan, so that no entry is removed while the folder is being read.
    for (HWND h : dead)
        LookUp(h, nullptr); // removes the entry under the lock
    return entries;
}

} // namespace win16::user
