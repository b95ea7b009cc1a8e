// Store calls from several processes on one job file: every record arrives once and whole.
#include "store_testing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <spawn.h>
#include <sys/wait.h>

// Starts three peers that append to one job file at once, waits for them all, then checks the
// result at two levels: the count and size of the file, then a walk over its records. Each record
// carries its own text in several fields, so bytes mixed from two writers would show.
extern char** environ;

namespace {

// posix_spawn searches no PATH, so args[0] must be a full path.
pid_t Start(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
    return pid;
}

// A peer ended by a signal gives -1, so it cannot pass for exit code 0.
int Wait(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(FileLock, ConcurrentAppendsLoseNoRecordAndTearNone) {
    const std::string peer = std::string(PEER_DIR) + "/store_appender_peer";
    const char* tags[] = {"alpha", "beta", "gamma"};
    constexpr int kEach = 150;
    std::vector<pid_t> peers;
    // All peers start before the first wait, otherwise their appends would not overlap.
    for (const char* tag : tags)
        peers.push_back(Start({peer, "KOR2JOB.DAT", tag, std::to_string(kEach)}));
    for (pid_t pid : peers)
        EXPECT_EQ(Wait(pid), 0);

    ASSERT_EQ(GETRECORDCOUNT("KOR2JOB.DAT"), 3 * kEach);
    // 37 + 915 * 450 = 411787 bytes.
    EXPECT_EQ(std::filesystem::file_size("KOR2JOB.DAT"), 37u + 915u * 3 * kEach);
    std::map<std::string, int> seen;
    JOBRECORD r;
    for (int16_t result = KORFILEREAD("KOR2JOB.DAT", &r, KORFILE_FIRST); result == 1;
         result = KORFILEREAD("KOR2JOB.DAT", &r, KORFILE_NEXT)) {
        const std::string text = r.MessageText;
        ++seen[text];
        EXPECT_EQ(text, r.ProgramName);
        // "beta 17" must carry RepeatCount 17.
        EXPECT_EQ(std::to_string(r.RepeatCount), text.substr(text.find(' ') + 1));
        for (size_t at = 0; at + 1 < sizeof r.Note; ++at)
            ASSERT_EQ(r.Note[at], text[at % text.size()]) << text;
    }
    EXPECT_EQ(seen.size(), size_t(3 * kEach));
    for (const char* tag : tags)
        for (int i = 0; i < kEach; ++i)
            EXPECT_EQ(seen[std::string(tag) + " " + std::to_string(i)], 1);
}

} // namespace
