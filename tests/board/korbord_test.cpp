// The real korbord on a private desktop, watched through the win16 API and a stand-in scheduler.
#include "board_support.h"
#include "store/korva2.h"
#include "store/history.h"
#include "virtual_x.h"
#include "win16/menu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <regex>

using namespace boardtest;

namespace {

const std::string kBoard = std::string(BIN_DIR) + "/korbord";
const std::string kNoArgument = "Korvan\t引数: OPTIONｸﾞﾛｰﾊﾞﾙ の指定がありません。\n";

// One notice the stand-in scheduler received.
struct Notice {
    unsigned message; // offset from WM_USER
    unsigned wParam;
    unsigned low;
    unsigned high;
    bool operator==(const Notice&) const = default;
};

class KorbordTest : public testing::Test {
  protected:
    void StartMain() {
        m_main = std::make_unique<Child>(std::vector<std::string>{PEER_DIR "/main_peer", m_log});
        ASSERT_TRUE(WaitFor([] { return FindWindow("Korva2MainClass", nullptr) != 0; }));
    }
    std::vector<Notice> Notices() const {
        std::vector<Notice> out;
        std::istringstream in(ReadText(m_log));
        Notice n{};
        while (in >> n.message >> n.wParam >> n.low >> n.high)
            out.push_back(n);
        return out;
    }
    static std::unique_ptr<Child> StartBoard(const std::vector<std::string>& args) {
        std::vector<std::string> argv{kBoard};
        argv.insert(argv.end(), args.begin(), args.end());
        return std::make_unique<Child>(argv);
    }

    const std::string m_log = std::filesystem::current_path() / "main.log";
    std::unique_ptr<Child> m_main;
};

} // namespace

TEST_F(KorbordTest, WithoutAUsableHandleItSaysSoAndShowsNoWindow) {
    StartMain();
    const HGLOBAL small = GlobalAlloc(JOBRECORD_GMEM, 16); // a block, but no record
    const HGLOBAL freed = ShareRecord(MessageRecord("x", 0));
    GlobalFree(freed);
    const std::vector<std::vector<std::string>> cases = {
        {}, {"zz"}, {HexHandle(freed)}, {HexHandle(small)}, {"123456"}};
    for (const auto& args : cases) {
        std::filesystem::remove("msgbox.log");
        auto board = StartBoard(args);
        ASSERT_TRUE(board->Wait()) << testing::PrintToString(args);
        EXPECT_EQ(ReadText("msgbox.log"), kNoArgument) << testing::PrintToString(args);
    }
    EXPECT_TRUE(Notices().empty());
    EXPECT_EQ(GlobalSize(small), 16u);
}

TEST_F(KorbordTest, RepeatCountOneEndsAfterOnePassAndFreesTheRecord) {
    StartMain();
    JOBRECORD record = MessageRecord("一回だけ", SCROLL_BLIND_DOWN);
    record.RepeatCount = 1;
    const HGLOBAL block = ShareRecord(record);
    auto board = StartBoard({HexHandle(block)});
    ASSERT_TRUE(board->Wait());
    const std::vector<Notice> notices = Notices();
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0].message, 104u);
    const unsigned window = notices[0].wParam;
    EXPECT_NE(window, 0u);
    EXPECT_EQ(notices[1], (Notice{102, block, window, 0}));
    EXPECT_EQ(GlobalSize(block), 0u);
    EXPECT_FALSE(IsWindow(HWND(window)));
    EXPECT_FALSE(std::filesystem::exists("msgbox.log"));
}

