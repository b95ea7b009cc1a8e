// Tests of store/jobfile_commit.cpp: the new file equals appending its records one by one, a
// failed commit leaves the old file, a commit killed at any moment loses no job, and a read and
// commit under one hold of the lock lose nothing another process saves meanwhile.
#include "jobfile_commit.h"
#include "korva2.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Exercises whole-file replacement of a job file and judges it by raw bytes, by file mode or by
// walking the records again. The tests save a small starting file under one relative name, replace
// it through a commit, an update or a removal, and then look at what is left in the current
// folder. Two tests also start helper programs from PEER_DIR with the job file's path as first
// argument: one is killed amid its commits, the other has to wait for a lock held here.
extern char** environ;

namespace {

constexpr char kFile[] = "KOR2JOB.DAT";

// A file that cannot be opened yields an empty string rather than an error, so the tests assert
// that the save succeeded before they compare bytes.
std::string Bytes(const char* name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The copy into MessageText is unchecked: the text and its terminator must fit the field.
JOBRECORD Job(const char* text) {
    JOBRECORD r;
    korva2::FillNewRecord(&r);
    std::strcpy(r.MessageText, text);
    return r;
}

// Walks with the shared read cursor and so moves it. Any result other than 1 ends the walk, so a
// read error shows up as a shorter list.
std::vector<std::string> Texts(const char* name) {
    std::vector<std::string> texts;
    JOBRECORD r;
    for (int16_t mode = KORFILE_FIRST; KORFILEREAD(name, &r, mode) == 1; mode = KORFILE_NEXT)
        texts.push_back(r.MessageText);
    return texts;
}

TEST(CommitJobFile, WritesWhatAppendingTheRecordsOneByOneWrites) {
    JOBRECORD old = Job("old");
    ASSERT_EQ(KORFILESAVE(kFile, &old), 1);
    JOBRECORD a = Job("a"), b = Job("b"), c = Job("c");
    // Gives the commit things to put right: a number left from elsewhere and a set byte in a
    // reserved area. Neither may reach the file, since the expected file is built from records
    // marked new.
    a.RecordNo = 5;
    b.Reserved3[4] = 9;
    c.RecordNo = JOB_RECORD_NEW;
    std::filesystem::create_directory("expect");
    // Works on copies, so a, b and c keep their odd values for the commit. Without the new mark,
    // a's number 5 would ask for an overwrite of record 5 instead of an append. The expected file
    // has the same base name because the header stores it.
    for (JOBRECORD r : {a, b, c}) {
        r.RecordNo = JOB_RECORD_NEW;
        ASSERT_EQ(KORFILESAVE("expect/KOR2JOB.DAT", &r), 1);
    }
    JOBRECORD* records[] = {&a, &b, &c};
    ASSERT_EQ(korva2::CommitJobFile(kFile, records, 3), 1);
    EXPECT_EQ(Bytes(kFile), Bytes("expect/KOR2JOB.DAT"));
    // The commit also corrects the caller's records: a goes from 5 to 0, its place in the list, c
    // becomes 2, and b's reserved byte is cleared.
    EXPECT_EQ(a.RecordNo, 0);
    EXPECT_EQ(c.RecordNo, 2);
    EXPECT_EQ(b.Reserved3[4], 0);
    EXPECT_FALSE(std::filesystem::exists("KOR2JOB.DAT.tmp"));

    // A null list is fine with a count of 0 and leaves a file of just the header.
    ASSERT_EQ(korva2::CommitJobFile(kFile, nullptr, 0), 1);
    EXPECT_EQ(GETRECORDCOUNT(kFile), 0);
    EXPECT_EQ(Bytes(kFile).size(), size_t(JOBFILE_HEADER_SIZE));
}

TEST(CommitJobFile, AFailedCommitLeavesTheOldFileAndSaysWhy) {
    JOBRECORD old = Job("old");
    ASSERT_EQ(KORFILESAVE(kFile, &old), 1);
    const std::string before = Bytes(kFile);
    // A folder under the temporary name keeps the commit from creating its file there, even when
    // the tests run as root, whom file permissions would not stop.
    std::filesystem::create_directory("KOR2JOB.DAT.tmp");
    JOBRECORD a = Job("a");
    JOBRECORD* records[] = {&a};
    EXPECT_EQ(korva2::CommitJobFile(kFile, records, 1), -2);
    EXPECT_EQ(Bytes(kFile), before);
    // Records get their numbers only from a commit that succeeds.
    EXPECT_EQ(a.RecordNo, JOB_RECORD_NEW);
    char error[256];
    GETFILEERRORSTRING(error);
    // The literal is split before CREATE because a hex escape takes every hex digit that follows,
    // and C is one.
    EXPECT_STREQ(error, "KOR2JOB.DAT \x82\xCC" "CREATE\x82\xC9\x8E\xB8\x94\x73\x82\xB5\x82\xDC\x82\xB5\x82\xBD");
    // A record missing from the list is refused before anything is written.
    JOBRECORD* gap[] = {&a, nullptr};
    EXPECT_EQ(korva2::CommitJobFile(kFile, gap, 2), -2);
    EXPECT_EQ(Bytes(kFile), before);
}

// Follows links and drops the file type bits. The zeroed struct makes a failed stat give mode 0,
// which no check here expects.
mode_t Mode(const char* path) {
    struct stat status {};
    stat(path, &status);
    return status.st_mode & 07777;
}

// Every way the whole file is written anew: its mode stays and a link stays a link, with the
// new file in its target's folder; leftovers of a killed replacement are gone.
TEST(CommitJobFile, AReplacementKeepsTheModeAndWritesThroughALink) {
    // Each entry starts from the jobs "a" and "b" and must leave only "a", so one set of checks
    // serves all three.
    const std::pair<const char*, std::function<int16_t()>> replacements[] = {
        {"commit",
         [] {
             JOBRECORD a = Job("a");
             JOBRECORD* records[] = {&a};
             return korva2::CommitJobFile(kFile, records, 1);
         }},
        {"update",
         [] {
             korva2::JobFileUpdate update(kFile);
             std::vector<JOBRECORD> all;
             if (update.Read(all) != 1)
                 return int16_t(0);
             JOBRECORD* records[] = {&all[0]};
             return update.Commit(records, 1);
         }},
        {"remove", [] { return korva2::RemoveRecord(kFile, 1); }},
    };
    for (const bool linked : {false, true})
        for (const auto& [name, replace] : replacements) {
            SCOPED_TRACE(std::string(name) + (linked ? " through a link" : ""));
            // Removing kFile takes away the link itself, not its target, so every round starts
            // from nothing.
            std::filesystem::remove_all("real");
            std::filesystem::remove(kFile);
            std::filesystem::create_directory("real");
            // Names the real file in both cases, since its mode is the one to keep.
            const char* file = linked ? "real/KOR2JOB.DAT" : kFile;
            for (const char* text : {"a", "b"}) {
                JOBRECORD r = Job(text);
                ASSERT_EQ(KORFILESAVE(file, &r), 1);
            }
            // Differs from the leftovers' 0666, so a commit that reused a leftover along with its
            // mode would be noticed.
            chmod(file, 0600);
            if (linked)
                std::filesystem::create_symlink("real/KOR2JOB.DAT", kFile);
            // Left by killed commits, with modes of their own: beside the name and, through a
            // link, beside the file it names.
            for (const char* leftover : {"KOR2JOB.DAT.tmp", "real/KOR2JOB.DAT.tmp"}) {
                if (!linked && leftover[0] == 'r')
                    continue;
                std::ofstream(leftover) << "half a file";
                chmod(leftover, 0666);
            }
            ASSERT_EQ(replace(), 1);
            // A rename onto the link's own name would have put a plain file in its place.
            EXPECT_EQ(std::filesystem::is_symlink(kFile), linked);
            EXPECT_EQ(Mode(file), 0600u);
            EXPECT_EQ(Texts(kFile), std::vector<std::string>{"a"});
            EXPECT_FALSE(std::filesystem::exists("KOR2JOB.DAT.tmp"));
            EXPECT_FALSE(std::filesystem::exists("real/KOR2JOB.DAT.tmp"));
        }
}

TEST(CommitJobFile, ACommitKilledAtAnyMomentLeavesTheOldSetOrTheNewOneWhole) {
    constexpr int kJobs = 200;
    constexpr int kKills = 60;
    const std::string file = (std::filesystem::current_path() / kFile).string();
    std::vector<std::string> sets[2];
    for (int s = 0; s < 2; ++s)
        for (int i = 0; i < kJobs; ++i)
            sets[s].push_back(std::string(1, "AB"[s]) + " " + std::to_string(i));
    const std::string peer = std::string(PEER_DIR) + "/store_committer_peer";
    // The old set is there before the first kill.
    {
        std::vector<JOBRECORD> jobs;
        for (const std::string& text : sets[0])
            jobs.push_back(Job(text.c_str()));
        // The pointers are taken once jobs is full, as a growing vector may move its elements.
        std::vector<JOBRECORD*> records;
        for (JOBRECORD& r : jobs)
            records.push_back(&r);
        ASSERT_EQ(korva2::CommitJobFile(file.c_str(), records.data(), kJobs), 1);
    }
    // The fixed seed repeats the same delays on every run, though where they hit the peer still
    // depends on scheduling.
    std::mt19937 random(12345);
    int seen[2] = {};
    // The counter hides the kill function inside the loop, hence the :: on the call below.
    for (int kill = 0; kill < kKills; ++kill) {
        // The "200" must agree with kJobs.
        std::vector<char*> argv = {const_cast<char*>(peer.c_str()),
                                   const_cast<char*>(file.c_str()),
                                   const_cast<char*>("200"), nullptr};
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The peer's standard output becomes the pipe, and its first output tells that it is
        // running.
        posix_spawn_file_actions_adddup2(&actions, ready[1], 1);
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        // With this end open here, a peer that died silently would leave the read below waiting
        // forever instead of returning 0.
        close(ready[1]);
        char line[8] = {};
        ASSERT_GT(read(ready[0], line, sizeof line), 0);
        close(ready[0]);
        // Anywhere in the loop: before the first write, amid a write, at the rename, after it.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // A peer that ended by itself was not committing when the kill came, so that round would
        // prove nothing.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the peer ended by itself at kill " << kill;
        const auto texts = Texts(file.c_str());
        seen[0] += texts == sets[0];
        seen[1] += texts == sets[1];
        EXPECT_TRUE(texts == sets[0] || texts == sets[1])
            << "kill " << kill << ": " << texts.size() << " jobs";
        // Catches bytes after the last record, which a walk would not show.
        EXPECT_EQ(std::filesystem::file_size(file), size_t(JOBFILE_HEADER_SIZE) + kJobs * 915u);
    }
    // The kills fell at different points of the loop: both sets were left behind.
    std::printf("kills leaving the old set: %d, the new set: %d\n", seen[0], seen[1]);
    // Without both counts, a peer that never replaced the file would pass as well.
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
}

TEST(JobFileUpdate, ASaveFromAnotherProcessWaitsForTheCommitAndLandsInTheNewFile) {
    std::vector<JOBRECORD> jobs = {Job("a"), Job("b")};
    std::vector<JOBRECORD*> records = {&jobs[0], &jobs[1]};
    ASSERT_EQ(korva2::CommitJobFile(kFile, records.data(), 2), 1);
    const std::string peer = std::string(PEER_DIR) + "/store_appender_peer";
    std::vector<char*> argv = {const_cast<char*>(peer.c_str()), const_cast<char*>(kFile),
                               const_cast<char*>("added"), const_cast<char*>("1"), nullptr};
    pid_t saver = 0;
    {
        // The lock lasts until the closing brace. The blocking wait for the saver must come after
        // it, or each would wait for the other.
        korva2::JobFileUpdate update(kFile);
        std::vector<JOBRECORD> now;
        ASSERT_EQ(update.Read(now), 1);
        ASSERT_EQ(now.size(), 2u);
        ASSERT_EQ(posix_spawn(&saver, argv[0], nullptr, nullptr, argv.data(), environ), 0);
        // Room for the saver to reach the lock; it cannot pass it while the update lives.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // 0 means the saver is still running, so it has not saved yet.
        EXPECT_EQ(waitpid(saver, nullptr, WNOHANG), 0);
        // The reversed order tells the new file from the old one.
        std::vector<JOBRECORD*> reversed = {&now[1], &now[0]};
        ASSERT_EQ(update.Commit(reversed.data(), 2), 1);
        EXPECT_EQ(now[1].RecordNo, 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(saver, &status, 0), saver);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The added job stands behind the reversed pair. A saver that kept the old file open while it
    // waited would have written to the replaced file and lost the job.
    EXPECT_EQ(Texts(kFile), (std::vector<std::string>{"b", "a", "added 0"}));
}

} // namespace
