// Messages in one process and across processes of a desktop (win16/user/message.cpp, ipc.cpp).
#include "peer_messages.h"
#include "window_support.h"
#include "win16/ipc.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sys/wait.h>

using namespace wintest;

namespace {

using namespace peermsg;

HWND MakeWindow(const char* title = "test") {
    return CreateWindow(TestClass(), title, WS_OVERLAPPED | WS_CAPTION, 0, 0, 100, 60, 0, 0,
                        Instance(), nullptr);
}

// The window appears in another process at its own pace, so the search repeats while this process
// keeps pumping its messages. The result is 0 if the peer does not show up, which callers have to
// check.
HWND WaitForPeer(const char* title) {
    HWND found = 0;
    PumpUntil([&] { return (found = FindWindow("PeerClass", title)) != 0; });
    return found;
}

TEST(Message, PostedMessagesArriveInOrderAndQuitEndsTheLoop) {
    HWND h = MakeWindow();
    ASSERT_NE(h, 0);
    Log().clear();
    PostMessage(h, WM_USER + 10, 1, 0);
    PostMessage(h, WM_USER + 11, 2, 0);
    PostQuitMessage(3);
    MSG msg;
    std::vector<UINT> got;
    // GetMessage returns zero for WM_QUIT but still fills msg, so the exit code 3 can be read from
    // wParam after the loop.
    while (GetMessage(&msg, 0, 0, 0)) {
        got.push_back(msg.message);
        DispatchMessage(&msg);
    }
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3);
    // The new window may also get paint messages, whose place among the posted ones is not under
    // test.
    std::erase_if(got, [](UINT m) { return m == WM_PAINT; });
    EXPECT_EQ(got, (std::vector<UINT>{WM_USER + 10, WM_USER + 11}));
    // The first list shows the order in the queue, this one what the window procedure received.
    EXPECT_EQ(Messages(h, {WM_USER + 10, WM_USER + 11}),
              (std::vector<UINT>{WM_USER + 10, WM_USER + 11}));
}

// A look with PM_NOYIELD takes what the queue holds and lets no other event in, as the idle
// loop of the framework looks; a plain look lets them in first.
TEST(Message, APeekWithoutYieldLooksAtTheQueueAlone) {
    HWND h = MakeWindow();
    ASSERT_NE(h, 0);
    bool ran = false;
    QMetaObject::invokeMethod(qApp, [&] { ran = true; }, Qt::QueuedConnection);
    MSG msg;
    EXPECT_FALSE(PeekMessage(&msg, h, WM_USER + 20, WM_USER + 20, PM_NOREMOVE | PM_NOYIELD));
    PostMessage(h, WM_USER + 20, 0, 0);
    ASSERT_TRUE(PeekMessage(&msg, h, WM_USER + 20, WM_USER + 20, PM_REMOVE | PM_NOYIELD));
    EXPECT_EQ(msg.message, UINT(WM_USER + 20));
    EXPECT_FALSE(ran) << "no round of Qt's events";
    PeekMessage(&msg, 0, 0, 0, PM_NOREMOVE);
    EXPECT_TRUE(ran);
}

TEST(Message, SendToUnknownOrDestroyedWindowReturnsZero) {
    HWND h = MakeWindow();
    // The hook's return value says whether it handled the message, and *r then becomes the result
    // of the send.
    Hook() = [](HWND, UINT m, WPARAM, LPARAM, LRESULT* r) {
        *r = 77;
        return m == WM_USER;
    };
    // The answer of 77 while the window exists shows that the later zero comes from its
    // destruction.
    EXPECT_EQ(SendMessage(h, WM_USER, 0, 0), 77);
    DestroyWindow(h);
    EXPECT_EQ(SendMessage(h, WM_USER, 0, 0), 0);
    EXPECT_FALSE(PostMessage(h, WM_USER, 0, 0));
    EXPECT_EQ(SendMessage(0x7FFF, WM_USER, 0, 0), 0);
    Hook() = nullptr;
}

TEST(Message, CloseByDefaultDestroysTheWindow) {
    HWND h = MakeWindow();
    SendMessage(h, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(h));
}

TEST(MessageAcrossProcesses, ASendWhoseHandlerSendsBackIsAnswered) {
    HWND self = MakeWindow();
    Hook() = [](HWND, UINT m, WPARAM, LPARAM l, LRESULT* r) {
        *r = l * 2;
        return m == kAnswer;
    };
    Peer peer("message_peer", {"answering"});
    HWND other = WaitForPeer("answering");
    ASSERT_NE(other, 0);
    EXPECT_NE(other, self);
    EXPECT_TRUE(IsWindow(other));
    // The peer sends kAnswer back to us while we wait: 20 * 2 + 1.
    EXPECT_EQ(SendMessage(other, kAskBack, self, 20), 41);
    // The low 32 bits of lParam cross; the sign of a negative value survives.
    EXPECT_EQ(SendMessage(other, kAskBack, self, -5), -9);
    char title[32] = {};
    EXPECT_EQ(GetWindowText(other, title, sizeof title), 9);
    EXPECT_STREQ(title, "answering");
    Hook() = nullptr;
}