// The client size goes to the job file of a saved job only; the record number is not sent.
TEST_F(KorbordTest, ASavedJobStoresItsClientSize) {
    StartMain();
    for (const int16_t saveFlag : {1, 0}) {
        std::filesystem::remove("KOR2JOB.DAT");
        JOBRECORD stored = MessageRecord("保存", SCROLL_BLIND_DOWN);
        stored.SaveFlag = 1;
        ASSERT_EQ(KORFILESAVE("KOR2JOB.DAT", &stored), 1);
        JOBRECORD shown = stored;
        shown.SaveFlag = saveFlag;
        shown.RepeatCount = 1;
        shown.WindowWidth = 300;
        shown.WindowHeight = 0; // the text's height plus 10
        auto board = StartBoard({HexHandle(ShareRecord(shown))});
        ASSERT_TRUE(board->Wait());
        JOBRECORD read{};
        ASSERT_EQ(KORFILEREAD("KOR2JOB.DAT", &read, KORFILE_FIRST), 1);
        if (saveFlag) {
            EXPECT_EQ(read.WindowWidth, 300);
            EXPECT_GT(read.WindowHeight, 10);
        } else {
            EXPECT_EQ(read.WindowHeight, 0) << "a one-off job is never written";
        }
    }
    for (const Notice& n : Notices())
        EXPECT_NE(n.message, 110u);
}

TEST_F(KorbordTest, TwoBoardsRunSideBySideAndStopOnRequest) {
    StartMain();
    const HGLOBAL first = ShareRecord(MessageRecord("一つ目", SCROLL_RIGHT_TO_LEFT));
    JOBRECORD second = MessageRecord("二つ目", SCROLL_ZOOM);
    second.Position = POSITION_BOTTOM_RIGHT;
    const HGLOBAL other = ShareRecord(second);
    auto a = StartBoard({HexHandle(first)});
    auto b = StartBoard({HexHandle(other)});
    ASSERT_TRUE(WaitFor([&] { return Notices().size() == 2; }));
    std::vector<HWND> windows;
    for (const Notice& n : Notices()) {
        EXPECT_EQ(n.message, 104u);
        windows.push_back(HWND(n.wParam));
    }
    ASSERT_NE(windows[0], windows[1]);
    for (HWND w : windows) {
        ASSERT_TRUE(WaitFor([w] { return IsWindowVisible(w) != 0; }));
        char name[32] = {};
        GetClassName(w, name, sizeof(name));
        EXPECT_STREQ(name, "Korva2BordClass");
    }
    for (HWND w : windows)
        EXPECT_EQ(SendMessage(w, WM_USER + 105, 0, 0), 1);
    ASSERT_TRUE(a->Wait());
    ASSERT_TRUE(b->Wait());
    EXPECT_EQ(Notices().size(), 2u) << "a stopped board sends no end notice";
    EXPECT_EQ(GlobalSize(first), 0u);
    EXPECT_EQ(GlobalSize(other), 0u);
}

// The exit command and the system menu's close both end the board with its notice.
TEST_F(KorbordTest, ExitCommandAndSystemCloseTellTheScheduler) {
    StartMain();
    const std::pair<UINT, WPARAM> closes[] = {{WM_COMMAND, 102}, {WM_SYSCOMMAND, 0xF060 | 3}};
    for (const auto& [message, command] : closes) {
        std::filesystem::remove(m_log);
        const HGLOBAL block = ShareRecord(MessageRecord("閉じる", SCROLL_LEFT_TO_RIGHT));
        auto board = StartBoard({HexHandle(block)});
        ASSERT_TRUE(WaitFor([&] { return Notices().size() == 1; }));
        const HWND window = HWND(Notices()[0].wParam);
        PostMessage(window, message, command, 0);
        ASSERT_TRUE(board->Wait());
        ASSERT_EQ(Notices().size(), 2u);
        EXPECT_EQ(Notices()[1], (Notice{102, block, window, 0}));
        EXPECT_EQ(GlobalSize(block), 0u);
    }
}

