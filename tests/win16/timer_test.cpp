// Timers (win16/user/timer.cpp): WM_TIMER at the interval, also inside modal loops.
#include "peer_messages.h"
#include "window_support.h"

#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

using namespace wintest;

namespace {

using namespace peermsg;

// Checks that timers tick, stop and keep running in whichever loop the process is in: the tests'
// own pump, a nested GetMessage loop or a plain Qt event loop. Window ticks pass through the
// recording procedure into the shared log, where Ticks counts them by window and id; callback
// ticks go to a counter instead. Tests that count clear the log before they start their timer.
HWND MakeWindow() {
    return CreateWindow(TestClass(), "timer", WS_OVERLAPPED | WS_CAPTION, 0, 0, 100, 60, 0, 0,
                        Instance(), nullptr);
}

size_t Ticks(HWND h, UINT id) {
    size_t n = 0;
    for (const Seen& s : Log())
        n += s.window == h && s.message == WM_TIMER && s.wParam == id;
    return n;
}

// A timer with a callback and no window leaves nothing in the log for Ticks to find, so the
// callback counts for itself.
int g_procTicks = 0;
void CALLBACK TickProc(HWND, UINT, UINT, DWORD) {
    ++g_procTicks;
}

TEST(Timer, FiresRepeatedlyWithItsIdUntilKilled) {
    HWND h = MakeWindow();
    Log().clear();
    EXPECT_EQ(SetTimer(h, 2, 10, nullptr), 2);
    EXPECT_TRUE(PumpUntil([&] { return Ticks(h, 2) >= 3; }));
    EXPECT_TRUE(KillTimer(h, 2));
    // The second kill finds no such timer, which shows that the first one removed it.
    EXPECT_FALSE(KillTimer(h, 2));
    // A tick that was already waiting when the timer was killed is not delivered.
    const size_t seen = Ticks(h, 2);
    // The condition never holds, so this pumps for the full 100 ms, about ten intervals in which a
    // live timer would show itself.
    PumpUntil([] { return false; }, 100);
    EXPECT_EQ(Ticks(h, 2), seen);
}

TEST(Timer, CannotBeMadeForAMissingWindow) {
    EXPECT_EQ(SetTimer(0x7FF0, 1, 10, nullptr), 0);
    HWND h = MakeWindow();
    DestroyWindow(h);
    EXPECT_EQ(SetTimer(h, 1, 10, nullptr), 0);
}

TEST(Timer, ACallbackTimerWithoutWindowGetsItsOwnId) {
    g_procTicks = 0;
    const UINT id = SetTimer(0, 0, 10, TickProc);
    // The id passed in was 0, so a usable id has to come from the call; it is the only handle for
    // killing the timer later.
    ASSERT_NE(id, 0);
    EXPECT_TRUE(PumpUntil([] { return g_procTicks >= 2; }));
    EXPECT_TRUE(KillTimer(0, id));
}

TEST(Timer, DestroyingTheWindowStopsItsTimers) {
    HWND h = MakeWindow();
    SetTimer(h, 5, 10, nullptr);
    DestroyWindow(h);
    // The kill fails because destroying the window has already removed the timer.
    EXPECT_FALSE(KillTimer(h, 5));
}

TEST(Timer, KeepsFiringInsideAModalLoopThatIsNotOurs) {
    // A message box or a popup menu runs Qt's own loop, not GetMessage.
    HWND h = MakeWindow();
    Log().clear();
    SetTimer(h, 3, 10, nullptr);
    QEventLoop modal;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (Ticks(h, 3) >= 3)
            modal.quit();
    });
    check.start(5);
    // A limit for the case that no tick arrives: the loop ends after 15 seconds and the check
    // below fails instead of the test hanging.
    QTimer::singleShot(15000, &modal, &QEventLoop::quit);
    modal.exec();
    EXPECT_GE(Ticks(h, 3), 3u);
    KillTimer(h, 3);
}

TEST(Timer, KeepsFiringInsideANestedMessageLoop) {
    // A modal dialog's own GetMessage loop inside a handler of the outer loop.
    HWND h = MakeWindow();
    Log().clear();
    SetTimer(h, 4, 10, nullptr);
    PostMessage(h, WM_USER + 20, 0, 0);
    bool nestedDone = false;
    // The hook runs inside the outer pump's dispatch, so the outer loop stands still until it
    // returns and the ticks can arrive only through the loop in here.
    Hook() = [&](HWND w, UINT m, WPARAM, LPARAM, LRESULT*) {
        if (m != WM_USER + 20)
            return false;
        const size_t before = Ticks(w, 4);
        MSG msg;
        // Counts from the ticks seen on entry, so three new ones must come through this loop. The
        // count is tested first, so GetMessage is not left waiting once they are in.
        while (Ticks(w, 4) < before + 3 && GetMessage(&msg, 0, 0, 0))
            DispatchMessage(&msg);
        nestedDone = true;
        return true;
    };
    EXPECT_TRUE(PumpUntil([&] { return nestedDone; }));
    // The hook outlives the test and refers to a local variable, so it must be cleared before that
    // variable is gone.
    Hook() = nullptr;
    KillTimer(h, 4);
}

TEST(Timer, ASendFromAnotherProcessIsServedInsideAModalLoop) {
    HWND h = MakeWindow();
    Log().clear();
    Peer peer("message_peer", {"modal"});
    HWND other = 0;
    // The peer starts on its own schedule, so its window is looked for until it appears.
    ASSERT_TRUE(PumpUntil([&] { return (other = FindWindow("PeerClass", "modal")) != 0; }));
    // Hands the peer this window's handle. Its answer is then awaited while only Qt's loop runs,
    // without GetMessage or PeekMessage called here.
    ASSERT_EQ(SendMessage(other, kSendLater, h, 0), 1);
    QEventLoop modal;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (!Messages(h, {kAnswer}).empty())
            modal.quit();
    });
    check.start(5);
    QTimer::singleShot(15000, &modal, &QEventLoop::quit);
    modal.exec();
    EXPECT_EQ(Messages(h, {kAnswer}).size(), 1u);
}

} // namespace
