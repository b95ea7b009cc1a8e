// Peer for the cross-process message tests: one window of class "PeerClass" that answers by
// sending back, posts back, hangs, or dies while a send waits for it.
#include "peer_messages.h"
#include "win16/program.h"
#include "win16/user.h"

#include <cstring>
#include <unistd.h>

namespace {

using namespace peermsg;

int g_ticks = 0;
// Target of one pending send, 0 when there is none; set by kSendLater and used up by the next
// WM_TIMER.
HWND g_sendTo = 0;

LRESULT CALLBACK PeerProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case kAskBack:
        // Sends back while the asker's own send is still unanswered; an answer of 41 is returned
        // as 42.
        return SendMessage(HWND(wParam), kAnswer, 0, lParam) + 1;
    case kPostBack:
        return PostMessage(HWND(wParam), kPosted, 7, lParam);
    case kDie:
        // Ends the process inside the handler, so the waiting sender never gets a result from it.
        _exit(0);
    case kTimerFired:
        return g_ticks;
    case kHang:
        // Blocks the window's thread, polling every 10 ms until a file "go-on" exists in the
        // working directory.
        while (access("go-on", F_OK) != 0)
            usleep(10000);
        return 1;
    case kSendLater:
        g_sendTo = HWND(wParam);
        return 1;
    case WM_TIMER:
        ++g_ticks;
        if (HWND to = g_sendTo) {
            // Cleared before the send, so a timer message handled during it cannot send a second
            // time.
            g_sendTo = 0;
            SendMessage(to, kAnswer, 0, 99);
        }
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProc(h, message, wParam, lParam);
}

} // namespace

int main(int argc, char** argv) {
    HINSTANCE instance = 0, previous = 0;
    LPSTR cmdLine = nullptr;
    Win16InitProgram(argc, argv, &instance, &previous, &cmdLine);
    bool skipRegistration = false;
    DWORD visible = 0;
    const char* title = "peer";
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--skip-register") == 0)
            skipRegistration = true;
        else if (std::strcmp(argv[i], "--visible") == 0)
            visible = WS_VISIBLE;
        else
            title = argv[i];
    }
    // Without registration, CreateWindow depends on PeerClass being known already; if it fails,
    // the exit status is 3.
    if (!skipRegistration) {
        WNDCLASS wc{};
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = PeerProc;
        wc.hInstance = instance;
        wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
        wc.lpszClassName = "PeerClass";
        if (!RegisterClass(&wc))
            return 2;
    }
    HWND h = CreateWindow("PeerClass", title, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | visible, 0,
                          0, 160, 80, 0, 0, instance, nullptr);
    if (!h)
        return 3;
    // Ticks every 20 ms at most, feeding both the count for kTimerFired and the delayed send.
    SetTimer(h, 1, 20, nullptr);
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return 0;
}