// Started by the real scheduler for a job that starts on its own, the board is in the
// scheduler's running jobs while it shows and out of them once it has ended.
TEST_F(KorbordTest, TheSchedulerKeepsTheJobWhileTheBoardRuns) {
    JOBRECORD job = MessageRecord("自動起動", SCROLL_RIGHT_TO_LEFT);
    job.SaveFlag = 1;
    job.AutoStart = 1;
    ASSERT_EQ(KORFILESAVE("KOR2JOB.DAT", &job), 1);
    Child scheduler({std::string(BIN_DIR) + "/kormain"});
    HWND main = 0, board = 0;
    ASSERT_TRUE(WaitFor([&] { return (main = FindWindow("Korva2MainClass", nullptr)) != 0; }));
    ASSERT_TRUE(WaitFor([&] { return (board = FindWindow("Korva2BordClass", nullptr)) != 0; }));
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(board) != 0; }));
    const HGLOBAL shown = HGLOBAL(SendMessage(main, WM_USER + 106, 0, 0));
    ASSERT_NE(shown, 0);
    EXPECT_STREQ(ReadRecord(shown).MessageText, job.MessageText);

    PostMessage(board, WM_COMMAND, 102, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(board); }));
    EXPECT_EQ(SendMessage(main, WM_USER + 106, 0, 0), 0);
    EXPECT_EQ(GlobalSize(shown), 0u);
    scheduler.Terminate();
}

namespace {

// Boards started from here get the editor's stand-in, which edits as "edit.txt" says.
class StandInEditor {
  public:
    StandInEditor() { setenv("LD_PRELOAD", PEER_DIR "/libboard_editor_standin.so", 1); }
    ~StandInEditor() { unsetenv("LD_PRELOAD"); }
    static void Next(const char* edit) { std::ofstream("edit.txt") << edit << "\n"; }
    // The handle the stand-in returned last; 0 when it returned none.
    static unsigned LastEdited() {
        std::istringstream in(ReadText("edited.log"));
        unsigned handle = 0;
        for (unsigned h; in >> h;)
            handle = h;
        return handle;
    }
};

} // namespace

// The options command: what the scheduler hears, what the board goes on with, and that no
// block is left behind: the editor's copy is kept, freed by the board or freed by the editor;
// the editor's library is opened only then.
TEST_F(KorbordTest, OptionsCommandReplacesHandsOverOrKeepsTheJob) {
    StartMain();
    const struct {
        const char* edit;
        std::vector<unsigned> notices; // after the announcement
        bool boardStays;
    } cases[] = {
        {"cancel", {}, true},
        {"same", {103}, true},
        {"timer", {103, 110}, false},
        {"program", {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edit);
        std::filesystem::remove(m_log);
        std::filesystem::remove("edited.log");
        StandInEditor::Next(c.edit);
        const HGLOBAL shown = ShareRecord(MessageRecord("設定の前", SCROLL_RIGHT_TO_LEFT));
        std::unique_ptr<Child> board;
        {
            StandInEditor editor;
            board = StartBoard({HexHandle(shown)});
        }
        ASSERT_TRUE(WaitFor([&] { return Notices().size() == 1; }));
        const HWND window = HWND(Notices()[0].wParam);
        ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(window) != 0; })); // started
        // The editor's library is no part of the start: it is opened with the options.
        const std::string maps = "/proc/" + std::to_string(board->Pid()) + "/maps";
        const auto editorLoaded = [&] {
            return ReadText(maps).find("/libkorva2.so") != std::string::npos;
        };
        EXPECT_FALSE(editorLoaded());
        SendMessage(window, WM_COMMAND, 101, 0);
        if (c.boardStays)
            EXPECT_TRUE(editorLoaded());
        const HGLOBAL edited = HGLOBAL(StandInEditor::LastEdited());

        std::vector<Notice> expected{Notices()[0]};
        for (unsigned message : c.notices) {
            if (message == 103)
                expected.push_back({103, 0, shown, edited});
            else
                expected.push_back({110, edited, 0, 0});
        }
        EXPECT_EQ(Notices(), expected);
        EXPECT_EQ(IsWindow(window) != 0, c.boardStays);
        const bool replaced = !c.notices.empty() && c.boardStays;
        if (c.boardStays) {
            // The board shows the edited record or, when there is none to show, its own.
            EXPECT_EQ(GlobalSize(shown) != 0, !replaced);
            if (edited)
                EXPECT_EQ(GlobalSize(edited) != 0, replaced);
            PostMessage(window, WM_COMMAND, 102, 0);
        }
        ASSERT_TRUE(board->Wait());
        EXPECT_EQ(GlobalSize(shown), 0u);
        if (edited)
            EXPECT_EQ(GlobalSize(edited), 0u) << "nothing is left behind";
        const std::vector<Notice> all = Notices();
        ASSERT_FALSE(all.empty());
        if (c.boardStays)
            EXPECT_EQ(all.back(), (Notice{102, replaced ? edited : shown, window, 0}));
        else
            EXPECT_NE(all.back().message, 102u) << "a handed-over job ends without a notice";
    }
    EXPECT_FALSE(std::filesystem::exists("msgbox.log"));
}

