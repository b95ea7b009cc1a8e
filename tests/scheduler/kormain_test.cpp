// The real kormain on a private desktop: start-up, automatic start, the timer and its messages.
#include "programs.h"
#include "records.h"
#include "scheduler_support.h"
#include "store/jobrecord.h"
#include "win16/codepage.h"
#include "win16/kernel.h"
#include "win16/program.h"
#include "win16/user.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using namespace schedtest;

// wParam is an index into the list of shown jobs. The answer is the record's handle, or 0 past the
// end.
constexpr UINT kMsgAt = WM_USER + 106;
// The same question for the list of jobs that wait for their time.
constexpr UINT kTimeAt = WM_USER + 107;
// wParam is the record of a waiting job, which starts at once. The answer is 0 even when that
// record is not waiting.
constexpr UINT kRunNow = WM_USER + 108;
// Takes a record from either list. The answer is 0 when it was found and 1 when it is in neither
// list.
constexpr UINT kStopJob = WM_USER + 109;
// Moves a shown job to the waiting list as a copy of its record. The answer is 1 for an unknown
// handle too, so it does not tell whether anything moved.
constexpr UINT kHandOver = WM_USER + 110;
// Passes the notice on to the board that shows the record. The answer is 0 for a shown record and
// 1 for another handle.
constexpr UINT kEdited = WM_USER + 112;

// A job of the job file, by the fields the scheduler looks at.
struct Job {
    int16_t type = JOB_MESSAGE;
    int16_t autoStart = 1;
    std::string text = "hello";      // message text, or the program's command line
    // Either empty, for a job without a timer, or all six values, since WriteJobFile reads indexes
    // 0 to 5 unchecked.
    std::vector<int16_t> start = {}; // kind, month, day, hour, minute, weekday
};

void WriteJobFile(const std::vector<Job>& jobs) {
    for (const Job& job : jobs) {
        JOBRECORD record = testsupport::NewJob(job.type, job.text);
        record.AutoStart = job.autoStart;
        record.SaveFlag = 1;
        if (!job.start.empty())
            testsupport::SetStart(record, 0,
                                  {job.start[0], job.start[1], job.start[2], job.start[3],
                                   job.start[4], job.start[5]});
        ASSERT_EQ(KORFILESAVE("KOR2JOB.DAT", &record), 1);
    }
}

// A waiting job that never fires: minute 75 matches no clock.
Job WaitingProgram(const std::string& commandLine) {
    // The timer puts the job on the waiting list at start-up, where tests can reach it with
    // kRunNow or kStopJob without racing the clock.
    return {JOB_PROGRAM, 1, commandLine, {START_HOURLY, 0, 0, 0, 75, 0}};
}

class KormainTest : public testing::Test {
  protected:
    void SetUp() override {
        static char name[] = "kormain-test";
        static char* argv[] = {name, nullptr};
        HINSTANCE previous = 0;
        LPSTR cmdLine = nullptr;
        Win16InitProgram(1, argv, &instance_, &previous, &cmdLine);
        boardDir_ = fs::current_path() / "boards";
        fs::create_directory(boardDir_);
        fs::create_symlink(fs::path(PEER_DIR) / "sched_board_peer", boardDir_ / "korbord");
    }
    void TearDown() override {
        // Each start is its own process group, so what it started goes with it.
        programs_ = {};
        // Boards outlive the scheduler; end the ones this test made.
        for (const std::string& line : BoardEvents("started")) {
            const pid_t board = Field(line, 3);
            kill(board, SIGKILL);
        }
    }

    // Starts kormain in the data directory (this test's current directory).
    pid_t Start(std::vector<std::string> args, const std::string& fakeTime = "") {
        return programs_.Start("kormain", std::move(args), fakeTime).Pid();
    }
    // The scheduler's window once it exists (0 when none appears in time).
    HWND StartAndFind(const std::vector<std::string>& args, const std::string& fakeTime = "") {
        Start(args, fakeTime);
        return FindCreated();
    }
    std::vector<std::string> BoardArgs(std::vector<std::string> more = {}) {
        more.insert(more.begin(), {"/P", boardDir_.string()});
        return more;
    }
    // Whether the process ended within the limit; its exit status in *status.
    bool Exited(pid_t pid, int* status, int limitMs = 15000) {
        return programs_.Exited(pid, status, limitMs);
    }
    // Lines of boards.log that begin with event.
    std::vector<std::string> BoardEvents(const std::string& event) {
        std::vector<std::string> out;
        for (const std::string& line : ReadLines("boards.log"))
            if (line.rfind(event + " ", 0) == 0)
                out.push_back(line);
        return out;
    }
    // A board's line: event, record handle (hexadecimal), window, process id.
    static unsigned long Field(const std::string& line, int index) {
        std::istringstream in(line);
        std::string word;
        for (int i = 0; i <= index; ++i)
            in >> word;
        return std::stoul(word, nullptr, index == 1 ? 16 : 10);
    }
    static HGLOBAL RecordOf(const std::string& line) { return HGLOBAL(Field(line, 1)); }
    static HWND WindowOf(const std::string& line) { return HWND(Field(line, 2)); }
    std::vector<WORD> List(HWND main, UINT message) { return ListByIndex(main, message); }

    // Of two shown jobs, the board that announced ("started" line) and the record of the one
    // that holds its announcement back.
    void FindOnTimeAndLate(HWND main, std::string* onTime, WORD* late) {
        ASSERT_TRUE(WaitUntil([&] { return BoardEvents("started").size() == 1; }));
        *onTime = BoardEvents("started")[0];
        const std::vector<WORD> shown = List(main, kMsgAt);
        ASSERT_EQ(shown.size(), 2u);
        *late = shown[0] == RecordOf(*onTime) ? shown[1] : shown[0];
    }

