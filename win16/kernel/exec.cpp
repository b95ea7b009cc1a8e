// Program start: WinExec splits a command line, finds the program and starts it detached.
#include "kernel_private.h"
#include "win16/codepage.h"
#include "win16/kernel.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#ifndef CLOSE_RANGE_CLOEXEC
#define CLOSE_RANGE_CLOEXEC (1U << 2)
#endif

namespace {

using win16::kernel::Lower;

// The platform's error codes of a failed program start.
constexpr UINT kOutOfResources = 0;
constexpr UINT kFileNotFound = 2;
constexpr UINT kPathNotFound = 3;
constexpr UINT kAccessDenied = 5;
constexpr UINT kNotExecutable = 11;
constexpr UINT kStarted = 33;

// Words at blanks; double quotes group blanks into a word and are dropped.
std::vector<std::string> SplitWords(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(word);
    return words;
}

std::string Join(const std::string& dir, const std::string& name) {
    if (dir.empty())
        return name;
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

struct Match {
    int error = 0; // 0, ENOENT or EACCES
    std::string path;
};

// The entry of dir called name: the exact name, else the first that differs only in case.
Match FindEntry(const std::string& dir, const std::string& name) {
    struct stat st {};
    const std::string exact = Join(dir, name);
    if (stat(exact.c_str(), &st) == 0)
        return {0, exact};
    if (errno == EACCES)
        return {EACCES, {}};
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d)
        return {errno == EACCES ? EACCES : ENOENT, {}};
    const std::string wanted = Lower(name);
    std::string best;
    while (const dirent* entry = readdir(d)) {
        const std::string candidate = entry->d_name;
        if (Lower(candidate) == wanted && (best.empty() || candidate < best))
            best = candidate;
    }
    closedir(d);
    if (best.empty())
        return {ENOENT, {}};
    return {0, Join(dir, best)};
}

bool IsDirectory(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The program's file in dir: its name, or without ".exe"/".com" when only that exists.
Match FindProgramIn(const std::string& dir, const std::string& name) {
    Match m = FindEntry(dir, name);
    const std::string lower = Lower(name);
    if (m.error == ENOENT && lower.size() > 4 &&
        (lower.ends_with(".exe") || lower.ends_with(".com")))
        m = FindEntry(dir, name.substr(0, name.size() - 4));
    return m;
}

struct Lookup {
    UINT error = 0;
    std::string path;
};

// A name with a directory: each component is matched without regard to case.
Lookup ResolvePath(const std::string& name) {
    std::string dir = name.front() == '/' ? "/" : "";
    std::vector<std::string> parts;
    for (std::size_t start = 0; start <= name.size();) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        parts.push_back(name.substr(start, end - start));
        start = end + 1;
    }
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        const std::string& part = parts[i];
        if (part.empty() || part == "." || part == "..") {
            if (!part.empty())
                dir = Join(dir, part);
            continue;
        }
        const Match m = FindEntry(dir, part);
        if (m.error == EACCES)
            return {kAccessDenied, {}};
        if (m.error || !IsDirectory(m.path))
            return {kPathNotFound, {}};
        dir = m.path;
    }
    if (parts.back().empty())
        return {kFileNotFound, {}};
    const Match m = FindProgramIn(dir, parts.back());
    if (m.error)
        return {m.error == EACCES ? kAccessDenied : kFileNotFound, {}};
    return {0, m.path};
}