// A save that fails shows the store's own text; the command goes on with the edited record.
TEST_F(KorbordTest, AFailedSaveOfTheEditedJobIsShownAndTheCommandGoesOn) {
    StartMain();
    std::filesystem::create_directory("KOR2JOB.DAT"); // no job file can be written there
    JOBRECORD record = MessageRecord("保存できない", SCROLL_ZOOM);
    record.SaveFlag = 1;
    JOBRECORD probe = record;
    ASSERT_NE(KORFILESAVE("KOR2JOB.DAT", &probe), 1);
    char error[256] = {};
    GETFILEERRORSTRING(error);
    const std::string line = "Korvan\t" + win16::Cp932ToUtf8(error) + "\n";

    StandInEditor::Next("same");
    const HGLOBAL shown = ShareRecord(record);
    std::unique_ptr<Child> board;
    {
        StandInEditor editor;
        board = StartBoard({HexHandle(shown)});
    }
    ASSERT_TRUE(WaitFor([&] { return Notices().size() == 1; }));
    const HWND window = HWND(Notices()[0].wParam);
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(window) != 0; }));
    const std::string before = ReadText("msgbox.log"); // the size the window took at start
    SendMessage(window, WM_COMMAND, 101, 0);
    EXPECT_EQ(ReadText("msgbox.log"), before + line);
    ASSERT_EQ(Notices().size(), 2u);
    EXPECT_EQ(Notices()[1].message, 103u);
    EXPECT_TRUE(IsWindow(window));
    PostMessage(window, WM_COMMAND, 102, 0);
    ASSERT_TRUE(board->Wait());
}

// With the real scheduler: an edit without start times replaces the running job's record; one
// that adds a start time takes the job from the running ones into the waiting ones.
TEST_F(KorbordTest, TheSchedulerFollowsTheEditedJob) {
    JOBRECORD job = MessageRecord("待つ仕事", SCROLL_RIGHT_TO_LEFT);
    job.SaveFlag = 1;
    job.AutoStart = 1;
    ASSERT_EQ(KORFILESAVE("KOR2JOB.DAT", &job), 1);
    std::unique_ptr<Child> scheduler;
    {
        StandInEditor editor; // the scheduler hands it on to the boards it starts
        scheduler =
            std::make_unique<Child>(std::vector<std::string>{std::string(BIN_DIR) + "/kormain"});
    }
    HWND main = 0, board = 0;
    ASSERT_TRUE(WaitFor([&] { return (main = FindWindow("Korva2MainClass", nullptr)) != 0; }));
    ASSERT_TRUE(WaitFor([&] { return (board = FindWindow("Korva2BordClass", nullptr)) != 0; }));
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(board) != 0; }));
    const HGLOBAL first = HGLOBAL(SendMessage(main, WM_USER + 106, 0, 0));
    ASSERT_NE(first, 0);

    StandInEditor::Next("same");
    SendMessage(board, WM_COMMAND, 101, 0);
    const HGLOBAL second = HGLOBAL(StandInEditor::LastEdited());
    ASSERT_NE(second, 0);
    EXPECT_EQ(HGLOBAL(SendMessage(main, WM_USER + 106, 0, 0)), second);
    EXPECT_EQ(GlobalSize(first), 0u);

    StandInEditor::Next("timer");
    SendMessage(board, WM_COMMAND, 101, 0);
    const HGLOBAL third = HGLOBAL(StandInEditor::LastEdited());
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(board); }));
    EXPECT_EQ(SendMessage(main, WM_USER + 106, 0, 0), 0) << "no longer running";
    const HGLOBAL waiting = HGLOBAL(SendMessage(main, WM_USER + 107, 0, 0));
    ASSERT_NE(waiting, 0);
    EXPECT_NE(waiting, third) << "the scheduler waits with a copy of its own";
    const JOBRECORD waits = ReadRecord(waiting);
    EXPECT_EQ(waits.TimerFlag, 1);
    EXPECT_EQ(waits.StartKind[0], START_DAILY);
    EXPECT_STREQ(waits.MessageText, job.MessageText);
    EXPECT_EQ(GlobalSize(second), 0u);
    EXPECT_EQ(GlobalSize(third), 0u) << "the board frees the record it handed over";
    JOBRECORD saved{};
    ASSERT_EQ(KORFILEREAD("KOR2JOB.DAT", &saved, KORFILE_FIRST), 1);
    EXPECT_EQ(saved.TimerFlag, 1) << "the edited job is in the job file";
    scheduler->Terminate();
}

