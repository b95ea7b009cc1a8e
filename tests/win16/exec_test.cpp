// Program start: command-line words, program lookup, error codes, detached children.
#include "wait.h"
#include "win16/kernel.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <pthread.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Waits for a file that a started program writes; a generous bound, not a measurement.
bool WaitForFile(const std::string& path) {
    // The file's existence is all this proves: a shell redirection creates the file before
    // anything is written to it, so a caller that reads the content needs a writer that renames a
    // finished file into place.
    return testsupport::WaitFor([&] { return fs::exists(path); }, std::chrono::seconds(30));
}

// A file that can't be opened gives an empty list. A final newline adds no extra entry, but a
// blank line counts as one, which is how an empty argument shows up as "".
std::vector<std::string> Lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

void MakeFile(const std::string& path, const std::string& content, fs::perms mode) {
    // A bare name such as "prog" has an empty parent path; "." takes its place, a folder that
    // already exists.
    fs::create_directories(fs::path(path).parent_path().empty() ? "."
                                                                : fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << content;
    // The mode comes last because some callers take away every permission. The temporary stream
    // above has closed by now, so the content is written and no open write handle keeps the system
    // from executing the file.
    fs::permissions(path, mode);
}

// A script that touches the file named by its first argument.
void MakeScript(const std::string& path) {
    MakeFile(path, "#!/bin/sh\necho ran > \"$1\"\n", fs::perms(0755));
}

TEST(ExecTest, RunsTheProgramBesideUsWithItsArgumentsInItsOwnSession) {
    // Upper case and ".exe" on a program that lives in the test's own folder. The caller's
    // blocked and ignored signals are not the program's.
    sigset_t blocked, old;
    // A blocked mask and ignored signals survive an exec, so the zero masks expected below appear
    // only if they are reset on the way to the new program.
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &blocked, &old);
    const auto oldPipe = std::signal(SIGPIPE, SIG_IGN);
    // The bytes 95 5C are one Shift-JIS character, 表, whose second byte equals a backslash. It
    // must be split as a character and reach the program as UTF-8.
    const UINT result =
        WinExec("EXEC_WRITER_PEER.EXE out.txt \"a  b\" c\\d \x95\x5C \"\"", SW_SHOW);
    // Both settings go back before the first ASSERT, since a failing one returns at once and would
    // leave them changed.
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    std::signal(SIGPIPE, oldPipe);
    ASSERT_GE(result, 32u);
    ASSERT_TRUE(WaitForFile("out.txt"));
    const std::vector<std::string> lines = Lines("out.txt");
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], "a  b");
    EXPECT_EQ(lines[1], "c\\d"); // arguments keep their backslashes
    EXPECT_EQ(lines[2], "表");
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[4], fs::current_path().string());
    EXPECT_NE(lines[5], std::to_string(getsid(0)));
    EXPECT_EQ(lines[6], "0000000000000000"); // blocked
    EXPECT_EQ(lines[7], "0000000000000000"); // ignored
}

TEST(ExecTest, FindsProgramsWithoutRegardToCaseOrExtension) {
    MakeScript("Tools/Bin/run.sh");
    MakeScript("pathdir/PathProg");
    const std::string path = (fs::current_path() / "pathdir").string() + ":/usr/bin:/bin";
    setenv("PATH", path.c_str(), 1);
    const std::string absolute = (fs::current_path() / "TOOLS/bin/Run.sh").string();
    struct Case {
        std::string command;
        std::string marker;
    } cases[] = {
        {"Tools/Bin/run.sh m1", "m1"},
        {"tools\\BIN\\RUN.SH m2", "m2"},
        {".\\tools\\bin\\run.sh.exe m3", "m3"},
        {absolute + " m4", "m4"},
        {"pathprog.com m5", "m5"},
        {"PATHPROG m6", "m6"},
    };
    // Each case has its own marker, so a file left by an earlier case can't satisfy a later wait.
    // For m3, backslashes become separators, case is ignored and ".exe" is dropped to reach
    // Tools/Bin/run.sh.
    for (const Case& c : cases) {
        EXPECT_GE(WinExec(c.command.c_str(), SW_SHOW), 32u) << c.command;
        EXPECT_TRUE(WaitForFile(c.marker)) << c.command;
    }
}

