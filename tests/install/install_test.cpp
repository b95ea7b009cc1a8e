// The install rules: a tree installed into a temporary prefix, moved, and run from there alone.
#include "jobrecord.h"
#include "records.h"
#include "run_program.h"
#include "wait.h"

#include "win16/codepage.h"
#include "win16/kernel.h"
#include "win16/user.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

// The command goes through the shell, so callers must quote paths that contain spaces. Only
// standard output is collected. The exit status is dropped, and a command that can't be started
// gives an empty string, so callers have to look for text they expect.
std::string Output(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

// Installed, then moved elsewhere: nothing may lead back to the prefix or to the build.
class Installed : public testing::Test {
  protected:
    // The installation is repeated for every test of the fixture, so a test may change its tree.
    // fs::rename throws if a filled "moved tree" is already there; each test therefore needs a
    // current folder without one. After the move no prefix folder is left, and a path fixed at
    // install time would lead nowhere.
    void SetUp() override {
        const auto install = spawntest::Run({"/usr/bin/cmake", "--install", BUILD_DIR, "--prefix",
                                             fs::absolute("prefix").string()});
        ASSERT_EQ(install.code, 0) << install.err;
        fs::rename("prefix", tree_);
    }

    // Only what a user's session would hold; no path of the build.
    std::vector<std::string> Session(spawntest::Changes more = {}) const {
        spawntest::Changes env = {{"PATH", "/usr/bin:/bin"},
                                  {"HOME", fs::current_path().string()},
                                  {"KORVAN_DESKTOP", std::getenv("KORVAN_DESKTOP")},
                                  {"KORVAN_MSGBOX_LOG", std::getenv("KORVAN_MSGBOX_LOG")},
                                  {"QT_QPA_PLATFORM", "offscreen"}};
        // Assignment replaces an entry of the same name, so the caller's values win over the
        // defaults above.
        for (auto& [name, value] : more)
            env[name] = value;
        return spawntest::Environment(env, false);
    }

    // The path is made absolute when the fixture is built, before SetUp runs. The space in the
    // name means that quoting is tried out as well.
    const fs::path tree_ = fs::absolute("moved tree");
};

TEST_F(Installed, HoldsProgramsLibrariesResourcesAndDesktopFiles) {
    for (const char* file : {"bin/korvan",
                             "bin/kormain",
                             "bin/korbord",
                             "bin/korjob",
                             "lib/korvan/libwin16core.so",
                             "lib/korvan/libwin16.so",
                             "lib/korvan/libkorva2store.so",
                             "lib/korvan/libkorva2.so",
                             "lib/korvan/libctl3d.so",
                             "lib/korvan/libkorjobics.so",
                             "share/korvan/KORVA2.HLP",
                             "share/korvan/dialogs/korva2/105.dlg",
                             "share/korvan/strings/kormain.txt",
                             "share/korvan/kormain/2.xpm",
                             "share/applications/korvan.desktop",
                             "share/metainfo/org.korvan.Korvan.metainfo.xml",
                             "share/icons/hicolor/16x16/apps/korvan.png",
                             "share/icons/hicolor/32x32/apps/korvan.png",
                             "share/icons/hicolor/48x48/apps/korvan.png",
                             "share/icons/hicolor/64x64/apps/korvan.png",
                             "share/man/man1/korvan.1.gz",
                             "share/man/man1/korjob.1.gz",
                             "share/doc/korvan/copyright"})
        EXPECT_TRUE(fs::is_regular_file(tree_ / file)) << file;
    EXPECT_FALSE(fs::exists(tree_ / "share/korvan/CMakeLists.txt")); // resources/ is data only
    for (const char* program : {"korvan", "kormain", "korbord", "korjob"}) {
        const std::string dynamic =
            Output("readelf -d '" + (tree_ / "bin" / program).string() + "'");
        // The loader replaces $ORIGIN with the folder of the program, so bin/korvan finds
        // lib/korvan wherever the tree stands. With the brackets included, the match covers the
        // whole entry: no second folder may be listed beside it.
        EXPECT_NE(dynamic.find("[$ORIGIN/../lib/korvan]"), std::string::npos) << program;
        EXPECT_EQ(dynamic.find(BUILD_DIR), std::string::npos) << program;
    }
}

TEST_F(Installed, DesktopEntryAndMetainfoPassTheirValidators) {
    const struct {
        const char* tool;
        std::vector<std::string> args;
        const char* file;
    } checks[] = {
        {"/usr/bin/desktop-file-validate", {}, "share/applications/korvan.desktop"},
        {"/usr/bin/appstreamcli",
         {"validate", "--no-net"},
         "share/metainfo/org.korvan.Korvan.metainfo.xml"},
    };
    for (const auto& c : checks) {
        if (!fs::exists(c.tool)) {
            // A missing validator counts as a failure, not as a skip, and the loop still goes on
            // to the other file.
            ADD_FAILURE() << c.tool << " is missing: scripts/setup installs it";
            continue;
        }
        std::vector<std::string> argv = {c.tool};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        argv.push_back((tree_ / c.file).string());
        const auto result = spawntest::Run(argv, Session());
        EXPECT_EQ(result.code, 0) << c.file << "\n" << result.out << result.err;
    }
}

TEST_F(Installed, KorjobListsAJobFile) {
    JOBRECORD job;
    korva2::FillNewRecord(&job);
    // The record holds code page 932 text while the listing is searched for UTF-8, so korjob must
    // convert on the way out.
    std::strcpy(job.MessageText, SJ("移した木から"));
    job.SaveFlag = 1;
    // The relative name puts the job file in the test's current folder, which Session also passes
    // on as HOME.
    ASSERT_EQ(KORFILESAVE("KOR2JOB.DAT", &job), 1);
    const auto result = spawntest::Run({(tree_ / "bin/korjob").string(), "list"}, Session());
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_NE(result.out.find("移した木から"), std::string::npos) << result.out;
}

// The calendar commands live in a module that korjob finds beside its libraries.
TEST_F(Installed, KorjobExportsACalendarThroughItsModule) {
    JOBRECORD job;
    korva2::FillNewRecord(&job);
    std::strcpy(job.MessageText, "moved calendar");
    job.SaveFlag = 1;
    ASSERT_EQ(KORFILESAVE("KOR2JOB.DAT", &job), 1);
    const auto result = spawntest::Run({(tree_ / "bin/korjob").string(), "export-ics"}, Session());
    EXPECT_EQ(result.code, 0) << result.err;
    // With position 0, rfind can match only at the very start, so nothing may be printed before
    // the calendar.
    EXPECT_EQ(result.out.rfind("BEGIN:VCALENDAR", 0), 0u) << result.out;
    EXPECT_NE(result.out.find("moved calendar"), std::string::npos) << result.out;
    // Without its module the command fails and says so; the others go on working.
    fs::remove(tree_ / "lib/korvan/libkorjobics.so");
    const auto lost = spawntest::Run({(tree_ / "bin/korjob").string(), "export-ics"}, Session());
    EXPECT_EQ(lost.code, 1);
    // Standard output stays empty on failure, so a caller that redirects it gets no half-made
    // calendar; the reason goes to standard error.
    EXPECT_EQ(lost.out, "");
    EXPECT_NE(lost.err.find("korjob: the calendar commands cannot be loaded: "), std::string::npos)
        << lost.err;
    EXPECT_EQ(spawntest::Run({(tree_ / "bin/korjob").string(), "list"}, Session()).code, 0);
}

// The peer is run from PEER_DIR, outside the installed tree, so LD_LIBRARY_PATH has to lead it to
// the tree's libraries. Its output is compared as a whole: library path, resource folder and both
// lookups must all be right.
TEST_F(Installed, ProgramsFindTheResourcesBesideTheirLibraries) {
    const auto result =
        spawntest::Run({PEER_DIR "/install_probe_peer"},
                       Session({{"LD_LIBRARY_PATH", (tree_ / "lib/korvan").string()}}));
    ASSERT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(result.out, "library " + (tree_ / "lib/korvan/libwin16.so").string() + "\nshare " +
                              (tree_ / "share/korvan").string() + "\ndialog found\nhelp found\n");
}

TEST_F(Installed, KorbordShowsARecordOnTheInstalledLibraries) {
    JOBRECORD job;
    korva2::FillNewRecord(&job);
    job.RepeatCount = 0; // until closed
    const HGLOBAL block = testsupport::ShareRecord(job);
    ASSERT_NE(block, 0);
    // Room for seven hex digits and the final null. The board gets its record only through this
    // number on its command line.
    char handle[8];
    std::snprintf(handle, sizeof handle, "%x", unsigned(block));
    const pid_t board =
        spawntest::Start({(tree_ / "bin/korbord").string(), handle}, Session(), "board");
    ASSERT_GT(board, 0);

    HWND window = 0;
    // The board is a process of its own and opens its window some time after Start returns, hence
    // the polling with a limit. The lambda leaves the handle in window, or 0 when time runs out.
    testsupport::WaitFor([&] { return (window = FindWindow("Korva2BordClass", nullptr)) != 0; },
                         std::chrono::seconds(30));
    EXPECT_NE(window, 0) << spawntest::Slurp("board.err");
    // The board runs on the moved tree's libraries and on nothing of the build.
    const std::string maps = spawntest::Slurp("/proc/" + std::to_string(board) + "/maps");
    EXPECT_NE(maps.find((tree_ / "lib/korvan/libwin16.so").string()), std::string::npos);
    EXPECT_EQ(maps.find(BUILD_DIR "/lib"), std::string::npos);

    if (window)
        PostMessage(window, WM_CLOSE, 0, 0);
    int status = 0;
    // With WNOHANG, waitpid returns 0 as long as the child runs, so any other value ends the wait.
    // If the limit passes, the child is killed and then waited for without a limit, so that
    // neither a board nor a zombie stays behind.
    if (!testsupport::WaitFor([&] { return waitpid(board, &status, WNOHANG) != 0; },
                              std::chrono::seconds(30))) {
        kill(board, SIGKILL);
        waitpid(board, &status, 0);
        ADD_FAILURE() << "the board did not end when closed";
    }
}

} // namespace