std::string ProgramFolder() {
    char buffer[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return {};
    const std::string path(buffer, static_cast<std::size_t>(n));
    return path.substr(0, path.rfind('/'));
}

// A bare name: PATH, then the running program's own folder. Never the current directory,
// which is the data folder: a file dropped there must not stand in for a real program.
Lookup Search(const std::string& name) {
    const char* pathVariable = std::getenv("PATH");
    const std::string path = pathVariable ? pathVariable : "/usr/local/bin:/usr/bin:/bin";
    std::vector<std::string> dirs;
    for (std::size_t start = 0; start <= path.size();) {
        std::size_t end = path.find(':', start);
        if (end == std::string::npos)
            end = path.size();
        // An empty entry would mean the current directory.
        if (end > start)
            dirs.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    if (const std::string own = ProgramFolder(); !own.empty())
        dirs.push_back(own);
    bool denied = false;
    for (const std::string& dir : dirs) {
        const Match m = FindProgramIn(dir, name);
        denied = denied || m.error == EACCES;
        if (!m.error && !IsDirectory(m.path))
            return {0, m.path};
    }
    return {denied ? kAccessDenied : kFileNotFound, {}};
}

// What a file that cannot be run is, before any process is made for it.
UINT CheckRunnable(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return errno == EACCES ? kAccessDenied : kFileNotFound;
    if (!S_ISREG(st.st_mode))
        return kAccessDenied;
    // A readable file without execute permission is a document, not a program.
    if ((st.st_mode & 0111) == 0)
        return (st.st_mode & 0444) ? kNotExecutable : kAccessDenied;
    return 0;
}

UINT ExecError(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ELOOP:
        return kFileNotFound;
    case EACCES:
    case EPERM:
    case ETXTBSY:
        return kAccessDenied;
    case E2BIG:
    case ENOMEM:
    case EAGAIN:
    case EMFILE:
    case ENFILE:
        return kOutOfResources;
    default:
        return kNotExecutable;
    }
}

// Both steps of a start run in the caller's memory, each on a small stack of its own and each
// holding its parent until it has exec'd or ended: a large caller's page tables are not
// copied twice per start, and the exec's outcome comes back in memory.
struct Launch {
    const char* path;
    char* const* argv;
    char* programStack; // top of the grandchild's stack
    int error = 0;      // errno of the failed step; 0 once the program runs
    pid_t program = 0;  // the program's process once it runs
};

constexpr size_t kStepStack = 64 * 1024;

// The grandchild: a clean signal state and no descriptors the program did not mean to share.
// Only async-signal-safe calls: the caller's other threads go on meanwhile.
int RunProgram(void* arg) {
    auto* launch = static_cast<Launch*>(arg);
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    for (int sig = 1; sig < NSIG; ++sig)
        sigaction(sig, &byDefault, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    syscall(SYS_close_range, 3U, ~0U, CLOSE_RANGE_CLOEXEC);
    execv(launch->path, launch->argv);
    launch->error = errno;
    _exit(127);
}

// The child: its own session, then the program as its child, so no zombie stays with us.
int Detach(void* arg) {
    auto* launch = static_cast<Launch*>(arg);
    setsid();
    const pid_t program =
        clone(RunProgram, launch->programStack, CLONE_VM | CLONE_VFORK | SIGCHLD, launch);
    if (program < 0)
        launch->error = EAGAIN;
    else if (launch->error == 0)
        launch->program = program;
    _exit(0);
}

// Starts path detached: its own session, a grandchild of ours, whose process goes to *program.
UINT Start(const std::string& path, std::vector<std::string> args, pid_t* program) {
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    void* stacks = mmap(nullptr, 2 * kStepStack, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (stacks == MAP_FAILED)
        return kOutOfResources;
    char* base = static_cast<char*>(stacks);
    Launch launch{path.c_str(), argv.data(), base + 2 * kStepStack};
    // No handler of ours may run on the steps' stacks in our memory.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    const pid_t child = clone(Detach, base + kStepStack, CLONE_VM | CLONE_VFORK | SIGCHLD, &launch);
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    if (child > 0) {
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }
    munmap(stacks, 2 * kStepStack);
    if (child < 0)
        return kOutOfResources;
    if (launch.error)
        return ExecError(launch.error);
    *program = launch.program;
    return kStarted;
}

// The command line's program, found and started; its process goes to *program.
UINT StartCommandLine(LPCSTR cmdLine, pid_t* program) {
    if (!cmdLine)
        return kFileNotFound;
    std::vector<std::string> words = SplitWords(win16::Cp932ToUtf8(cmdLine));
    if (words.empty() || words.front().empty())
        return kFileNotFound;
    std::string name = words.front();
    std::replace(name.begin(), name.end(), '\\', '/');
    const Lookup found = name.find('/') == std::string::npos ? Search(name) : ResolvePath(name);
    if (found.error)
        return found.error;
    if (const UINT error = CheckRunnable(found.path))
        return error;
    words.front() = found.path;
    return Start(found.path, std::move(words), program);
}

} // namespace

// WinExec: starts a program from a command line; below 32 is the platform's error code.
// The show state is the started program's own business here.
UINT WinExec(LPCSTR cmdLine, UINT /*show*/) {
    pid_t program = 0;
    return StartCommandLine(cmdLine, &program);
}

// WinExecProcess: WinExec that also gives the started program's process id, 0 when none.
UINT WinExecProcess(LPCSTR cmdLine, UINT /*show*/, int32_t* processId) {
    pid_t program = 0;
    const UINT result = StartCommandLine(cmdLine, &program);
    if (processId)
        *processId = int32_t(program);
    return result;
}

// FindCommandProgram: where the command line's program is, without starting it.
BOOL FindCommandProgram(LPCSTR cmdLine, LPSTR path, UINT size) {
    const std::vector<std::string> words =
        cmdLine ? SplitWords(win16::Cp932ToUtf8(cmdLine)) : std::vector<std::string>{};
    if (words.empty() || words.front().empty() || !path || size == 0)
        return FALSE;
    std::string name = words.front();
    std::replace(name.begin(), name.end(), '\\', '/');
    const Lookup found = name.find('/') == std::string::npos ? Search(name) : ResolvePath(name);
    const std::string cp932 = win16::Utf8ToCp932(found.path);
    if (found.error || found.path.empty() || IsDirectory(found.path) || cp932.size() + 1 > size)
        return FALSE;
    std::copy(cp932.begin(), cp932.end(), path);
    path[cp932.size()] = '\0';
    return TRUE;
}