TEST(ExecTest, ABareNameIsLookedUpInPathAndNeverInTheCurrentDirectory) {
    // The current directory is the data folder: a file dropped there must not run instead.
    MakeFile("prog", "#!/bin/sh\necho wrong > cwd-ran\n", fs::perms(0755));
    // Unlike "prog", this name has no namesake in PATH, so it could start only from the current
    // directory.
    MakeFile("onlyhere", "#!/bin/sh\necho wrong > cwd-ran\n", fs::perms(0755));
    MakeScript("pathdir/Prog");
    const std::string pathdir = (fs::current_path() / "pathdir").string();
    struct Case {
        std::string path;
        const char* command;
        UINT code;
        const char* marker; // written by the program found in PATH
    } cases[] = {
        {pathdir + ":/usr/bin:/bin", "prog m1", 33, "m1"},
        {pathdir + ":/usr/bin:/bin", "PROG.EXE m2", 33, "m2"},
        {":/usr/bin:/bin", "onlyhere", 2, nullptr}, // an empty entry is no current directory
        {"/usr/bin::/bin", "onlyhere.exe", 2, nullptr},
    };
    // The code 33 merely marks success; the result itself is checked as 32 or more.
    for (const Case& c : cases) {
        setenv("PATH", c.path.c_str(), 1);
        char found[256] = {};
        EXPECT_EQ(FindCommandProgram(c.command, found, sizeof found), c.code == 33) << c.command;
        const UINT result = WinExec(c.command, SW_SHOW);
        if (c.marker) {
            EXPECT_GE(result, 32u) << c.command;
            // The path found carries the spelling on disk, "Prog", whichever case the command
            // used.
            EXPECT_EQ(std::string(found), pathdir + "/Prog") << c.command;
            EXPECT_TRUE(WaitForFile(c.marker)) << c.command;
        } else {
            EXPECT_EQ(result, c.code) << c.command;
        }
    }
    EXPECT_FALSE(fs::exists("cwd-ran"));
}

TEST(ExecTest, ReportsTheOriginalErrorCodes) {
    MakeFile("plain.txt", "just text\n", fs::perms(0644));
    MakeFile("garbage", std::string("\x01\x02\x03\x04 not a program", 20), fs::perms(0755));
    MakeFile("locked", "#!/bin/sh\n", fs::perms::none);
    // The script exists and may be executed, but its interpreter doesn't exist, so the start fails
    // as file not found, 2.
    MakeFile("nointerp", "#!/no/such/interpreter\n", fs::perms(0755));
    fs::create_directory("adir");
    struct Case {
        const char* command;
        UINT code;
    } cases[] = {
        {"no-such-program", 2},
        {"no-such-program.exe arg", 2},
        {"", 2},
        {"   ", 2},
        {"nodir\\prog.exe", 3},
        {"plain.txt\\x", 3},
        {"./plain.txt", 11},
        {"./garbage", 11},
        {"./locked", 5},
        {"./adir", 5},
        {"./nointerp", 2},
    };
    // A missing file gives 2, a missing folder before it 3, and so does a plain file used as a
    // folder. Without execute permission, readable text gives 11 but the wholly locked script 5.
    for (const Case& c : cases)
        EXPECT_EQ(WinExec(c.command, SW_SHOW), c.code) << "[" << c.command << "]";
    EXPECT_EQ(WinExec(nullptr, SW_SHOW), 2u);
}

TEST(ExecTest, TellsTheProcessItStartedAndNoneWhenItFails) {
    // The script writes its own process id: the one given back, not a step between.
    MakeFile("pid.sh", "#!/bin/sh\necho $$ > \"$1.part\"\nmv \"$1.part\" \"$1\"\nexec sleep 30\n",
             fs::perms(0755));
    int32_t process = -1;
    ASSERT_GE(WinExecProcess("./pid.sh started", SW_SHOW, &process), 32u);
    ASSERT_TRUE(WaitForFile("started"));
    // The exec in the script keeps the shell's process id, so the number written also names the
    // sleep that is killed below.
    ASSERT_EQ(Lines("started"), std::vector<std::string>{std::to_string(process)});
    EXPECT_EQ(kill(process, 0), 0) << "still running";
    kill(process, SIGKILL);

    struct Case {
        const char* command;
        UINT code;
    } failures[] = {{"no-such-program", 2}, {"nodir\\prog.exe", 3}, {"nointerp", 2}};
    MakeFile("nointerp", "#!/no/such/interpreter\n", fs::perms(0755));
    for (const Case& c : failures) {
        // Starting from -1 shows that a failure really writes 0 and doesn't just leave the
        // variable alone.
        process = -1;
        EXPECT_EQ(WinExecProcess(c.command, SW_SHOW, &process), c.code) << c.command;
        EXPECT_EQ(process, 0) << c.command;
    }
    EXPECT_GE(WinExecProcess("./pid.sh again", SW_SHOW, nullptr), 32u) << "the id is optional";
    ASSERT_TRUE(WaitForFile("again"));
    // No id was handed back here, so the script's own file supplies the one to kill.
    kill(std::stoi(Lines("again").at(0)), SIGKILL);
}

TEST(ExecTest, LeavesNoChildBehind) {
    MakeScript("quick.sh");
    for (const char* marker : {"q1", "q2", "q3"}) {
        ASSERT_GE(WinExec((std::string("./quick.sh ") + marker).c_str(), SW_SHOW), 32u);
        ASSERT_TRUE(WaitForFile(marker));
    }
    errno = 0;
    // A running child would give 0 and an unreaped one its id; -1 with ECHILD means this process
    // has no children at all.
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

} // namespace
