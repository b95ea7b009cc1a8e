// Running a program as a user would: given arguments and environment, its status and output.
#pragma once

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// POSIX leaves it to the program to declare this variable. Environment copies from it, and Start
// passes the resulting list to the child.
extern char** environ;

namespace spawntest {

// The code also stays -1 when the program could not be started at all, because Run then never sets
// it.
struct Result {
    int code = -1; // the exit status; -1 when it did not exit normally
    std::string out, err;
};

// The current environment with some variables set or (as nullopt) removed.
using Changes = std::map<std::string, std::optional<std::string>>;

// Inherited entries named in changes are dropped first, and those with a value are then appended,
// so a changed name appears once and a nullopt one not at all. With inherit false the result holds
// just the values from changes.
inline std::vector<std::string> Environment(const Changes& changes, bool inherit = true) {
    std::vector<std::string> env;
    for (char** e = environ; inherit && *e; ++e) {
        const std::string entry = *e;
        if (!changes.count(entry.substr(0, entry.find('='))))
            env.push_back(entry);
    }
    for (const auto& [name, value] : changes)
        if (value)
            env.push_back(name + "=" + *value);
    return env;
}

inline std::string Slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Starts program (an absolute path) and returns its pid, output to files outBase.out/.err.
inline pid_t Start(std::vector<std::string> args, const std::vector<std::string>& env,
                   const std::string& outBase) {
    // These arrays point into the strings of args and envCopy, so neither vector may change before
    // the spawn. Both arrays must end with a null pointer, which is how the child's side finds
    // their length.
    std::vector<char*> argv, envp;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envCopy = env;
    for (std::string& e : envCopy)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // With the null device as standard input, a program that reads from it gets end of file at
    // once instead of waiting for a terminal.
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, (outBase + ".out").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, (outBase + ".err").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    // A pid of 0 tells the caller that nothing was started. The path is args[0] and PATH is not
    // searched. A caller of Start must wait for the child itself, as Run does.
    if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data()) != 0)
        pid = 0;
    posix_spawn_file_actions_destroy(&files);
    return pid;
}

inline Result Run(const std::vector<std::string>& args, const std::vector<std::string>& env,
                  const std::string& outBase = "spawn") {
    Result result;
    if (const pid_t pid = Start(args, env, outBase)) {
        int status = 0;
        waitpid(pid, &status, 0);
        // A child ended by a signal has no exit status and is reported as -1.
        result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // The files are read after the wait, when the child has finished writing. Runs that overlap
    // need different outBase values, or they would overwrite each other's output.
    result.out = Slurp(outBase + ".out");
    result.err = Slurp(outBase + ".err");
    return result;
}

inline Result Run(const std::vector<std::string>& args, const Changes& changes = {}) {
    return Run(args, Environment(changes));
}

} // namespace spawntest
