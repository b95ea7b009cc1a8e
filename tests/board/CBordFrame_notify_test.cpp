// The real korbord with desktop notifications, against a stand-in server on a private bus.
#include "board_support.h"
#include "store/korva2.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

using namespace boardtest;

namespace {

const std::string kBoard = std::string(BIN_DIR) + "/korbord";

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, '\t');)
        fields.push_back(field);
    return fields;
}

class NotifyTest : public testing::Test {
  protected:
    // A bus of the test's own, with no services to start: a notification server installed on
    // the machine stays out of it.
    void SetUp() override {
        const std::string socket = m_dir + "/bus";
        std::ofstream(m_dir + "/bus.conf")
            << "<busconfig><type>session</type><listen>unix:path=" << socket
            << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
            << "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
            << "<allow own=\"*\"/></policy></busconfig>\n";
        m_bus = std::make_unique<Child>(std::vector<std::string>{
            "/usr/bin/dbus-daemon", "--nofork", "--config-file=" + m_dir + "/bus.conf"});
        ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(socket); }));
        setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + socket).c_str(), 1);
        m_main =
            std::make_unique<Child>(std::vector<std::string>{PEER_DIR "/main_peer", m_notices});
        ASSERT_TRUE(WaitFor([] { return FindWindow("Korva2MainClass", nullptr) != 0; }));
    }

    void StartServer(const std::vector<std::string>& capabilities = {"actions", "body"}) {
        std::vector<std::string> argv{PEER_DIR "/notify_server_peer", m_calls, m_commands};
        argv.insert(argv.end(), capabilities.begin(), capabilities.end());
        m_server = std::make_unique<Child>(argv);
        ASSERT_TRUE(WaitFor([&] { return !Calls().empty(); }));
    }
    static void Profile(const char* on, const char* only) {
        WritePrivateProfileString("NOTIFY", "ON", on, ".\\korva2.ini");
        WritePrivateProfileString("NOTIFY", "ONLY", only, ".\\korva2.ini");
    }
    // What the server was asked, after its "ready".
    std::vector<std::vector<std::string>> Calls() const {
        std::vector<std::vector<std::string>> calls;
        std::istringstream in(ReadText(m_calls));
        for (std::string line; std::getline(in, line);)
            calls.push_back(Fields(line));
        return calls;
    }
    std::vector<std::string> CallNames() const {
        std::vector<std::string> names;
        for (const auto& call : Calls())
            names.push_back(call.at(0));
        return names;
    }
    // The server's signals, sent once it has read them.
    void Command(const std::string& lines) {
        std::ofstream(m_commands + ".new") << lines << "\n";
        std::filesystem::rename(m_commands + ".new", m_commands);
        ASSERT_TRUE(WaitFor([&] { return !std::filesystem::exists(m_commands); }));
    }
    // The notice messages (offset from WM_USER) the stand-in scheduler received.
    std::vector<unsigned> Notices() const {
        std::vector<unsigned> out;
        std::istringstream in(ReadText(m_notices));
        for (unsigned message, w, low, high; in >> message >> w >> low >> high;)
            out.push_back(message);
        return out;
    }
    // The board's window once it has announced itself.
    HWND StartedBoard() const {
        HWND window = 0;
        WaitFor([&] { return (window = FindWindow("Korva2BordClass", nullptr)) != 0; });
        WaitFor([&] { return Notices().size() == 1; });
        return window;
    }
    std::unique_ptr<Child> StartBoard(const JOBRECORD& record) {
        return std::make_unique<Child>(
            std::vector<std::string>{kBoard, HexHandle(ShareRecord(record))});
    }

    const std::string m_dir = std::filesystem::current_path();
    const std::string m_notices = m_dir + "/main.log";
    const std::string m_calls = m_dir + "/server.log";
    const std::string m_commands = m_dir + "/server.cmd";
    std::unique_ptr<Child> m_bus, m_main, m_server;
};

} // namespace

// Summary, body and actions as the server's capabilities allow; the board is shown beside the
// notification and withdraws it at its end.
TEST_F(NotifyTest, TheJobGoesOutAsANotificationWithdrawnAtTheBoardsEnd) {
    const struct {
        std::vector<std::string> capabilities;
        const char* message;
        const char* note;
        const char* summary;
        const char* body; // as logged: a line break as \n
        const char* actions;
    } cases[] = {
        {{"actions", "body"},
         "会議の時間\r\n三階の会議室",
         "資料を持参",
         "会議の時間",
         "三階の会議室\\n\\n資料を持参",
         "close,閉じる,later,あとで"},
        {{"body"}, "休憩", "", "休憩", "", ""},
        {{"actions", "body", "body-markup"},
         "a<b",
         "x < y & z",
         "a<b",
         "x &lt; y &amp; z",
         "close,閉じる,later,あとで"},
        {{"body"}, "", "メモだけ", "Korvan", "メモだけ", ""},
    };
    Profile("1", "0");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.summary);
        std::filesystem::remove(m_calls);
        std::filesystem::remove(m_notices);
        StartServer(c.capabilities);
        JOBRECORD record = MessageRecord(c.message, SCROLL_RIGHT_TO_LEFT);
        std::strncpy(record.Note, win16::Utf8ToCp932(c.note).c_str(), sizeof(record.Note) - 1);
        auto board = StartBoard(record);
        const HWND window = StartedBoard();
        ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(window) != 0; }));
        ASSERT_TRUE(WaitFor([&] { return Calls().size() == 2; }));
        EXPECT_EQ(Calls()[1],
                  (std::vector<std::string>{"Notify", "Korvan", "0", "korvan", c.summary, c.body,
                                            c.actions, "0", "korvan"}));
        PostMessage(window, WM_COMMAND, 102, 0);
        ASSERT_TRUE(board->Wait());
        EXPECT_EQ(Calls().back(), (std::vector<std::string>{"CloseNotification", "41"}));
        EXPECT_EQ(Notices(), (std::vector<unsigned>{104, 102}));
        m_server.reset();
    }
}

