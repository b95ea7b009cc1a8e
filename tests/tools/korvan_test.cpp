// The korvan launcher, run as the user runs it, beside a stand-in scheduler that reports where
// and how it was started; and every program's one sentence without a display.
#include "jobrecord.h"
#include "run_program.h"
#include "common/protocol.h"

#include "win16/codepage.h"
#include "win16/program.h"
#include "win16/user.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

int g_showBar = 0; // the running scheduler's requests to show its bar

const char kNoDisplay[] =
    "Korvan needs a display: start it from a desktop session, or under xvfb-run.\n";

// A copy of the launcher with a kormain beside it that writes its folder and arguments, in a
// tree of its own that finds the libraries where an installed one does.
class Launcher : public testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(bin_);
        fs::copy_file(BIN_DIR "/korvan", bin_ / "korvan");
        fs::create_directories(bin_.parent_path() / "lib");
        fs::create_directory_symlink(LIB_DIR, bin_.parent_path() / "lib" / "korvan");
        std::ofstream(bin_ / "kormain")
            << "#!/bin/sh\npwd > \"$STARTED\"\necho \"$@\" >> \"$STARTED\"\n";
        fs::permissions(bin_ / "kormain", fs::perms::owner_all);
    }

    spawntest::Result Start(spawntest::Changes changes, std::vector<std::string> args = {}) {
        changes.emplace("STARTED", started_.string());
        changes.emplace("KORVAN_HOME", home_.string());
        args.insert(args.begin(), (bin_ / "korvan").string());
        return spawntest::Run(args, changes);
    }

    // The folder and the arguments the stand-in scheduler was started with.
    std::vector<std::string> Started() {
        std::vector<std::string> lines;
        std::ifstream in(started_);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    static mode_t Mode(const fs::path& path) {
        struct stat st {};
        stat(path.c_str(), &st);
        return st.st_mode & 07777;
    }

    const fs::path bin_ = fs::absolute("bin");
    const fs::path started_ = fs::absolute("started");
    const fs::path home_ = fs::absolute("home/deeper/korvan");
};

TEST_F(Launcher, MakesAPrivateDataDirectoryWithAWelcomeJobAndStartsTheSchedulerThere) {
    const auto result = Start({}, {"/D"});
    ASSERT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(Started(), (std::vector<std::string>{home_.string(), "/D"}));
    EXPECT_EQ(Mode(home_), 0700u);
    EXPECT_EQ(Mode(home_.parent_path()), 0700u);

    const std::string jobs = (home_ / "KOR2JOB.DAT").string();
    ASSERT_EQ(GETRECORDCOUNT(jobs.c_str()), 1);
    JOBRECORD welcome;
    ASSERT_EQ(KORFILEREAD(jobs.c_str(), &welcome, KORFILE_FIRST), 1);
    EXPECT_EQ(welcome.JobType, JOB_MESSAGE);
    EXPECT_EQ(welcome.AutoStart, 1);
    EXPECT_EQ(welcome.RepeatCount, 2);
    EXPECT_EQ(welcome.Position, POSITION_BOTTOM_RIGHT); // clear of the bar at the top left
    EXPECT_EQ(std::string(welcome.MessageText).rfind(SJ("ようこそ"), 0), 0u);

    // Only the very first start seeds it.
    ASSERT_EQ(Start({}).code, 0);
    EXPECT_EQ(GETRECORDCOUNT(jobs.c_str()), 1);
}

TEST_F(Launcher, LeavesAnExistingDirectoryAndJobFileAsTheyAre) {
    fs::create_directories(home_);
    fs::permissions(home_, fs::perms(0755));
    const std::string jobs = (home_ / "KOR2JOB.DAT").string();
    // An empty job file: the user deleted every job, and gets no welcome again.
    JOBRECORD job;
    korva2::FillNewRecord(&job);
    ASSERT_EQ(KORFILESAVE(jobs.c_str(), &job), 1);
    ASSERT_EQ(korva2::RemoveRecord(jobs.c_str(), 0), 1);
    ASSERT_EQ(Start({}).code, 0);
    EXPECT_EQ(Mode(home_), 0755u);
    EXPECT_EQ(GETRECORDCOUNT(jobs.c_str()), 0);
}

TEST_F(Launcher, FindsTheDataDirectoryFromTheEnvironment) {
    const std::string here = fs::current_path().string();
    const struct {
        spawntest::Changes env;
        std::string expected;
    } cases[] = {
        {{{"XDG_DATA_HOME", here + "/data"}}, home_.string()}, // KORVAN_HOME wins
        {{{"KORVAN_HOME", std::nullopt}, {"XDG_DATA_HOME", here + "/data"}}, here + "/data/korvan"},
        {{{"KORVAN_HOME", std::nullopt}, {"XDG_DATA_HOME", "relative"}, {"HOME", here}},
         here + "/.local/share/korvan"},
        {{{"KORVAN_HOME", std::nullopt}, {"XDG_DATA_HOME", std::nullopt}, {"HOME", here}},
         here + "/.local/share/korvan"},
    };
    for (const auto& c : cases) {
        auto env = c.env;
        env.emplace("KORVAN_HOME", home_.string());
        ASSERT_EQ(Start(env).code, 0) << c.expected;
        EXPECT_EQ(Started().at(0), c.expected);
    }
}