    // Stops every shown job, last first: each stop must close its own board and no other.
    void StopEachShownJob(HWND main) {
        std::vector<std::string> open = BoardEvents("started");
        const std::vector<WORD> shown = List(main, kMsgAt);
        ASSERT_EQ(shown.size(), open.size());
        for (auto job = shown.rbegin(); job != shown.rend(); ++job) {
            const auto own = std::find_if(open.begin(), open.end(), [&](const std::string& line) {
                return RecordOf(line) == *job;
            });
            ASSERT_NE(own, open.end()) << "no board shows " << *job;
            const HWND board = WindowOf(*own);
            // Taken out before the stop, so that open holds just the boards that must survive it.
            open.erase(own);
            EXPECT_EQ(SendMessage(main, kStopJob, *job, 0), 0);
            ASSERT_TRUE(WaitUntil([&] { return !IsWindow(board); }));
            // The window being gone is not enough: the newest "stopped" line must name this very
            // job.
            EXPECT_EQ(RecordOf(BoardEvents("stopped").back()), *job);
            for (const std::string& other : open)
                EXPECT_TRUE(IsWindow(WindowOf(other))) << "stopping " << *job;
        }
        EXPECT_EQ(List(main, kMsgAt), std::vector<WORD>{});
    }

    HINSTANCE instance_ = 0;
    fs::path boardDir_;
    testsupport::Programs programs_;
};

} // namespace

TEST_F(KormainTest, CommandLines) {
    // Together with the slash this makes a path of 131 characters, which is refused as if no path
    // were given. The slash is not the reason, since a short word such as /D is accepted after /P.
    const std::string tooLong(130, 'd');
    // The message says that /P needs a path name. It ends the start when /P is the last word or
    // its path is too long. Unknown words are ignored, lower-case switches work, and a directory
    // that does not exist raises no message while there is no job to show.
    const struct {
        std::vector<std::string> args;
        bool window;
        std::vector<std::string> log;
    } cases[] = {
        {{"/P"}, false, {"Korvan\t起動パラメタ /P はパス名が必要です"}},
        {{"/D", "/P"}, false, {"Korvan\t起動パラメタ /P はパス名が必要です"}},
        {{"/P", "/" + tooLong}, false, {"Korvan\t起動パラメタ /P はパス名が必要です"}},
        {{"abc", "/x"}, true, {}},
        {{"/p", "nowhere", "/d"}, true, {}},
    };
    for (const auto& c : cases) {
        // The log would otherwise carry the messages of the case before into this one's
        // comparison.
        std::remove(std::getenv("KORVAN_MSGBOX_LOG"));
        const pid_t pid = Start(c.args);
        HWND main = 0;
        int status = 0;
        // A refused command line makes kormain end by itself; one that is accepted has to be
        // closed, or Exited would time out.
        if (c.window) {
            main = FindCreated();
            ASSERT_NE(main, 0) << c.args[0];
            EXPECT_TRUE(IsWindowVisible(main));
            PostMessage(main, WM_CLOSE, 0, 0);
        }
        ASSERT_TRUE(Exited(pid, &status)) << c.args[0];
        EXPECT_TRUE(WIFEXITED(status));
        EXPECT_EQ(MessageBoxLog(), c.log) << c.args[0];
        EXPECT_EQ(FindWindow("Korva2MainClass", nullptr), 0);
    }
}

TEST_F(KormainTest, TheWordAfterPIsTheDirectoryEvenWhenItIsASwitch) {
    // "/P    /D": /D is the board directory, not debug mode, so the board is not found there.
    WriteJobFile({{JOB_MESSAGE, 1, "hi", {}}});
    // The empty arguments stand for the extra blanks between /P and its path, which must be
    // skipped.
    const HWND main = StartAndFind({"/P", "", "", "", "/D"});
    ASSERT_NE(main, 0);
    const auto log = MessageBoxLog();
    ASSERT_EQ(log.size(), 1u);
    // Only the beginning is compared, which leaves the error code open. In debug mode the log
    // would hold a [DEBUG] message instead.
    EXPECT_EQ(log[0].rfind("Korvan\tkorbord.exe の起動に失敗しました  CODE=", 0), 0u) << log[0];
    EXPECT_EQ(List(main, kMsgAt), std::vector<WORD>{});
}

TEST_F(KormainTest, ASecondInstanceLeavesNoTrace) {
    const HWND first = StartAndFind({});
    ASSERT_NE(first, 0);
    // /D would make a full start noticeable through its messages if there were jobs; the second
    // instance has to end before showing anything or replacing the window.
    const pid_t second = Start({"/D"});
    int status = 0;
    ASSERT_TRUE(Exited(second, &status));
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_TRUE(MessageBoxLog().empty());
    EXPECT_EQ(FindWindow("Korva2MainClass", nullptr), first);
    EXPECT_TRUE(IsWindow(first));
}

