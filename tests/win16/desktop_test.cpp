// The desktop directory: where it is made, and the sweep of what dead processes left in it.
#include "gmem_process.h"
#include "wait.h"
#include "win16/desktop.h"
#include "win16/kernel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <sstream>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Tests the directory that processes share by running real peer programs against it and then
// looking at the files. The sweep tests leave files behind with peers that ended or were killed,
// then sweep directly or by starting the scheduler, and count what Left still finds. The outcome
// turns on whether another live process has the desktop open. The fallback tests change the
// environment first and run a peer afterwards, because the peer inherits it and picks the place.
const std::string kGmemPeer = std::string(PEER_DIR) + "/gmem_peer";
const std::string kWindowPeer = std::string(PEER_DIR) + "/message_peer";

// KORVAN_DESKTOP must be set, as a path can't be built from a null pointer. DesktopFallback unsets
// it for its own process.
fs::path Desktop() {
    return getenv("KORVAN_DESKTOP");
}

// The names in a folder of the desktop that are not the folder's own bookkeeping.
std::vector<std::string> Left(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(Desktop() / folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name != ".lock" && name.rfind(".run-", 0) != 0)
            names.push_back(name);
    }
    return names;
}

bool WaitFor(const std::function<bool()>& done) {
    return testsupport::WaitFor(done, std::chrono::seconds(30));
}

// How many of these shareable blocks still exist, asked by a peer: this process stays off the
// desktop, so that a scheduler started by a test can be alone on it.
size_t LiveBlocks(const std::vector<HGLOBAL>& handles) {
    std::vector<std::string> args = {kGmemPeer, "sizes"};
    for (HGLOBAL mem : handles) {
        char text[8];
        std::snprintf(text, sizeof text, "%X", mem);
        args.push_back(text);
    }
    std::string out;
    EXPECT_EQ(gmem::Run(args, &out), 0);
    size_t live = 0;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        live += line != "0";
    return live;
}

std::vector<HGLOBAL> AllocElsewhere(int count) {
    std::string out;
    EXPECT_EQ(gmem::Run({kGmemPeer, "alloc", std::to_string(count)}, &out), 0);
    std::vector<HGLOBAL> handles;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        handles.push_back(static_cast<HGLOBAL>(std::strtoul(line.c_str(), nullptr, 16)));
    return handles;
}

// A window peer killed without a chance to clean up, after blocks were left by another.
std::vector<HGLOBAL> LeaveBlocksOfDeadProcesses() {
    const std::vector<HGLOBAL> left = AllocElsewhere(3);
    gmem::Process window({kWindowPeer, "doomed"});
    EXPECT_TRUE(WaitFor([] { return !Left("windows").empty() && Left("procs").size() >= 2; }));
    window.Kill();
    EXPECT_EQ(LiveBlocks(left), 3u);
    return left;
}

TEST(DesktopSweep, AProcessAloneRemovesWhatTheDeadLeft) {
    const std::vector<HGLOBAL> left = LeaveBlocksOfDeadProcesses();
    EXPECT_TRUE(win16::SweepDesktop());
    EXPECT_EQ(LiveBlocks(left), 0u);
    EXPECT_EQ(Left("procs"), std::vector<std::string>{});
    EXPECT_EQ(Left("windows"), std::vector<std::string>{});
    const HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, 16);
    EXPECT_NE(GlobalLock(mem), nullptr) << "blocks still work after the sweep";
    GlobalUnlock(mem);
    GlobalFree(mem);
}

// What this process holds survives its own sweep, locked or not, and the space of the
// blocks that went is used again.
TEST(DesktopSweep, TheSweepKeepsWhatThisProcessHolds) {
    const HGLOBAL kept = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, 917);
    const HGLOBAL locked = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, 917);
    std::strcpy(static_cast<char*>(GlobalLock(kept)), "kept");
    GlobalUnlock(kept);
    char* held = static_cast<char*>(GlobalLock(locked));
    std::strcpy(held, "locked");
    const std::vector<HGLOBAL> left = LeaveBlocksOfDeadProcesses();
    EXPECT_TRUE(win16::SweepDesktop());
    EXPECT_EQ(LiveBlocks(left), 0u);
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(kept)), "kept");
    GlobalUnlock(kept);
    EXPECT_STREQ(held, "locked");
    std::vector<HGLOBAL> fresh;
    for (int i = 0; i < 20; ++i) { // some of them in the space the dead left
        fresh.push_back(GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, 917));
        std::memset(GlobalLock(fresh.back()), 'x', 917);
        GlobalUnlock(fresh.back());
    }
    EXPECT_STREQ(held, "locked");
    GlobalUnlock(locked);
    for (HGLOBAL mem : fresh)
        EXPECT_EQ(GlobalFree(mem), 0);
    EXPECT_EQ(GlobalFree(kept), 0);
    EXPECT_EQ(GlobalFree(locked), 0);
}

TEST(DesktopSweep, NothingGoesWhileAnotherProcessLives) {
    const HGLOBAL mine = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, 16);
    gmem::Process holder({kGmemPeer, "hold-private", "1"});
    holder.ReadLine(); // the peer has the desktop open
    const std::vector<HGLOBAL> theirs = AllocElsewhere(2);
    EXPECT_FALSE(win16::SweepDesktop());
    EXPECT_EQ(LiveBlocks(theirs), 2u);
    EXPECT_EQ(holder.Finish(), 0);
    EXPECT_NE(GlobalLock(mine), nullptr);
    GlobalUnlock(mine);
    GlobalFree(mine);
}