// The about command shows the board's own about box; closing it leaves the board running.
TEST_F(KorbordTest, AboutBoxOpensAndClosesOverTheBoard) {
    StartMain();
    auto board = StartBoard({HexHandle(ShareRecord(MessageRecord("宣伝", SCROLL_ZOOM)))});
    ASSERT_TRUE(WaitFor([&] { return Notices().size() == 1; }));
    const HWND window = HWND(Notices()[0].wParam);
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(window) != 0; }));
    PostMessage(window, WM_COMMAND, 103, 0);
    HWND about = 0;
    ASSERT_TRUE(
        WaitFor([&] { return (about = FindWindow(nullptr, SJ("Korvanのバージョン情報"))) != 0; }));
    PostMessage(about, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(about); }));
    EXPECT_TRUE(IsWindow(window));
    EXPECT_EQ(Notices().size(), 1u);
    PostMessage(window, WM_COMMAND, 102, 0);
    ASSERT_TRUE(board->Wait());
}

// A saved job turned into a program job stays one in the job file, however the board that
// goes on showing the old message is resized or edited afterwards; the message keeps its save
// flag.
TEST_F(KorbordTest, AJobMadeAProgramJobIsNotOverwrittenByTheBoard) {
    StartMain();
    JOBRECORD job = MessageRecord("プログラムになる", SCROLL_ZOOM);
    job.SaveFlag = 1;
    ASSERT_EQ(KORFILESAVE("KOR2JOB.DAT", &job), 1);
    StandInEditor::Next("program");
    std::unique_ptr<Child> board;
    {
        StandInEditor editor;
        board = StartBoard({HexHandle(ShareRecord(job))});
    }
    ASSERT_TRUE(WaitFor([&] { return Notices().size() == 1; }));
    const HWND window = HWND(Notices()[0].wParam);
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(window) != 0; }));
    SendMessage(window, WM_COMMAND, 101, 0);
    SendMessage(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(300, 40));
    JOBRECORD saved{};
    ASSERT_EQ(KORFILEREAD("KOR2JOB.DAT", &saved, KORFILE_FIRST), 1);
    EXPECT_EQ(saved.JobType, JOB_PROGRAM);
    EXPECT_NE(saved.WindowWidth, 300) << "the message's size is not the program's";
    EXPECT_TRUE(IsWindow(window)) << "the board goes on showing the message";

    // The next edit shows the message still to be saved; saved, it becomes a job of its own.
    StandInEditor::Next("same");
    SendMessage(window, WM_COMMAND, 101, 0);
    EXPECT_EQ(ReadText("given.log"), "1 0\n1 -1\n");
    ASSERT_EQ(KORFILEREAD("KOR2JOB.DAT", &saved, KORFILE_FIRST), 1);
    EXPECT_EQ(saved.JobType, JOB_PROGRAM);
    ASSERT_EQ(KORFILEREAD("KOR2JOB.DAT", &saved, KORFILE_NEXT), 1);
    EXPECT_EQ(saved.JobType, JOB_MESSAGE);
    EXPECT_STREQ(saved.MessageText, job.MessageText);
    PostMessage(window, WM_COMMAND, 102, 0);
    ASSERT_TRUE(board->Wait());
}