TEST_F(KormainTest, ASecondSchedulerOnTheSameDataFolderRefusesWhateverItsDesktop) {
    const HWND first = StartAndFind({});
    ASSERT_NE(first, 0);
    // Another display's desktop, where looking for the first one's window finds nothing.
    const std::string own = std::getenv("KORVAN_DESKTOP");
    const std::string other = (fs::current_path() / "other-desktop").string();
    setenv("KORVAN_DESKTOP", other.c_str(), 1);
    const pid_t second = Start({});
    setenv("KORVAN_DESKTOP", own.c_str(), 1);
    int status = 0;
    ASSERT_TRUE(Exited(second, &status));
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(MessageBoxLog(), std::vector<std::string>{
                                   "Korvan\tこのデータフォルダでは別の Korvan が動いています。"});
    EXPECT_TRUE(IsWindow(first));

    // A killed scheduler leaves no lock behind.
    programs_ = {};
    ASSERT_TRUE(WaitUntil([] { return FindWindow("Korva2MainClass", nullptr) == 0; }));
    testsupport::ForgetMessageBoxes();
    const HWND next = StartAndFind({});
    EXPECT_NE(next, 0);
    EXPECT_TRUE(MessageBoxLog().empty());
}

// Automatic program jobs run as the user: a data folder, job file or profile that another user
// owns or may write is refused before any job runs, naming the file and what to change.
TEST_F(KormainTest, AFolderOrFileThatOthersCanChangeIsRefused) {
    const std::string here = fs::current_path().string();
    const std::string othersWrite =
        " は他のユーザーも書き込めるので、その書き込み許可を外してください。";
    struct Case {
        std::function<void()> make;
        std::string log;
        bool needsRoot = false;
    } cases[] = {
        {[] { fs::permissions("KOR2JOB.DAT", fs::perms(0666)); },
         here + "/KOR2JOB.DAT" + othersWrite},
        {[&] { fs::permissions(here, fs::perms(0777)); }, here + othersWrite},
        {[] {
             std::ofstream("korva2.ini") << "[SETUP]\n";
             fs::permissions("korva2.ini", fs::perms(0646));
         },
         here + "/korva2.ini" + othersWrite},
        {[] { ASSERT_EQ(mkfifo("korva2.ini", 0600), 0); },
         here + "/korva2.ini は普通のファイルではないので、取り除いてください。"},
        {[] { ASSERT_EQ(chown("KOR2JOB.DAT", 65534, 65534), 0); },
         here + "/KOR2JOB.DAT は他のユーザーのものなので、自分のものにしてください。", true},
    };
    for (const Case& c : cases) {
        if (c.needsRoot && geteuid() != 0)
            continue; // only root can give a file away
        fs::permissions(here, fs::perms(0700));
        fs::remove("KOR2JOB.DAT");
        fs::remove("korva2.ini");
        WriteJobFile({{JOB_PROGRAM, 1, "touch ran", {}}});
        c.make();
        testsupport::ForgetMessageBoxes();
        const pid_t pid = Start({});
        int status = 0;
        ASSERT_TRUE(Exited(pid, &status)) << c.log;
        EXPECT_EQ(MessageBoxLog(), std::vector<std::string>{"Korvan\t" + c.log});
        EXPECT_FALSE(fs::exists("ran")) << c.log;
    }
    fs::permissions(here, fs::perms(0700));
}

TEST_F(KormainTest, AnAutomaticMessageJobGetsABoardThatTheJobBookCanStop) {
    // The second job has AutoStart 0, so it must appear in neither list and get no board.
    WriteJobFile({{JOB_MESSAGE, 1, "first", {}}, {JOB_MESSAGE, 0, "not automatic", {}}});
    const HWND main = StartAndFind(BoardArgs());
    ASSERT_NE(main, 0);
    ASSERT_TRUE(WaitUntil([&] { return BoardEvents("started").size() == 1; }));
    const std::string started = BoardEvents("started")[0];
    const HGLOBAL record = RecordOf(started);
    const HWND board = WindowOf(started);
    EXPECT_EQ(List(main, kMsgAt), std::vector<WORD>{record});
    EXPECT_EQ(List(main, kTimeAt), std::vector<WORD>{});

    EXPECT_EQ(SendMessage(main, kEdited, record, 0), 0);
    // The neighbouring handle belongs to no shown job, so it is answered with 1 and must not reach
    // the board; the single "edited" line below confirms that.
    EXPECT_EQ(SendMessage(main, kEdited, WORD(record + 1), 0), 1);
    EXPECT_EQ(BoardEvents("edited").size(), 1u);

    EXPECT_EQ(SendMessage(main, kStopJob, record, 0), 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(board); }));
    EXPECT_EQ(BoardEvents("stopped").size(), 1u);
    EXPECT_EQ(List(main, kMsgAt), std::vector<WORD>{});
    EXPECT_EQ(SendMessage(main, kStopJob, record, 0), 1) << "gone from both lists";
    EXPECT_TRUE(MessageBoxLog().empty());
}

TEST_F(KormainTest, ABoardThatEndsLeavesBothLists) {
    WriteJobFile({{JOB_MESSAGE, 1, "a", {}}, {JOB_MESSAGE, 1, "b", {}}});
    const HWND main = StartAndFind(BoardArgs());
    ASSERT_TRUE(WaitUntil([&] { return BoardEvents("started").size() == 2; }));
    ASSERT_EQ(List(main, kMsgAt).size(), 2u);
    const std::string first = BoardEvents("started")[0];
    const std::string second = BoardEvents("started")[1];
    // The user closes one board: it tells the scheduler.
    PostMessage(WindowOf(first), WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(WindowOf(first)); }));
    // Asked without waiting, so the scheduler must have dropped the job by the time the board's
    // window is gone.
    EXPECT_EQ(List(main, kMsgAt), std::vector<WORD>{RecordOf(second)});
    // The remaining pair still matches: stopping it reaches its own board.
    EXPECT_EQ(SendMessage(main, kStopJob, RecordOf(second), 0), 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(WindowOf(second)); }));
}