// The scheduler sweeps as it starts; this process stays off the desktop meanwhile.
TEST(DesktopSweep, TheSchedulerSweepsWhenItStartsAlone) {
    const std::vector<HGLOBAL> left = LeaveBlocksOfDeadProcesses();
    const std::vector<std::string> deadWindows = Left("windows");
    const fs::path data = fs::current_path() / "data";
    fs::create_directories(data);
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(data.c_str()) != 0)
            _exit(126);
        execl(BIN_DIR "/kormain", "kormain", nullptr);
        _exit(127);
    }
    // The dead window goes with the blocks' sweep; only then does a peer look, so as not to be
    // on the desktop before the scheduler.
    EXPECT_TRUE(WaitFor([&] {
        const std::vector<std::string> now = Left("windows");
        return std::none_of(deadWindows.begin(), deadWindows.end(), [&](const std::string& name) {
            return std::find(now.begin(), now.end(), name) != now.end();
        });
    }));
    EXPECT_EQ(LiveBlocks(left), 0u);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// ---- Where the desktop is made ----

struct FallbackCase {
    const char* name;
    const char* cacheHome; // relative to the case's folder, nullptr: unset
    const char* home;
    const char* expected; // the folder that must hold "korvan"
};

class DesktopFallback : public testing::TestWithParam<FallbackCase> {};

TEST_P(DesktopFallback, WithoutARuntimeDirectoryTheUsersCacheHoldsIt) {
    const FallbackCase& c = GetParam();
    const fs::path root = fs::current_path() / c.name;
    fs::create_directories(root);
    unsetenv("KORVAN_DESKTOP");
    unsetenv("XDG_RUNTIME_DIR");
    setenv("DISPLAY", ":93", 1);
    setenv("HOME", (root / c.home).c_str(), 1);
    if (c.cacheHome)
        setenv("XDG_CACHE_HOME", (root / c.cacheHome).c_str(), 1);
    else
        unsetenv("XDG_CACHE_HOME");
    std::string out;
    ASSERT_EQ(gmem::Run({kGmemPeer, "alloc", "1"}, &out), 0);
    const fs::path korvan = root / c.expected / "korvan";
    struct stat st {};
    ASSERT_EQ(stat(korvan.c_str(), &st), 0) << korvan;
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(fs::exists(korvan / "desktop-:93" / "gmem" / "blocks"));
    ASSERT_EQ(stat((korvan / "desktop-:93").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DesktopFallback,
    testing::Values(FallbackCase{"cachehome", "xdg/cache", "home", "xdg/cache"},
                    FallbackCase{"home", nullptr, "home", "home/.cache"}),
    [](const testing::TestParamInfo<FallbackCase>& info) { return std::string(info.param.name); });

// The desktop folder comes from the display's name, whichever of its spellings is set.
TEST(DesktopName, EverySpellingOfALocalDisplayIsOneDesktop) {
    const fs::path runtime = fs::current_path() / "run";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    unsetenv("KORVAN_DESKTOP");
    unsetenv("WAYLAND_DISPLAY");
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    const struct {
        const char* display;
        const char* folder;
    } cases[] = {
        {":63", "korvan-:63"},
        {":63.0", "korvan-:63"},
        {"unix:63", "korvan-:63"},
        {"unix:63.1", "korvan-:63"},
        {"otherhost:63.0", "korvan-otherhost:63"},
    };
    for (const auto& c : cases) {
        setenv("DISPLAY", c.display, 1);
        std::string out;
        ASSERT_EQ(gmem::Run({kGmemPeer, "alloc", "1"}, &out), 0) << c.display;
        EXPECT_TRUE(fs::exists(runtime / c.folder / "gmem" / "blocks")) << c.display;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(runtime), fs::directory_iterator()), 2);
}

// A local socket's address holds 108 bytes: a desktop folder that leaves no room for the
// programs' sockets under it is refused at once, not left to fail every message later.
TEST(DesktopName, AFolderTooLongForItsSocketsIsRefusedInOneSentence) {
    const struct {
        size_t length;
        bool refused;
    } cases[] = {{40, false}, {76, false}, {77, true}, {120, true}};
    for (const auto& c : cases) {
        std::string folder = (fs::current_path() / "d").string();
        folder += std::string(c.length - folder.size(), 'x');
        ASSERT_EQ(folder.size(), c.length);
        setenv("KORVAN_DESKTOP", folder.c_str(), 1);
        std::string out;
        const int code = gmem::Run({"/bin/sh", "-c", kGmemPeer + " alloc 1 2>&1"}, &out);
        if (c.refused) {
            EXPECT_NE(code, 0) << c.length;
            EXPECT_EQ(out, "korvan: cannot use the desktop directory " + folder +
                               ": it is longer than the 76 characters that leave room for the "
                               "programs' sockets; set XDG_RUNTIME_DIR or KORVAN_DESKTOP to a "
                               "shorter folder.\n")
                << c.length;
            EXPECT_FALSE(fs::exists(folder));
        } else {
            EXPECT_EQ(code, 0) << c.length << out;
            // and a window peer can listen there
            gmem::Process window({kWindowPeer, "long"});
            EXPECT_TRUE(WaitFor([&] {
                std::error_code error;
                for (const auto& entry : fs::directory_iterator(fs::path(folder) / "procs", error))
                    if (entry.path().extension() == ".sock")
                        return true;
                return false;
            })) << c.length;
            window.Kill();
        }
    }
}

} // namespace
