// The desktop session directory that every process of one desktop shares, and the sweep of
// what dead processes left in it.
//
// Every process that opens the desktop holds a shared lock on its ".alive" file for its whole
// life; a process that can take that lock exclusively is the only one alive on the desktop.
#include "win16/desktop.h"

#include "kernel_private.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace win16 {
namespace {

[[noreturn]] void Refuse(const std::string& path, const char* why) {
    std::fprintf(stderr, "korvan: cannot use the desktop directory %s: %s.\n", path.c_str(), why);
    std::exit(1);
}

// Creates path mode 0700 when missing; refuses anything not a directory of ours.
void Claim(const std::string& path) {
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        Refuse(path, std::strerror(errno));
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0)
        Refuse(path, std::strerror(errno));
    if (!S_ISDIR(st.st_mode))
        Refuse(path, "it is not a directory");
    if (st.st_uid != geteuid())
        Refuse(path, "it belongs to another user");
    if ((st.st_mode & 077) != 0 && chmod(path.c_str(), 0700) != 0)
        Refuse(path, std::strerror(errno));
}

// One name per X display: ":63", ":63.0" and "unix:63" are one server, so one desktop.
std::string NormalDisplay(std::string display) {
    const size_t colon = display.rfind(':');
    if (colon == std::string::npos)
        return display;
    if (const size_t dot = display.find('.', colon); dot != std::string::npos)
        display.resize(dot); // the screen is part of the same display
    if (display.compare(0, colon, "unix") == 0)
        display.erase(0, colon);
    return display;
}

std::string DisplayName() {
    const char* x = getenv("DISPLAY");
    const char* wayland = getenv("WAYLAND_DISPLAY");
    std::string name = x && *x               ? NormalDisplay(x)
                       : wayland && *wayland ? std::string(wayland)
                                             : std::string("none");
    for (char& c : name)
        if (c == '/')
            c = '_';
    return name;
}

// Each process listens on "procs/<pid>-<8 hex digits>.sock" under the desktop: a folder too
// long for a local socket's address would leave every message between the programs unsent.
void CheckSocketRoom(const std::string& path) {
    constexpr size_t kLongestLeaf = sizeof "/procs/" - 1 + 10 + 1 + 8 + sizeof ".sock" - 1;
    const size_t room = sizeof(sockaddr_un::sun_path) - 1 - kLongestLeaf;
    if (path.size() > room)
        Refuse(path, ("it is longer than the " + std::to_string(room) +
                      " characters that leave room for the programs' sockets; set "
                      "XDG_RUNTIME_DIR or KORVAN_DESKTOP to a shorter folder")
                         .c_str());
}

// $XDG_CACHE_HOME, else ~/.cache; made mode 0700 when missing.
std::string CacheDirectory() {
    std::string cache;
    if (const char* chosen = getenv("XDG_CACHE_HOME"); chosen && chosen[0] == '/') {
        cache = chosen;
    } else {
        const char* home = getenv("HOME");
        if (!home || !*home) {
            const passwd* user = getpwuid(geteuid());
            home = user ? user->pw_dir : nullptr;
        }
        if (!home || !*home)
            Refuse("~/.cache", "there is no home directory");
        cache = std::string(home) + "/.cache";
    }
    for (size_t end = cache.find('/', 1);; end = cache.find('/', end + 1)) {
        const std::string part = cache.substr(0, end);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            Refuse(part, std::strerror(errno));
        if (end == std::string::npos)
            break;
    }
    return cache;
}

std::string ChooseDirectory() {
    if (const char* chosen = getenv("KORVAN_DESKTOP"); chosen && *chosen)
        return chosen;
    const std::string leaf = "korvan-" + DisplayName();
    if (const char* runtime = getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        struct stat st {};
        if (stat(runtime, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid())
            return std::string(runtime) + "/" + leaf;
    }
    // A folder of the user's own, never a name under /tmp that another user could take first.
    const std::string base = CacheDirectory() + "/korvan";
    Claim(base);
    return base + "/desktop-" + DisplayName();
}

int g_aliveFd = -1; // our shared lock on the desktop's ".alive", held for life

bool Flock(int fd, int operation) {
    while (flock(fd, operation) != 0)
        if (errno != EINTR)
            return false;
    return true;
}

std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* d = readdir(dir))
            if (std::strcmp(d->d_name, ".") != 0 && std::strcmp(d->d_name, "..") != 0)
                names.emplace_back(d->d_name);
        closedir(dir);
    }
    return names;
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Whether the process that made a token ("<pid>-<random>") still holds its lock in "procs".
bool TokenAlive(const std::string& procs, const std::string& token) {
    const int fd = open((procs + "/" + token + ".lock").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool alive = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(fd);
    return alive;
}

// The process files of "procs" ("<token>.lock", "<token>.sock", ".<token>.lock") and the
// window entries of "windows" (named by handle, the owner's token on the first line).
void SweepProcesses() {
    const std::string procs = DesktopDirectory() + "/procs";
    std::vector<std::string> dead;
    for (const std::string& name : Names(procs)) {
        std::string token = name[0] == '.' ? name.substr(1) : name;
        for (const char* end : {".lock", ".sock"})
            if (EndsWith(token, end))
                token.resize(token.size() - std::strlen(end));
        if (!TokenAlive(procs, token))
            dead.push_back(name);
    }
    const std::string windows = DesktopDirectory() + "/windows";
    for (const std::string& name : Names(windows)) {
        if (name[0] == '.' && !EndsWith(name, ".tmp"))
            continue; // the folder's own lock
        std::string token;
        if (name[0] == '.') {
            token = name.substr(1, name.size() - 5);
        } else if (FILE* f = std::fopen((windows + "/" + name).c_str(), "rb")) {
            char line[128] = {};
            if (std::fgets(line, sizeof line, f))
                token.assign(line, std::strcspn(line, "\n"));
            std::fclose(f);
        }
        if (!TokenAlive(procs, token))
            unlink((windows + "/" + name).c_str());
    }
    // The lock files last: the entries above were judged by them.
    for (const std::string& name : dead)
        unlink((procs + "/" + name).c_str());
}

} // namespace

const std::string& DesktopDirectory() {
    static const std::string directory = [] {
        std::string path = ChooseDirectory();
        CheckSocketRoom(path);
        Claim(path);
        g_aliveFd = open((path + "/.alive").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (g_aliveFd < 0 || !Flock(g_aliveFd, LOCK_SH))
            Refuse(path + "/.alive", std::strerror(errno));
        return path;
    }();
    return directory;
}

bool SweepDesktop() {
    DesktopDirectory();
    // Taking the lock exclusively gives up the shared one first, so it is taken again after.
    if (flock(g_aliveFd, LOCK_EX | LOCK_NB) != 0) {
        Flock(g_aliveFd, LOCK_SH);
        return false;
    }
    // Alone: nothing alive can name what the dead left. Others starting now wait for the lock.
    kernel::SweepSharedBlocks();
    SweepProcesses();
    Flock(g_aliveFd, LOCK_SH);
    return true;
}

std::string DesktopPath(const std::string& name) {
    std::string path = DesktopDirectory() + "/" + name;
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        Refuse(path, std::strerror(errno));
    return path;
}

} // namespace win16
