// The real korbord on a private desktop, watched through the win16 API and a stand-in scheduler.
#include "board_support.h"
#include "store/korva2.h"

#include <gtest/gtest.h>

#include <filesystem>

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