// A send from another process that waits for us shows in the queue status without being
// served by the look; once served, it no longer shows.
TEST(MessageAcrossProcesses, AWaitingSendShowsInTheQueueStatusUntilServed) {
    HWND self = MakeWindow();
    static int answered;
    answered = 0;
    Hook() = [](HWND, UINT m, WPARAM, LPARAM, LRESULT* r) {
        if (m != kAnswer)
            return false;
        ++answered;
        *r = 1;
        return true;
    };
    Peer peer("message_peer", {"later"});
    HWND other = WaitForPeer("later");
    ASSERT_NE(other, 0);
    EXPECT_EQ(GetQueueStatus(QS_SENDMESSAGE), 0u);
    ASSERT_EQ(SendMessage(other, kSendLater, self, 0), 1);
    // Only looked at, not served, while the peer waits.
    EXPECT_TRUE(testsupport::WaitFor(
        [] { return (GetQueueStatus(QS_SENDMESSAGE) & QS_SENDMESSAGE) != 0; }));
    EXPECT_EQ(answered, 0);
    EXPECT_TRUE(PumpUntil([] { return answered == 1; }));
    EXPECT_EQ(GetQueueStatus(QS_SENDMESSAGE), 0u);
    Hook() = nullptr;
}

TEST(MessageAcrossProcesses, APostedMessageComesBackThroughTheQueue) {
    HWND self = MakeWindow();
    Peer peer("message_peer", {"posting"});
    HWND other = WaitForPeer("posting");
    ASSERT_NE(other, 0);
    Log().clear();
    EXPECT_TRUE(PostMessage(other, kPostBack, self, 0));
    EXPECT_TRUE(PumpUntil([&] { return !Messages(self, {kPosted}).empty(); }));
}

TEST(MessageAcrossProcesses, AKilledProcessLeavesNoWindow) {
    Peer peer("message_peer", {"doomed"});
    HWND other = WaitForPeer("doomed");
    ASSERT_NE(other, 0);
    peer.Kill();
    EXPECT_EQ(FindWindow("PeerClass", nullptr), 0);
    EXPECT_FALSE(IsWindow(other));
    EXPECT_EQ(SendMessage(other, kTimerFired, 0, 0), 0);
    EXPECT_FALSE(PostMessage(other, kTimerFired, 0, 0));
}

TEST(MessageAcrossProcesses, APeerDyingDuringASendReturnsZero) {
    Peer peer("message_peer", {"dying"});
    HWND other = WaitForPeer("dying");
    ASSERT_NE(other, 0);
    EXPECT_EQ(SendMessage(other, kDie, 0, 0), 0);
    peer.Wait();
    EXPECT_FALSE(IsWindow(other));
}

// The peers' sends of kAnswer that reached this process.
int g_answered = 0;

void AnswerDoubled() {
    g_answered = 0;
    Hook() = [](HWND, UINT m, WPARAM, LPARAM l, LRESULT* r) {
        *r = l * 2;
        g_answered += m == kAnswer;
        return m == kAnswer;
    };
}

TEST(MessageAcrossProcesses, StoppedPeersAreNotWaitedForAndAnswerAgainWhenTheyGoOn) {
    // Longer than the test may run when spent three times: a stopped peer is not waited for.
    win16::SetAnswerLimit(std::chrono::seconds(50));
    HWND self = MakeWindow();
    AnswerDoubled();
    std::vector<std::unique_ptr<Peer>> peers;
    std::vector<HWND> others;
    for (const char* title : {"stopped 1", "stopped 2", "stopped 3"}) {
        peers.push_back(std::make_unique<Peer>("message_peer", std::vector<std::string>{title}));
        others.push_back(WaitForPeer(title));
        ASSERT_NE(others.back(), 0);
        ASSERT_EQ(SendMessage(others.back(), kAskBack, self, 5), 11) << "answers while it runs";
    }
    for (const auto& peer : peers) {
        kill(peer->Pid(), SIGSTOP);
        // A stop takes effect when the peer next runs, which under load can be later.
        int status = 0;
        ASSERT_EQ(waitpid(peer->Pid(), &status, WUNTRACED), peer->Pid());
        ASSERT_TRUE(WIFSTOPPED(status));
    }
    for (HWND other : others) {
        EXPECT_EQ(SendMessage(other, kAskBack, self, 5), 0) << "a stopped peer must not block";
        EXPECT_TRUE(win16::GaveUpOn(other));
        EXPECT_TRUE(IsWindow(other)) << "a stopped process is still alive";
    }
    for (const auto& peer : peers)
        kill(peer->Pid(), SIGCONT);
    // Each goes on with the send it was given while stopped, and is heard from again.
    EXPECT_TRUE(PumpUntil([&] { return g_answered == 6; }, 60000));
    for (HWND other : others) {
        EXPECT_FALSE(win16::GaveUpOn(other));
        // The late answer to the abandoned send must not be taken for the next one's.
        EXPECT_EQ(SendMessage(other, kAskBack, self, 20), 41);
    }
    Hook() = nullptr;
}

