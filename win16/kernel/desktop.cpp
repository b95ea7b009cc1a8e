// The desktop session directory that every process of one desktop shares.
#include "win16/desktop.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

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

std::string DisplayName() {
    const char* display = getenv("DISPLAY");
    if (!display || !*display)
        display = getenv("WAYLAND_DISPLAY");
    std::string name = display && *display ? display : "none";
    for (char& c : name)
        if (c == '/')
            c = '_';
    return name;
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
    const std::string base = "/tmp/korvan-" + std::to_string(geteuid());
    Claim(base);
    return base + "/" + leaf;
}

} // namespace

const std::string& DesktopDirectory() {
    static const std::string directory = [] {
        std::string path = ChooseDirectory();
        Claim(path);
        return path;
    }();
    return directory;
}

std::string DesktopPath(const std::string& name) {
    std::string path = DesktopDirectory() + "/" + name;
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        Refuse(path, std::strerror(errno));
    return path;
}

} // namespace win16