// "閉じる" ends the board as its menu's exit does; an action it does not know does nothing.
TEST_F(NotifyTest, TheCloseActionEndsTheBoard) {
    Profile("1", "0");
    StartServer();
    auto board = StartBoard(MessageRecord("閉じて", SCROLL_LEFT_TO_RIGHT));
    const HWND window = StartedBoard();
    ASSERT_TRUE(WaitFor([&] { return Calls().size() == 2; }));
    Command("action nonsense");
    Command("action close");
    ASSERT_TRUE(board->Wait());
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(Notices(), (std::vector<unsigned>{104, 102}));
    EXPECT_FALSE(std::filesystem::exists("msgbox.log"));
}

// "あとで" puts the job off for its snooze length, as the board's own menu does, and ends it.
TEST_F(NotifyTest, TheLaterActionSnoozesTheJob) {
    Profile("1", "0");
    StartServer();
    auto board = StartBoard(MessageRecord("あとで", SCROLL_LEFT_TO_RIGHT));
    const HWND window = StartedBoard();
    ASSERT_TRUE(WaitFor([&] { return Calls().size() == 2; }));
    Command("action later");
    ASSERT_TRUE(board->Wait());
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(Notices(), (std::vector<unsigned>{104, 130, 102}));
    EXPECT_EQ(Calls().back().front(), "CloseNotification");
}

// A notification the server took away (expired, dismissed) leaves the board shown, and it is
// not withdrawn a second time.
TEST_F(NotifyTest, WhenTheServerClosesItTheBoardStays) {
    Profile("1", "0");
    StartServer();
    auto board = StartBoard(MessageRecord("残る", SCROLL_LEFT_TO_RIGHT));
    const HWND window = StartedBoard();
    ASSERT_TRUE(WaitFor([&] { return Calls().size() == 2; }));
    Command("closed 2");
    for (int i = 0; i < 20; ++i) { // the board's event loop turns over meanwhile
        SendMessage(window, WM_NULL, 0, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(IsWindowVisible(window));
    PostMessage(window, WM_COMMAND, 102, 0);
    ASSERT_TRUE(board->Wait());
    EXPECT_EQ(CallNames(), (std::vector<std::string>{"ready", "Notify"}));
    EXPECT_EQ(Notices(), (std::vector<unsigned>{104, 102}));
}

// Without a bus or a server, or with notifications off, the board runs as it always has:
// shown, no message box, its passes counted.
TEST_F(NotifyTest, WithoutAServerOrSwitchedOffTheBoardIsAsBefore) {
    const std::string bus = getenv("DBUS_SESSION_BUS_ADDRESS");
    const struct {
        const char* on;
        const char* only;
        bool server;
        bool bus;
    } cases[] = {{"1", "0", false, true},
                 {"1", "1", false, true},
                 {"1", "1", false, false},
                 {"0", "0", true, true},
                 {"0", "1", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.on) + c.only + (c.server ? " server" : "") +
                     (c.bus ? "" : " no bus"));
        std::filesystem::remove(m_calls);
        std::filesystem::remove(m_notices);
        Profile(c.on, c.only);
        setenv("DBUS_SESSION_BUS_ADDRESS", c.bus ? bus.c_str() : "unix:path=/nonexistent", 1);
        if (c.server)
            StartServer();
        JOBRECORD record = MessageRecord("いつも通り", SCROLL_BLIND_DOWN);
        record.RepeatCount = 1;
        auto board = StartBoard(record);
        const HWND window = StartedBoard();
        EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(window) != 0 || !IsWindow(window); }));
        ASSERT_TRUE(board->Wait());
        EXPECT_EQ(Notices(), (std::vector<unsigned>{104, 102}));
        EXPECT_FALSE(std::filesystem::exists("msgbox.log"));
        if (c.server) {
            EXPECT_EQ(CallNames(), (std::vector<std::string>{"ready"}));
        }
        m_server.reset();
    }
}

// Instead of the board: no window is shown, yet the job runs its passes and ends, and the
// user's dismissal of the notification ends an endless one.
TEST_F(NotifyTest, InsteadOfTheBoardTheJobRunsWithoutAWindow) {
    Profile("1", "1");
    StartServer();
    JOBRECORD counted = MessageRecord("見えない", SCROLL_BLIND_DOWN);
    counted.RepeatCount = 2;
    auto board = StartBoard(counted);
    HWND window = StartedBoard();
    ASSERT_TRUE(board->Wait());
    EXPECT_EQ(Notices(), (std::vector<unsigned>{104, 102}));
    EXPECT_EQ(CallNames(), (std::vector<std::string>{"ready", "Notify", "CloseNotification"}));

    std::filesystem::remove(m_notices);
    JOBRECORD endless = MessageRecord("ずっと", SCROLL_RIGHT_TO_LEFT);
    endless.RepeatCount = 0;
    board = StartBoard(endless);
    window = StartedBoard();
    ASSERT_TRUE(WaitFor([&] { return Calls().size() == 4; }));
    EXPECT_FALSE(IsWindowVisible(window));
    Command("closed 2");
    ASSERT_TRUE(board->Wait());
    EXPECT_EQ(Notices(), (std::vector<unsigned>{104, 102}));
}