TEST_F(KormainTest, AHandOverKeepsJobsAndBoardsPaired) {
    WriteJobFile({{JOB_MESSAGE, 1, "a", {}}, {JOB_MESSAGE, 1, "b", {}}});
    const HWND main = StartAndFind(BoardArgs());
    ASSERT_TRUE(WaitUntil([&] { return BoardEvents("started").size() == 2; }));
    // The list order is the scheduler's; find which board shows which job.
    const std::vector<WORD> shown = List(main, kMsgAt);
    ASSERT_EQ(shown.size(), 2u);
    std::string handed, kept;
    for (const std::string& line : BoardEvents("started"))
        (RecordOf(line) == shown[0] ? handed : kept) = line;
    ASSERT_FALSE(handed.empty());
    ASSERT_FALSE(kept.empty());

    // The job leaves the shown list and its copy enters the waiting list, but the board stays
    // open. The scheduler must drop the board from its pairing together with the job, or the
    // remaining job would point to the wrong window.
    EXPECT_EQ(SendMessage(main, kHandOver, RecordOf(handed), 0), 1);
    const std::vector<WORD> waiting = List(main, kTimeAt);
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_NE(waiting[0], RecordOf(handed)) << "the waiting list holds its own copy";
    // Global handles are valid across the programs here, so the test can ask for the size of a
    // block that kormain's side uses; 0 would mean it was freed.
    EXPECT_EQ(GlobalSize(RecordOf(handed)), 917u) << "the sender keeps its block";
    EXPECT_EQ(List(main, kMsgAt), std::vector<WORD>{RecordOf(kept)});
    // Stopping the remaining job must close its own board, not the handed-over one.
    EXPECT_EQ(SendMessage(main, kStopJob, RecordOf(kept), 0), 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(WindowOf(kept)); }));
    EXPECT_TRUE(IsWindow(WindowOf(handed)));
    // No list holds this handle. The answer is still 1, so the unchanged waiting list is the real
    // check.
    EXPECT_EQ(SendMessage(main, kHandOver, 0x7777, 0), 1);
    EXPECT_EQ(List(main, kTimeAt).size(), 1u);
}

TEST_F(KormainTest, BoardsStartedTogetherEachStopWithTheirOwnJob) {
    // Boards that name their record may announce in any order: the first announces last.
    std::vector<Job> jobs(6, Job{JOB_MESSAGE, 1, "together", {}});
    // This text makes the peer hold back its announcement until the five other boards have made
    // theirs. Pairing by order of arrival would give the first job the second job's window, which
    // StopEachShownJob would notice.
    jobs[0].text = "after 5";
    WriteJobFile(jobs);
    const HWND main = StartAndFind(BoardArgs());
    ASSERT_NE(main, 0);
    ASSERT_TRUE(WaitUntil([&] { return BoardEvents("started").size() == 6; }));
    StopEachShownJob(main);
    EXPECT_TRUE(MessageBoxLog().empty());
}

TEST_F(KormainTest, ABoardWhoseJobWasStoppedWhileItStartedIsClosedWhenItAnnounces) {
    WriteJobFile({{JOB_MESSAGE, 1, "after 9", {}}, {JOB_MESSAGE, 1, "on time", {}}});
    const HWND main = StartAndFind(BoardArgs());
    ASSERT_NE(main, 0);
    std::string onTime;
    WORD late = 0;
    ASSERT_NO_FATAL_FAILURE(FindOnTimeAndLate(main, &onTime, &late));
    // Stopped before its board has said which window it is: only the job leaves the lists.
    EXPECT_EQ(SendMessage(main, kStopJob, late, 0), 0);
    EXPECT_EQ(List(main, kMsgAt), std::vector<WORD>{RecordOf(onTime)});
    std::ofstream("announce-now").put('\n');
    ASSERT_TRUE(WaitUntil([&] { return BoardEvents("stopped").size() == 1; }));
    EXPECT_EQ(RecordOf(BoardEvents("stopped")[0]), late);
    // The board that was on time still pairs with its own job.
    EXPECT_EQ(SendMessage(main, kStopJob, RecordOf(onTime), 0), 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(WindowOf(onTime)); }));
    EXPECT_EQ(BoardEvents("stopped").size(), 2u);
}

TEST_F(KormainTest, BoardsThatAnnounceWithoutTheirRecordPairInStartingOrder) {
    // Set before the start so that kormain, and through it the boards, inherit it. It can be
    // removed right afterwards, because the child already has its own copy of the environment.
    setenv("SCHED_BOARD_ANNOUNCE_ZERO", "1", 1);
    // Without a record in the announcement only the order can pair boards and jobs. The second job
    // therefore waits on a timer that never fires and is started by hand once the first board is
    // known.
    WriteJobFile({{JOB_MESSAGE, 1, "first", {}},
                  {JOB_MESSAGE, 1, "second", {START_HOURLY, 0, 0, 0, 75, 0}}});
    const HWND main = StartAndFind(BoardArgs());
    unsetenv("SCHED_BOARD_ANNOUNCE_ZERO");
    ASSERT_NE(main, 0);
    ASSERT_TRUE(WaitUntil([&] { return BoardEvents("started").size() == 1; }));
    const std::vector<WORD> waiting = List(main, kTimeAt);
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_EQ(SendMessage(main, kRunNow, waiting[0], 0), 0);
    ASSERT_TRUE(WaitUntil([&] { return BoardEvents("started").size() == 2; }));
    StopEachShownJob(main);
}