// The board writes its own end in the history, by what ended it; a stop by the scheduler is
// the scheduler's to write. A late board's caption names the minute it stands for.
TEST_F(KorbordTest, TheHistoryHoldsWhyTheBoardEndedAndALateCaptionItsMinute) {
    StartMain();
    const struct {
        std::vector<std::string> late; // the words after the handle
        int repeat;
        UINT message;
        WPARAM command;
        const char* caption;
        std::vector<std::string> events;
    } cases[] = {
        {{}, 1, 0, 0, "Korvan", {"end-count"}},
        {{"09:55"}, 0, WM_COMMAND, 102, "Korvan - 09:55", {"end-user"}},
        {{"9:55"}, 0, WM_SYSCOMMAND, 0xF060, "Korvan", {"end-user"}},
        {{}, 0, WM_USER + 105, 0, "Korvan", {}},
    };
    for (const auto& c : cases) {
        const std::string where = c.caption + std::string(" ") + std::to_string(c.message);
        std::filesystem::remove(m_log);
        std::filesystem::remove(korva2::kHistoryFile);
        JOBRECORD record = MessageRecord("履歴", SCROLL_BLIND_DOWN);
        record.RepeatCount = int16_t(c.repeat);
        const HGLOBAL block = ShareRecord(record);
        std::vector<std::string> args{HexHandle(block)};
        args.insert(args.end(), c.late.begin(), c.late.end());
        auto board = StartBoard(args);
        ASSERT_TRUE(WaitFor([&] { return !Notices().empty(); })) << where;
        const HWND window = HWND(Notices()[0].wParam);
        char caption[64] = {};
        GetWindowText(window, caption, sizeof caption);
        if (IsWindow(window))
            EXPECT_STREQ(caption, c.caption) << where;
        if (c.message)
            PostMessage(window, c.message, c.command, 0);
        ASSERT_TRUE(board->Wait()) << where;
        std::vector<std::string> events;
        for (const korva2::HistoryEntry& entry : korva2::ReadHistory()) {
            events.push_back(entry.event);
            EXPECT_EQ(entry.type, "message") << where;
        }
        EXPECT_EQ(events, c.events) << where;
    }
}

// On an X server the board hears the root's properties as any window does, but not the
// structure notices that every other window's start sends to the whole screen.
TEST_F(KorbordTest, OnAnXServerTheBoardDoesNotHearOtherWindowsStart) {
    for (const char* program : {"Xvfb", "xwininfo"})
        if (!testsupport::HasProgram(program))
            GTEST_SKIP() << program << " is missing (scripts/setup installs it)";
    testsupport::VirtualX x;
    ASSERT_TRUE(x.Start()) << "no virtual X server came up";
    StartMain();
    const HGLOBAL block = ShareRecord(MessageRecord("画面", SCROLL_RIGHT_TO_LEFT));
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    auto board = StartBoard({HexHandle(block)});
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ASSERT_TRUE(WaitFor([&] { return Notices().size() == 1; }));
    const HWND window = HWND(Notices()[0].wParam);
    ASSERT_TRUE(WaitFor([&] {
        return x.Output("xwininfo -root -tree 2>/dev/null").find("\"Korvan\"") != std::string::npos;
    })) << "the board's window is not on the X server";
    // The board is the server's only client that asks anything of the root.
    const std::string events = x.Output("xwininfo -root -events 2>/dev/null");
    EXPECT_TRUE(std::regex_search(events, std::regex("\\bPropertyChange\\b"))) << events;
    EXPECT_FALSE(std::regex_search(events, std::regex("\\bStructureNotify\\b"))) << events;
    PostMessage(window, WM_COMMAND, 102, 0);
    ASSERT_TRUE(board->Wait());
}
