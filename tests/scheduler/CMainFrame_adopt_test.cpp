// The real kormain killed and started again: the boards its run left are taken over.
#include "programs.h"
#include "records.h"
#include "scheduler_support.h"
#include "store/jobrecord.h"
#include "win16/kernel.h"
#include "win16/program.h"
#include "win16/user.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using namespace schedtest;

constexpr UINT kMsgAt = WM_USER + 106;
constexpr UINT kTimeAt = WM_USER + 107;
constexpr UINT kStopJob = WM_USER + 109;
constexpr UINT kExitCommand = 183;

// Saved message jobs of the automatic start that show until they are stopped; with start
// times when hourlyMinute is given.
void WriteMessageJobs(const std::vector<std::string>& texts, int hourlyMinute = -1) {
    for (const std::string& text : texts) {
        JOBRECORD record = testsupport::NewJob(JOB_MESSAGE, text);
        record.AutoStart = 1;
        record.SaveFlag = 1;
        record.RepeatCount = 0;
        if (hourlyMinute >= 0)
            testsupport::SetStart(record, 0, {START_HOURLY, 0, 0, 0, int16_t(hourlyMinute), 0});
        ASSERT_EQ(KORFILESAVE("KOR2JOB.DAT", &record), 1);
    }
}

// The real boards running in folder (their current directory), by process id.
std::set<pid_t> BoardsIn(const fs::path& folder) {
    std::set<pid_t> pids;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::error_code ignored;
        const fs::path program = fs::read_symlink(entry.path() / "exe", ignored);
        const fs::path cwd = fs::read_symlink(entry.path() / "cwd", ignored);
        if (program.filename() == "korbord" && cwd == folder)
            pids.insert(pid_t(std::stoi(name)));
    }
    return pids;
}