TEST_F(KormainTest, AnAutomaticProgramJobRuns) {
    WriteJobFile({{JOB_PROGRAM, 1, "/usr/bin/touch program-ran", {}}});
    const HWND main = StartAndFind({});
    ASSERT_NE(main, 0);
    EXPECT_TRUE(WaitUntil([] { return fs::exists("program-ran"); }));
    // Nothing is left to stop or show once a program runs, so its job stays in neither list.
    EXPECT_EQ(List(main, kMsgAt), std::vector<WORD>{});
    EXPECT_EQ(List(main, kTimeAt), std::vector<WORD>{});
}

TEST_F(KormainTest, FailuresToStartAreReportedAndTheJobDropped) {
    // The directory exists but holds no korbord, so starting the board fails and not the reading
    // of /P.
    fs::create_directory("empty");
    WriteJobFile({{JOB_MESSAGE, 1, "no board", {}}, {JOB_PROGRAM, 1, "no-such-program-here", {}}});
    const HWND main = StartAndFind({"/P", (fs::current_path() / "empty").string()});
    ASSERT_NE(main, 0);
    // One message per job, in the order of the job file; the second job is still tried after the
    // first has failed. The ending is a backslash and the letter n, not a line break.
    EXPECT_EQ(MessageBoxLog(), (std::vector<std::string>{
                                   "Korvan\tkorbord.exe の起動に失敗しました  CODE=2\\n",
                                   "Korvan\tno-such-program-here の起動に失敗しました  CODE=2\\n",
                               }));
    EXPECT_EQ(List(main, kMsgAt), std::vector<WORD>{});
}

TEST_F(KormainTest, DebugModeListsTheJobWithoutABoard) {
    WriteJobFile({{JOB_MESSAGE, 1, "debug", {}}});
    const HWND main = StartAndFind(BoardArgs({"/D"}));
    ASSERT_NE(main, 0);
    const std::vector<WORD> shown = List(main, kMsgAt);
    ASSERT_EQ(shown.size(), 1u);
    char expected[64];
    // The message must show the same handle as the list, in at least four hexadecimal digits:
    // 0x1a6 appears as 01a6.
    std::snprintf(expected, sizeof expected, "情報\t[DEBUG] hOption %04x", unsigned(shown[0]));
    EXPECT_EQ(MessageBoxLog(), std::vector<std::string>{expected});
    EXPECT_FALSE(fs::exists("boards.log"));
    // No board to close: the job just leaves the list.
    EXPECT_EQ(SendMessage(main, kStopJob, shown[0], 0), 0);
    EXPECT_EQ(List(main, kMsgAt), std::vector<WORD>{});
}

TEST_F(KormainTest, WaitingJobsRunNowStopAndAnswerByIndex) {
    Job once = WaitingProgram("/usr/bin/touch ran-once");
    once.start = {START_NONE, 0, 0, 0, 0, 0}; // waits for nothing but a run by hand
    WriteJobFile({WaitingProgram("/usr/bin/touch ran-1"), WaitingProgram("/usr/bin/touch ran-2"),
                  WaitingProgram("/usr/bin/touch ran-3"), once});
    const HWND main = StartAndFind({});
    ASSERT_NE(main, 0);
    const std::vector<WORD> waiting = List(main, kTimeAt);
    ASSERT_EQ(waiting.size(), 4u);
    EXPECT_EQ(SendMessage(main, kTimeAt, 4, 0), 0);
    EXPECT_EQ(SendMessage(main, kTimeAt, 0xFFFF, 0), 0);
    EXPECT_EQ(SendMessage(main, kMsgAt, 0, 0), 0);

    // A job with start times run by hand waits on for them.
    EXPECT_EQ(SendMessage(main, kRunNow, waiting[2], 0), 0);
    EXPECT_TRUE(WaitUntil([] { return fs::exists("ran-3"); }));
    EXPECT_EQ(List(main, kTimeAt), waiting);
    EXPECT_EQ(GlobalSize(waiting[2]), 917u);
    // One without them leaves the list, and its started program's record is freed.
    EXPECT_EQ(SendMessage(main, kRunNow, waiting[3], 0), 0);
    EXPECT_TRUE(WaitUntil([] { return fs::exists("ran-once"); }));
    EXPECT_EQ(List(main, kTimeAt), (std::vector<WORD>{waiting[0], waiting[1], waiting[2]}));
    EXPECT_EQ(GlobalSize(waiting[3]), 0u);
    EXPECT_EQ(SendMessage(main, kRunNow, waiting[3], 0), 0) << "not waiting: nothing happens";

    EXPECT_EQ(SendMessage(main, kStopJob, waiting[0], 0), 0);
    EXPECT_EQ(GlobalSize(waiting[0]), 0u) << "a stopped waiting job's record is freed";
    EXPECT_EQ(List(main, kTimeAt), (std::vector<WORD>{waiting[1], waiting[2]}));
    EXPECT_EQ(SendMessage(main, kStopJob, 0x7777, 0), 1);
    EXPECT_FALSE(fs::exists("ran-1"));
    EXPECT_FALSE(fs::exists("ran-2"));

    // Closing the scheduler frees the records that still wait.
    PostMessage(main, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(main); }));
    EXPECT_TRUE(WaitUntil([&] { return GlobalSize(waiting[1]) == 0; }));
    EXPECT_TRUE(WaitUntil([&] { return GlobalSize(waiting[2]) == 0; }));
}

