// korjob run as the user runs it, its output caught, optionally on a faked clock in Tokyo.
#pragma once

#include "faked_clock.h"

#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace testsupport {

struct KorjobResult {
    int code = -1;
    std::string out, err;
};

inline std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs program with args, standard output and error into files of the current folder.
inline KorjobResult RunCaught(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "korjob.out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, "korjob.err", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    KorjobResult result;
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&files);
    result.out = Slurp("korjob.out");
    result.err = Slurp("korjob.err");
    return result;
}

// korjob in Tokyo with its clock starting at the local time at ("2027-01-04 10:00:00").
inline KorjobResult KorjobAt(const std::string& at, const std::vector<std::string>& args) {
    std::vector<std::string> command = FakedClock(at);
    command.insert(command.begin() + 1, "TZ=Asia/Tokyo");
    command.push_back(std::string(BIN_DIR) + "/korjob");
    command.insert(command.end(), args.begin(), args.end());
    return RunCaught(command);
}

} // namespace testsupport
