// korvan: the one way in: makes the data directory, seeds a welcome job on the very first start
// and starts the scheduler there.
#include "jobrecord.h"

#include "common/datatrust.h"
#include "common/protocol.h"
#include "win16/codepage.h"
#include "win16/program.h"
#include "win16/user.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// $KORVAN_HOME, else $XDG_DATA_HOME/korvan (only an absolute one counts), else
// ~/.local/share/korvan.
std::string DataDirectory() {
    if (const std::string home = Env("KORVAN_HOME"); !home.empty())
        return home;
    if (const std::string data = Env("XDG_DATA_HOME"); !data.empty() && data[0] == '/')
        return data + "/korvan";
    return Env("HOME") + "/.local/share/korvan";
}

// Every missing folder of the path is made 0700, since job texts can be private; one that
// exists is left as it is.
bool MakeDirectories(const std::string& path) {
    for (size_t at = 1; at <= path.size(); ++at) {
        if (at < path.size() && path[at] != '/')
            continue;
        const std::string part = path.substr(0, at);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A newcomer sees a board at once: a message that starts with the scheduler, twice, in the
// bottom right corner, clear of the bar at the top left.
bool SeedWelcomeJob() {
    JOBRECORD record;
    korva2::FillNewRecord(&record);
    std::strcpy(record.MessageText, SJ("ようこそ Korvan へ。仕事帳を開くには、バーの LIST "
                                       "ボタンを押してください。"));
    record.JobType = JOB_MESSAGE;
    record.SaveFlag = 1;
    record.AutoStart = 1;
    record.RepeatCount = 2;
    record.Position = POSITION_BOTTOM_RIGHT;
    return KORFILESAVE(kJobFileName, &record) == 1;
}

// kormain lies beside this program, in the build tree as once installed.
std::string ProgramBeside(const char* name) {
    char self[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return name;
    std::string path(self, size_t(n));
    return path.substr(0, path.rfind('/') + 1) + name;
}

} // namespace

int main(int argc, char** argv) {
    Win16RequireDisplay();
    if (const HWND running = FindWindow(kMainClassName, nullptr)) {
        // The user who starts it again is looking for it.
        PostMessage(running, WM_KOR_SHOWBAR, 0, 0);
        std::fprintf(stderr, "Korvan is already running on this display.\n");
        return 0;
    }
    const std::string data = DataDirectory();
    if (!MakeDirectories(data)) {
        std::fprintf(stderr, "korvan: cannot use the data directory %s: %s.\n", data.c_str(),
                     std::strerror(errno));
        return 1;
    }
    // Automatic program jobs run as this user: a folder or file that others can change is
    // refused, as daemons refuse the files they would run jobs from.
    if (const auto distrust = common::FirstDistrusted(data)) {
        using Why = common::Distrust::Why;
        const char* change =
            distrust->why == Why::OtherOwner
                ? "belongs to another user; use a data directory of your own (KORVAN_HOME) or "
                  "make it yours with chown"
            : distrust->why == Why::OthersWrite
                ? "can be changed by other users; take away their write permission (chmod o-w)"
                : "is not a regular file; remove it";
        std::fprintf(stderr, "korvan: %s %s.\n", distrust->path.c_str(), change);
        return 1;
    }
    if (chdir(data.c_str()) != 0) {
        std::fprintf(stderr, "korvan: cannot use the data directory %s: %s.\n", data.c_str(),
                     std::strerror(errno));
        return 1;
    }
    struct stat st {};
    if (lstat(kJobFileName, &st) != 0 && errno == ENOENT && !SeedWelcomeJob()) {
        char text[256];
        GETFILEERRORSTRING(text);
        std::fprintf(stderr, "korvan: the welcome job was not saved: %s\n",
                     win16::Cp932ToUtf8(text).c_str());
    }
    const std::string scheduler = ProgramBeside("kormain");
    std::vector<char*> args(argv, argv + argc);
    args[0] = const_cast<char*>(scheduler.c_str());
    args.push_back(nullptr);
    execv(scheduler.c_str(), args.data());
    std::fprintf(stderr, "korvan: cannot start %s: %s.\n", scheduler.c_str(), std::strerror(errno));
    return 1;
}