// The minute logic (too early, once a minute) is tested in process under a set clock; this is
// the real firing.
TEST_F(KormainTest, AWaitingJobFiresInTheFirstTickOfItsMinuteAndWaitsOn) {
    // Ticks every five seconds from 12:29:57: 12:30:02 fires.
    WriteJobFile(
        {{JOB_PROGRAM, 1, "/bin/sh -c \"echo fired >> fired.log\"", {START_DAILY, 0, 0, 12, 30, 0}},
         {JOB_MESSAGE, 1, "board at 12:30", {START_DAILY, 0, 0, 12, 30, 0}}});
    const HWND main = StartAndFind(BoardArgs(), "2026-12-21 12:29:57");
    ASSERT_NE(main, 0);
    const std::vector<WORD> waiting = List(main, kTimeAt);
    ASSERT_EQ(waiting.size(), 2u);
    ASSERT_TRUE(WaitUntil([] { return fs::exists("fired.log"); }, 30000));
    ASSERT_TRUE(WaitUntil([&] { return BoardEvents("started").size() == 1; }));
    // Both wait for the next day; the board shows a copy of its own.
    EXPECT_EQ(List(main, kTimeAt), waiting);
    const WORD shown = WORD(RecordOf(BoardEvents("started")[0]));
    EXPECT_EQ(List(main, kMsgAt), std::vector<WORD>{shown});
    EXPECT_NE(shown, waiting[0]);
    EXPECT_NE(shown, waiting[1]);
    EXPECT_EQ(ReadLines("fired.log").size(), 1u);
    EXPECT_EQ(BoardEvents("started").size(), 1u);
    EXPECT_TRUE(MessageBoxLog().empty());
}

TEST_F(KormainTest, SwitchingTo3DWithoutItsLibrarySaysSoAndGoesOn) {
    SETPROFILE3D(0);
    const fs::path libs = fs::current_path() / "libs";
    fs::create_directory(libs);
    for (const char* name : {"libwin16core.so", "libwin16.so", "libkorva2store.so", "libkorva2.so"})
        fs::copy_file(fs::path(LIB_DIR) / name, libs / name);
    setenv("LD_LIBRARY_PATH", libs.c_str(), 1);
    const HWND main = StartAndFind({});
    unsetenv("LD_LIBRARY_PATH");
    ASSERT_NE(main, 0);
    PostMessage(main, WM_SYSCOMMAND, 110, 0);
    ASSERT_TRUE(WaitUntil([] { return !MessageBoxLog().empty(); }));
    EXPECT_EQ(MessageBoxLog(),
              std::vector<std::string>{"Korvan\tCTL3D.DLL のロードに失敗しました。"});
    EXPECT_EQ(GETPROFILE3D(), 0) << "the setting stays off";
    EXPECT_EQ(SendMessage(main, WM_NULL, 0, 0), 0);
    EXPECT_TRUE(IsWindow(main)) << "the scheduler goes on";
}

TEST_F(KormainTest, ThreeDimensionalDialogsNeedTheirLibrary) {
    SETPROFILE3D(1);
    const HWND main = StartAndFind({});
    ASSERT_NE(main, 0) << "the library beside libwin16.so is found";
    EXPECT_TRUE(MessageBoxLog().empty());
    PostMessage(main, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(main); }));

    // The same libraries without libctl3d.so: the scheduler refuses to start.
    const fs::path libs = fs::current_path() / "libs";
    fs::create_directory(libs);
    for (const char* name : {"libwin16core.so", "libwin16.so", "libkorva2store.so", "libkorva2.so"})
        fs::copy_file(fs::path(LIB_DIR) / name, libs / name);
    setenv("LD_LIBRARY_PATH", libs.c_str(), 1);
    const pid_t pid = Start({});
    unsetenv("LD_LIBRARY_PATH");
    int status = 0;
    ASSERT_TRUE(Exited(pid, &status));
    EXPECT_EQ(MessageBoxLog(),
              std::vector<std::string>{"Korvan\tCTL3D.DLL のロードに失敗しました。"});
    EXPECT_EQ(FindWindow("Korva2MainClass", nullptr), 0);
    EXPECT_EQ(GETPROFILE3D(), 1) << "the setting stays for the next start";
}

// The process ids of the real boards showing record (by their command line).
static std::vector<pid_t> BoardProcesses(HGLOBAL record) {
    char handle[16];
    std::snprintf(handle, sizeof handle, "%x", unsigned(record));
    std::vector<pid_t> pids;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream in(entry.path() / "cmdline");
        std::string program, argument;
        std::getline(in, program, '\0');
        std::getline(in, argument, '\0');
        if (fs::path(program).filename() == "korbord" && argument == handle)
            pids.push_back(pid_t(std::stoi(name)));
    }
    return pids;
}

// The board is the one beside the scheduler: neither a file of that name in the data folder
// nor one earlier in PATH stands in for it.
TEST_F(KormainTest, TheBoardStartedIsTheOneBesideTheScheduler) {
    const std::string impostor = "#!/bin/sh\ntouch \"$(dirname \"$0\")/impostor-ran\"\n";
    fs::create_directory("bin");
    for (const char* path : {"korbord", "korbord.exe", "bin/korbord", "bin/KORBORD.EXE"}) {
        std::ofstream(path) << impostor;
        fs::permissions(path, fs::perms(0755));
    }
    WriteJobFile({{JOB_MESSAGE, 1, "the real board", {}}});
    const std::string path = std::getenv("PATH");
    setenv("PATH", ((fs::current_path() / "bin").string() + ":" + path).c_str(), 1);
    const HWND main = StartAndFind({});
    setenv("PATH", path.c_str(), 1);
    ASSERT_NE(main, 0);
    std::vector<WORD> shown;
    ASSERT_TRUE(WaitUntil([&] { return (shown = List(main, kMsgAt)).size() == 1; }));
    std::vector<pid_t> boards;
    ASSERT_TRUE(WaitUntil([&] { return (boards = BoardProcesses(shown[0])).size() == 1; }));
    EXPECT_EQ(fs::read_symlink("/proc/" + std::to_string(boards[0]) + "/exe"),
              fs::canonical(BIN_DIR "/korbord"));
    kill(boards[0], SIGKILL);
    EXPECT_FALSE(fs::exists("impostor-ran"));
    EXPECT_FALSE(fs::exists("bin/impostor-ran"));
}