TEST(MessageAcrossProcesses, AHungPeerCostsOneWaitAndIsWaitedForAgainOnceItAnswers) {
    win16::SetAnswerLimit(std::chrono::milliseconds(1500));
    HWND self = MakeWindow();
    AnswerDoubled();
    Peer peer("message_peer", {"hung"});
    HWND other = WaitForPeer("hung");
    ASSERT_NE(other, 0);
    ASSERT_EQ(SendMessage(other, kAskBack, self, 5), 11);
    EXPECT_EQ(SendMessage(other, kHang, 0, 0), 0) << "given up on after the limit";
    EXPECT_TRUE(win16::GaveUpOn(other));
    // Later sends give up at once: waiting out this limit three times would outlast the test.
    win16::SetAnswerLimit(std::chrono::seconds(50));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(SendMessage(other, kAskBack, self, 5), 0);
    std::ofstream("go-on").close();
    // It works off the sends it was given, and anything from it ends the mark.
    EXPECT_TRUE(PumpUntil([&] { return !win16::GaveUpOn(other); }, 60000));
    EXPECT_EQ(SendMessage(other, kAskBack, self, 20), 41);
    EXPECT_TRUE(PumpUntil([&] { return g_answered == 5; }, 60000)) << "each send was delivered";
    Hook() = nullptr;
}

TEST(MessageAcrossProcesses, ALaterInstanceThatSkipsRegistrationStillCreatesItsWindow) {
    HWND self = MakeWindow();
    Hook() = [](HWND, UINT m, WPARAM, LPARAM l, LRESULT* r) {
        *r = l;
        return m == kAnswer;
    };
    Peer first("message_peer", {"first"});
    ASSERT_NE(WaitForPeer("first"), 0);
    Peer second("message_peer", {"--skip-register", "second"});
    HWND other = WaitForPeer("second");
    ASSERT_NE(other, 0);
    EXPECT_EQ(SendMessage(other, kAskBack, self, 5), 6); // its procedure runs
    Hook() = nullptr;
}

TEST(MessageAcrossProcesses, MessagesCarryingPointersAreRefusedNotFollowed) {
    Peer peer("message_peer", {"guarded"});
    HWND other = WaitForPeer("guarded");
    ASSERT_NE(other, 0);
    // An address in the sender means nothing in the receiver: following it would crash it.
    EXPECT_EQ(SendMessage(other, WM_SETTEXT, 0, 0x1234), 0);
    EXPECT_EQ(SendMessage(other, WM_GETTEXT, 64, 0x1234), 0);
    EXPECT_TRUE(PostMessage(other, WM_TIMER, 1, 0x1234)); // not a procedure to call
    EXPECT_TRUE(PumpUntil([&] { return SendMessage(other, kTimerFired, 0, 0) > 2; }));
    char title[16] = {};
    GetWindowText(other, title, sizeof title);
    EXPECT_STREQ(title, "guarded");
    EXPECT_FALSE(peer.Wait(std::chrono::milliseconds(0))); // still running
}

TEST(MessageAcrossProcesses, AScreenSaverIsRecognisedByItsModuleAndClosed) {
    // A program file ending in ".SCR" covering the screen, as the scheduler looks for it.
    namespace fs = std::filesystem;
    // In a tree of its own, which finds the libraries where an installed one does.
    const fs::path saver = fs::current_path() / "bin" / "SAVER.SCR";
    fs::create_directories(saver.parent_path());
    fs::create_directories(fs::current_path() / "lib");
    fs::create_directory_symlink(LIB_DIR, fs::current_path() / "lib" / "korvan");
    fs::copy_file(fs::path(PEER_DIR) / "message_peer", saver);
    testsupport::Process peer({saver.string(), "--visible", "saver"});
    const HWND saverWindow = WaitForPeer("saver");
    ASSERT_NE(saverWindow, 0);
    ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(saverWindow); }));
    HWND under = WindowFromPoint(POINT{10, 10});
    ASSERT_EQ(under, FindWindow("PeerClass", "saver"));
    char module[256] = {};
    const HINSTANCE instance = HINSTANCE(GetClassWord(under, GCW_HMODULE));
    ASSERT_NE(instance, 0);
    ASSERT_GT(GetModuleFileName(instance, module, sizeof module), 4);
    EXPECT_STREQ(module + std::strlen(module) - 4, ".SCR");
    SendMessage(under, WM_CLOSE, 0, 0);
    EXPECT_TRUE(peer.Wait(std::chrono::milliseconds(15000), PumpMessages));
    EXPECT_EQ(peer.Status(), 0);
    EXPECT_FALSE(IsWindow(under));
}

TEST(MessageAcrossProcesses, FindWindowMatchesClassWithoutRegardToCase) {
    Peer peer("message_peer", {"cased"});
    HWND other = WaitForPeer("cased");
    ASSERT_NE(other, 0);
    EXPECT_EQ(FindWindow("peerclass", nullptr), other);
    EXPECT_EQ(FindWindow("PeerClass", "other title"), 0);
    char name[32] = {};
    GetClassName(other, name, sizeof name);
    EXPECT_STREQ(name, "PeerClass");
}

} // namespace