// Automatic program jobs run as the user: a data directory, job file or profile that another
// user owns or may write is refused before the scheduler starts, in one sentence.
TEST_F(Launcher, RefusesADataDirectoryOrFileThatOthersCanChange) {
    const std::string writable =
        " can be changed by other users; take away their write permission (chmod o-w).\n";
    const fs::path theirs = fs::absolute("theirs");
    const struct {
        const char* name;
        std::function<void(const fs::path&)> make;
        std::string shown; // the path named, relative to the case's data directory
        std::string problem;
        bool needsRoot = false;
    } cases[] = {
        {"folder", [](const fs::path& d) { fs::permissions(d, fs::perms(0777)); }, "", writable},
        {"jobs",
         [](const fs::path& d) {
             std::ofstream(d / "KOR2JOB.DAT");
             fs::permissions(d / "KOR2JOB.DAT", fs::perms(0646));
         },
         "/KOR2JOB.DAT", writable},
        {"profile",
         [](const fs::path& d) {
             std::ofstream(d / "korva2.ini");
             fs::permissions(d / "korva2.ini", fs::perms(0666));
         },
         "/korva2.ini", writable},
        {"pipe", [](const fs::path& d) { mkfifo((d / "korva2.ini").c_str(), 0600); }, "/korva2.ini",
         " is not a regular file; remove it.\n"},
        {"linked",
         [&](const fs::path& d) {
             fs::create_directories(theirs);
             chown(theirs.c_str(), 65534, 65534);
             fs::remove(d);
             fs::create_directory_symlink(theirs, d);
         },
         "",
         " belongs to another user; use a data directory of your own (KORVAN_HOME) or make it "
         "yours with chown.\n",
         true},
    };
    for (const auto& c : cases) {
        if (c.needsRoot && geteuid() != 0)
            continue; // only root can give a folder away
        const fs::path home = fs::absolute(c.name);
        fs::create_directories(home);
        fs::permissions(home, fs::perms(0700));
        c.make(home);
        const auto result = Start({{"KORVAN_HOME", home.string()}});
        EXPECT_EQ(result.code, 1) << c.name;
        EXPECT_EQ(result.err, "korvan: " + home.string() + c.shown + c.problem) << c.name;
        EXPECT_FALSE(fs::exists(started_)) << c.name;
        EXPECT_FALSE(fs::exists(home / "KOR2JOB.DAT") && c.shown.empty()) << c.name;
    }
}

TEST_F(Launcher, SaysKorvanIsAlreadyRunningAndEndsWell) {
    static char name[] = "korvan-test";
    static char* argv[] = {name, nullptr};
    HINSTANCE self = 0, previous = 0;
    LPSTR cmdLine = nullptr;
    Win16InitProgram(1, argv, &self, &previous, &cmdLine);
    WNDCLASS wc{};
    wc.lpfnWndProc = [](HWND h, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_KOR_SHOWBAR)
            ++g_showBar;
        return DefWindowProc(h, message, wParam, lParam);
    };
    wc.hInstance = self;
    wc.lpszClassName = "Korva2MainClass";
    ASSERT_NE(RegisterClass(&wc), 0);
    ASSERT_NE(CreateWindow("Korva2MainClass", "Korvan", WS_OVERLAPPED, 0, 0, 100, 30, 0, 0, self,
                           nullptr),
              0);
    const auto result = Start({});
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.err, "Korvan is already running on this display.\n");
    EXPECT_FALSE(fs::exists(started_)); // no second scheduler
    // The running scheduler is asked to show its bar, once.
    for (int i = 0; i < 200 && !g_showBar; ++i) {
        MSG msg;
        while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE))
            DispatchMessage(&msg);
        usleep(10000);
    }
    EXPECT_EQ(g_showBar, 1);
}

// Without a display every program says so in one sentence instead of aborting in the windowing.
TEST(NoDisplay, EveryProgramSaysSoInOneSentence) {
    // Without the message-box log, a box would need the display as well.
    const spawntest::Changes none = {{"DISPLAY", std::nullopt},
                                     {"WAYLAND_DISPLAY", std::nullopt},
                                     {"QT_QPA_PLATFORM", std::nullopt},
                                     {"KORVAN_MSGBOX_LOG", std::nullopt}};
    spawntest::Changes unreachable = none;
    unreachable["DISPLAY"] = ":32761";
    const struct {
        const char* program;
        const spawntest::Changes* env;
    } cases[] = {{"kormain", &none},
                 {"korbord", &none},
                 {"korvan", &none},
                 {"kormain", &unreachable},
                 {"korbord", &unreachable}};
    for (const auto& c : cases) {
        const auto result =
            spawntest::Run({std::string(BIN_DIR) + "/" + c.program, "1234"}, *c.env);
        EXPECT_EQ(result.code, 1) << c.program;
        EXPECT_EQ(result.err, kNoDisplay) << c.program;
    }
}

} // namespace