// A board shows its window only after it has announced it to the scheduler.
static int ShownBoardWindows() {
    int count = 0;
    EnumWindows(
        [](HWND window, LPARAM counter) -> BOOL {
            char name[64] = {};
            GetClassName(window, name, sizeof name);
            if (std::strcmp(name, "Korva2BordClass") == 0 && IsWindowVisible(window))
                ++*reinterpret_cast<int*>(counter);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    return count;
}

TEST_F(KormainTest, ABoardKilledWithoutItsNoticeLeavesTheListsAndItsTimerJobStillWaits) {
    // A real board, started at its minute, never ending by itself.
    WriteJobFile({{JOB_MESSAGE, 1, "killed board", {START_HOURLY, 0, 0, 0, 30, 0}},
                  {JOB_MESSAGE, 1, "crashed board", {}}});
    const HWND main = StartAndFind({}, "2026-12-21 12:29:57");
    ASSERT_NE(main, 0);
    ASSERT_TRUE(WaitUntil([&] { return List(main, kMsgAt).size() == 2; }, 30000));
    // Both boards have announced their windows.
    ASSERT_TRUE(WaitUntil([] { return ShownBoardWindows() == 2; }));
    const std::vector<WORD> shown = List(main, kMsgAt);
    for (WORD record : shown) {
        std::vector<pid_t> boards;
        ASSERT_TRUE(WaitUntil([&] { return (boards = BoardProcesses(record)).size() == 1; }));
        kill(boards[0], SIGKILL);
    }

    ASSERT_TRUE(WaitUntil([&] { return List(main, kMsgAt).empty(); }));
    // The timer job still waits; both dead boards' records are freed, the timer job's being
    // a copy of the waiting one.
    const std::vector<WORD> waiting = List(main, kTimeAt);
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_EQ(ISTIMER(waiting[0]), 1);
    for (WORD record : shown) {
        EXPECT_NE(record, waiting[0]);
        EXPECT_EQ(GlobalSize(record), 0u) << "nobody else frees a dead board's record";
    }
    EXPECT_EQ(List(main, kMsgAt), std::vector<WORD>{});
    EXPECT_TRUE(MessageBoxLog().empty());
}

namespace {

constexpr UINT kExitCommand = 183;

void PressExit(HWND main) {
    PostMessage(main, WM_COMMAND, kExitCommand, MAKELPARAM(0, BN_CLICKED));
}

bool ProcessGone(pid_t process) {
    if (kill(process, 0) != 0)
        return true;
    // An ended process nobody has reaped yet counts as gone.
    std::ifstream stat("/proc/" + std::to_string(process) + "/stat");
    std::string line;
    std::getline(stat, line);
    const size_t name = line.rfind(')');
    return name == std::string::npos || line.substr(name + 2, 1) == "Z";
}

} // namespace

TEST_F(KormainTest, ExitRightAfterTwoBoardsStartLeavesNoBoardBehind) {
    // Real boards, told to end while they may still be starting.
    WriteJobFile({{JOB_MESSAGE, 1, "one", {}}, {JOB_MESSAGE, 1, "two", {}}});
    for (int round = 0; round < 20; ++round) {
        const pid_t pid = Start({});
        const HWND main = FindCreated();
        ASSERT_NE(main, 0) << round;
        std::vector<WORD> shown;
        ASSERT_TRUE(WaitUntil([&] { return (shown = List(main, kMsgAt)).size() == 2; })) << round;
        std::vector<pid_t> boards;
        ASSERT_TRUE(WaitUntil([&] {
            boards.clear();
            for (WORD record : shown)
                for (pid_t board : BoardProcesses(record))
                    boards.push_back(board);
            return boards.size() == 2;
        })) << round;
        PressExit(main);
        int status = 0;
        ASSERT_TRUE(Exited(pid, &status)) << round;
        const bool allGone =
            WaitUntil([&] { return std::all_of(boards.begin(), boards.end(), ProcessGone); });
        for (pid_t board : boards)
            kill(board, SIGKILL);
        ASSERT_TRUE(allGone) << "round " << round;
        EXPECT_EQ(FindWindow("Korva2BordClass", nullptr), 0) << round;
    }
    EXPECT_TRUE(MessageBoxLog().empty());
}

TEST_F(KormainTest, TheEndClosesABoardThatAnnouncesLateAndEndsOneThatNeverDoes) {
    WriteJobFile({{JOB_MESSAGE, 1, "on time", {}}, {JOB_MESSAGE, 1, "after 9", {}}});
    // The late board announces (or not) within this wait of the scheduler's end.
    setenv("KORVAN_BOARD_START_WAIT_MS", "2000", 1);
    const struct {
        bool exit;     // EXIT, or the system menu's close
        bool announce; // the late board announces while the scheduler ends
    } cases[] = {{true, false}, {true, true}, {false, false}};
    for (const auto& c : cases) {
        std::remove("boards.log");
        std::remove("announce-now");
        const pid_t pid = Start(BoardArgs());
        const HWND main = FindCreated();
        ASSERT_NE(main, 0);
        std::string onTime;
        WORD late = 0;
        ASSERT_NO_FATAL_FAILURE(FindOnTimeAndLate(main, &onTime, &late));
        std::vector<pid_t> lateBoard;
        ASSERT_TRUE(WaitUntil([&] { return (lateBoard = BoardProcesses(late)).size() == 1; }));

        if (c.exit)
            PressExit(main);
        else
            PostMessage(main, WM_CLOSE, 0, 0);
        if (c.announce) {
            // The announced board is stopped first: the scheduler is ending from then on.
            ASSERT_TRUE(WaitUntil([&] { return BoardEvents("stopped").size() == 1; }));
            std::ofstream("announce-now").put('\n');
        }
        int status = 0;
        ASSERT_TRUE(Exited(pid, &status));
        EXPECT_TRUE(WaitUntil([&] { return ProcessGone(lateBoard[0]); }))
            << "exit " << c.exit << " announce " << c.announce;
        kill(lateBoard[0], SIGKILL);
        std::vector<WORD> stopped;
        for (const std::string& line : BoardEvents("stopped"))
            stopped.push_back(WORD(RecordOf(line)));
        std::vector<WORD> expected;
        if (c.exit)
            expected.push_back(WORD(RecordOf(onTime)));
        if (c.announce)
            expected.push_back(late);
        EXPECT_EQ(stopped, expected) << "exit " << c.exit << " announce " << c.announce;
        // After a close the boards that had announced go on alone.
        EXPECT_EQ(IsWindow(WindowOf(onTime)) != 0, !c.exit);
        kill(pid_t(Field(onTime, 3)), SIGKILL);
    }
}

TEST_F(KormainTest, ABoardThatDiesBeforeItAnnouncesGivesUpItsPlaceholder) {
    WriteJobFile({{JOB_MESSAGE, 1, "after 9", {}},
                  {JOB_MESSAGE, 1, "after 9", {START_HOURLY, 0, 0, 0, 75, 0}}});
    const HWND main = StartAndFind(BoardArgs());
    ASSERT_NE(main, 0);
    const std::vector<WORD> waiting = List(main, kTimeAt);
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_EQ(SendMessage(main, kRunNow, waiting[0], 0), 0);
    const std::vector<WORD> shown = List(main, kMsgAt);
    ASSERT_EQ(shown.size(), 2u);
    for (WORD record : shown) {
        std::vector<pid_t> boards;
        ASSERT_TRUE(WaitUntil([&] { return (boards = BoardProcesses(record)).size() == 1; }));
        kill(boards[0], SIGKILL);
    }
    ASSERT_TRUE(WaitUntil([&] { return List(main, kMsgAt).empty(); }));
    // The timer job waits again under its record; the other record is freed.
    EXPECT_EQ(List(main, kTimeAt), std::vector<WORD>{waiting[0]});
    for (WORD record : shown)
        if (record != waiting[0])
            EXPECT_EQ(GlobalSize(record), 0u);
    EXPECT_EQ(SendMessage(main, kStopJob, shown[0] == waiting[0] ? shown[1] : shown[0], 0), 1)
        << "in neither list";
    EXPECT_TRUE(BoardEvents("started").empty());
    EXPECT_TRUE(MessageBoxLog().empty());
}

// The real scheduler started at 10:05 after a run that ended at 09:50: the message job of
// 09:55 comes once, late, with its minute; the program job's window is none by default.
TEST_F(KormainTest, AStartAfterAMissedMinuteShowsTheMessageLateOnceAndTheHistorySaysSo) {
    WriteJobFile(
        {{JOB_PROGRAM, 1, "/bin/sh -c \"echo fired >> fired.log\"", {START_DAILY, 0, 0, 9, 55, 0}},
         {JOB_MESSAGE, 1, "missed at 09:55", {START_DAILY, 0, 0, 9, 55, 0}}});
    std::ofstream("KORLAST.DAT") << "2026-12-21 09:50\n";
    const pid_t scheduler = Start(BoardArgs(), "2026-12-21 10:05:20");
    const HWND main = FindCreated();
    ASSERT_NE(main, 0);
    ASSERT_TRUE(WaitUntil([&] { return BoardEvents("started").size() == 1; }));
    EXPECT_EQ(ReadLines("late.log"), std::vector<std::string>{"09:55"});
    EXPECT_EQ(ReadLines("KORLAST.DAT"), std::vector<std::string>{"2026-12-21 10:05"});
    EXPECT_EQ(List(main, kTimeAt).size(), 2u) << "both wait for the next day";
    PressExit(main);
    int status = 0;
    ASSERT_TRUE(Exited(scheduler, &status));
    EXPECT_FALSE(fs::exists("fired.log"));
    std::vector<std::string> events;
    for (const std::string& line : ReadLines("KORHIST.LOG")) {
        std::istringstream fields(line);
        std::string date, time, event;
        fields >> date >> time >> event;
        events.push_back(event);
        EXPECT_NE(line.find("missed at 09:55"), std::string::npos) << line;
    }
    EXPECT_EQ(events, (std::vector<std::string>{"start-late", "end-exit"}));
    EXPECT_EQ(BoardEvents("started").size(), 1u);
    EXPECT_TRUE(MessageBoxLog().empty());
}