// The board windows on this test's desktop.
std::vector<HWND> BoardWindows() {
    std::vector<HWND> windows;
    EnumWindows(
        [](HWND window, LPARAM list) -> BOOL {
            char name[64] = {};
            GetClassName(window, name, sizeof name);
            if (std::strcmp(name, "Korva2BordClass") == 0 && IsWindowVisible(window))
                reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    return windows;
}

class AdoptTest : public testing::Test {
  protected:
    void SetUp() override {
        static char name[] = "adopt-test";
        static char* argv[] = {name, nullptr};
        HINSTANCE previous = 0;
        LPSTR cmdLine = nullptr;
        Win16InitProgram(1, argv, &instance_, &previous, &cmdLine);
        home_ = fs::canonical(fs::current_path());
    }
    void TearDown() override {
        // A killed scheduler's boards are in no process group the test still ends.
        for (const pid_t board : left_)
            kill(board, SIGKILL);
    }

    // Starts kormain in folder, its clock at fakeTime when given, and waits for its bar; its
    // process id in *pid.
    HWND StartIn(const fs::path& folder, pid_t* pid, const std::string& fakeTime = "") {
        fs::current_path(folder);
        *pid = programs_.Start("kormain", {}, fakeTime).Pid();
        fs::current_path(home_);
        return FindCreated();
    }
    // The scheduler of folder with its shown jobs' boards on the desktop, then killed without
    // a chance to stop them; the boards' processes.
    std::set<pid_t> RunAndKill(const fs::path& folder, size_t boards) {
        pid_t pid = 0;
        const HWND main = StartIn(folder, &pid);
        EXPECT_NE(main, 0);
        EXPECT_TRUE(WaitUntil([&] { return List(main, kMsgAt).size() == boards; }));
        std::set<pid_t> running;
        EXPECT_TRUE(WaitUntil([&] { return (running = BoardsIn(folder)).size() == boards; }));
        // Announced: each board shows its window only after its scheduler answered.
        EXPECT_TRUE(WaitUntil([&] { return BoardWindows().size() >= boards; }));
        left_.insert(running.begin(), running.end());
        kill(pid, SIGKILL);
        EXPECT_TRUE(programs_.Exited(pid));
        return running;
    }
    std::vector<WORD> List(HWND main, UINT message) { return ListByIndex(main, message); }
    static std::set<WORD> Sorted(const std::vector<WORD>& list) {
        return {list.begin(), list.end()};
    }

    HINSTANCE instance_ = 0;
    fs::path home_;
    std::set<pid_t> left_;
    testsupport::Programs programs_;
};

} // namespace

TEST_F(AdoptTest, TheBoardsOfAKilledRunAreListedAgainAndNoSecondBoardStarts) {
    WriteMessageJobs({"one", "two"});
    pid_t first = 0;
    const HWND before = StartIn(home_, &first);
    ASSERT_NE(before, 0);
    ASSERT_TRUE(WaitUntil([&] { return BoardWindows().size() == 2; }));
    const std::set<WORD> shown = Sorted(List(before, kMsgAt));
    ASSERT_EQ(shown.size(), 2u);
    const std::set<pid_t> boards = BoardsIn(home_);
    ASSERT_EQ(boards.size(), 2u);
    left_ = boards;
    kill(first, SIGKILL);
    ASSERT_TRUE(programs_.Exited(first));

    pid_t second = 0;
    const HWND main = StartIn(home_, &second);
    ASSERT_NE(main, 0);
    EXPECT_EQ(Sorted(List(main, kMsgAt)), shown) << "the same records, shown by the same boards";
    EXPECT_EQ(BoardsIn(home_), boards) << "no board was started beside them";
    EXPECT_EQ(BoardWindows().size(), 2u);

    // Each is paired with its own board: stopping one job closes one board.
    const WORD stopped = *shown.begin();
    EXPECT_EQ(SendMessage(main, kStopJob, stopped, 0), 0);
    ASSERT_TRUE(WaitUntil([&] { return BoardsIn(home_).size() == 1; }));
    EXPECT_EQ(List(main, kMsgAt), std::vector<WORD>{*shown.rbegin()});
    // EXIT closes the other, as a board of this run.
    PostMessage(main, WM_COMMAND, kExitCommand, MAKELPARAM(0, BN_CLICKED));
    ASSERT_TRUE(programs_.Exited(second));
    EXPECT_TRUE(WaitUntil([&] { return BoardsIn(home_).empty(); }));
    EXPECT_TRUE(BoardWindows().empty());
    EXPECT_TRUE(MessageBoxLog().empty());
}

TEST_F(AdoptTest, ABoardOfAnotherDataFolderIsLeftAlone) {
    const fs::path other = home_ / "other";
    fs::create_directory(other);
    fs::current_path(other);
    WriteMessageJobs({"elsewhere"});
    fs::current_path(home_);
    WriteMessageJobs({"here"});
    const std::set<pid_t> foreign = RunAndKill(other, 1);
    ASSERT_EQ(foreign.size(), 1u);

    pid_t pid = 0;
    const HWND main = StartIn(home_, &pid);
    ASSERT_NE(main, 0);
    // Its own job gets a board of its own; the other folder's board is not listed.
    ASSERT_EQ(List(main, kMsgAt).size(), 1u);
    std::set<pid_t> own;
    ASSERT_TRUE(WaitUntil([&] { return (own = BoardsIn(home_)).size() == 1; }));
    left_.insert(own.begin(), own.end());
    PostMessage(main, WM_COMMAND, kExitCommand, MAKELPARAM(0, BN_CLICKED));
    ASSERT_TRUE(programs_.Exited(pid));
    EXPECT_TRUE(WaitUntil([&] { return BoardsIn(home_).empty(); }));
    EXPECT_EQ(BoardsIn(other), foreign) << "EXIT stops only the boards of its own folder";
    EXPECT_TRUE(MessageBoxLog().empty());
}

TEST_F(AdoptTest, AJobWithStartTimesWaitsBesideItsTakenOverBoardAndStartsNoSecond) {
    WriteMessageJobs({"half past"}, 30);
    pid_t first = 0;
    const HWND before = StartIn(home_, &first, "2026-12-21 12:29:57");
    ASSERT_NE(before, 0);
    ASSERT_TRUE(WaitUntil([&] { return BoardWindows().size() == 1; }, 30000));
    const std::vector<WORD> shown = List(before, kMsgAt);
    ASSERT_EQ(shown.size(), 1u);
    left_ = BoardsIn(home_);
    ASSERT_EQ(left_.size(), 1u);
    kill(first, SIGKILL);
    ASSERT_TRUE(programs_.Exited(first));

    // Started again within the same minute: its scans see the job's minute come.
    pid_t second = 0;
    const HWND main = StartIn(home_, &second, "2026-12-21 12:30:40");
    ASSERT_NE(main, 0);
    EXPECT_EQ(List(main, kMsgAt), shown);
    ASSERT_EQ(List(main, kTimeAt).size(), 1u) << "the job waits for its start times as before";
    // The scan of the next minute has run, so the scans of minute 30 have too.
    ASSERT_TRUE(WaitUntil(
        [] { return ReadLines("KORLAST.DAT") == std::vector<std::string>{"2026-12-21 12:31"}; },
        40000));
    // A second board would be noted as a start; under the faked clocks it may not live long.
    std::vector<std::string> starts;
    for (const std::string& line : ReadLines("KORHIST.LOG"))
        if (line.find("\tstart-") != std::string::npos)
            starts.push_back(line);
    EXPECT_EQ(starts.size(), 1u) << "no second board while the first shows";
    EXPECT_EQ(BoardsIn(home_), left_);
    EXPECT_EQ(List(main, kMsgAt), shown);
    // Stopping the board's job leaves the waiting job waiting.
    EXPECT_EQ(SendMessage(main, kStopJob, shown[0], 0), 0);
    EXPECT_TRUE(WaitUntil([&] { return BoardsIn(home_).empty(); }));
    EXPECT_EQ(List(main, kTimeAt).size(), 1u);
    EXPECT_TRUE(MessageBoxLog().empty());
}
