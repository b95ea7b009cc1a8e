// The message queue inside Qt's event loop: posting, sending, the message loop, delivery in
// modal loops that are not ours, and the default window procedure.
#include "user_private.h"
#include "win16/program.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCursor>
#include <QThread>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <dlfcn.h>
#include <thread>
#include <vector>
#include <time.h>
#include <unistd.h>

namespace win16::user {

// frame.cpp: what the default procedure asks of the frame.
void StartSystemMove(HWND window);
void StartSystemSize(HWND window);
void OpenSystemMenu(HWND window);

namespace {

struct PendingTimer {
    HWND window;
    UINT id;
    TIMERPROC proc;
};

std::deque<MSG> g_posted;
std::deque<PendingTimer> g_timers;
bool g_quit = false;
int16_t g_quitCode = 0;
bool g_deliveryScheduled = false;
int g_callDepth = 0;
// Where each waiting GetMessage stands: the call depth and Qt's loop level. A Qt modal loop
// (a menu, a message box) entered below it raises the level, so delivery goes on there.
struct Wait {
    int depth;
    int loops;
    bool operator==(const Wait&) const = default;
};
std::vector<Wait> g_waits;

Wait Here() {
    return Wait{g_callDepth, QThread::currentThread()->loopLevel()};
}
DWORD g_messageTime = 0;

bool Matches(const MSG& m, HWND window, UINT low, UINT high) {
    if (window && m.hwnd != window && !IsChild(window, m.hwnd))
        return false;
    return (low == 0 && high == 0) || (m.message >= low && m.message <= high);
}

// The next message by the platform's priorities: posted and input, quit, paint, timer.
bool TakeNext(MSG* out, HWND window, UINT low, UINT high, bool remove, bool quit) {
    for (auto it = g_posted.begin(); it != g_posted.end(); ++it) {
        if (!Matches(*it, window, low, high))
            continue;
        *out = *it;
        if (remove)
            g_posted.erase(it);
        return true;
    }
    if (quit && g_quit && ((low == 0 && high == 0) || (WM_QUIT >= low && WM_QUIT <= high))) {
        *out = MSG{0, WM_QUIT, WPARAM(g_quitCode), 0, GetTickCount(), {0, 0}};
        if (remove)
            g_quit = false;
        return true;
    }
    MSG paint{};
    if (TakePaint(&paint) && Matches(paint, window, low, high)) {
        *out = paint;
        return true;
    }
    for (auto it = g_timers.begin(); it != g_timers.end(); ++it) {
        const MSG m{it->window,     WM_TIMER, WPARAM(it->id), reinterpret_cast<LPARAM>(it->proc),
                    GetTickCount(), {0, 0}};
        if (!Matches(m, window, low, high))
            continue;
        *out = m;
        if (remove)
            g_timers.erase(it);
        return true;
    }
    return false;
}

// Delivers what is queued when no message loop of ours waits at this depth: inside a modal
// loop of Qt's (a message box, a popup menu) or Qt's own exec.
void Deliver() {
    g_deliveryScheduled = false;
    if (!g_waits.empty() && g_waits.back() == Here())
        return; // GetMessage takes them in order
    size_t budget = g_posted.size() + g_timers.size() + 8;
    MSG m;
    while (budget-- > 0 && TakeNext(&m, 0, 0, 0, true, false)) {
        DispatchMessage(&m);
        if (!g_waits.empty() && g_waits.back() == Here())
            return;
    }
    if (!g_posted.empty() || !g_timers.empty())
        ScheduleDelivery();
}

void FlushDeferredDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

const char kNoDisplay[] = "Korvan needs a display: start it from a desktop session, or under "
                          "xvfb-run.\n";

[[noreturn]] void NoDisplay() {
    std::fputs(kNoDisplay, stderr);
    std::fflush(stderr);
    _exit(1);
}

bool Set(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// A display server named but out of reach makes the platform plugin fail fatally while the
// application is made; that failure becomes the same sentence and status. What the plugin
// says meanwhile is held back, and passed on once the application stands.
struct HeldMessage {
    QtMsgType type;
    QString text;
};
std::vector<HeldMessage> g_held;

void HoldUntilStarted(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtFatalMsg)
        NoDisplay();
    g_held.push_back({type, text});
}

// Win16PrepareWindowing's work: joined by the first window, or at exit by a program that made
// none.
struct Preparing {
    std::thread work;
    bool ownShmChoice = false; // QT_XCB_NO_MITSHM set by us, taken back once the application stands
    void Join() {
        if (work.joinable())
            work.join();
    }
    ~Preparing() { Join(); }
} g_preparing;

} // namespace

void EnsureApplication() {
    if (QCoreApplication::instance())
        return;
    Win16PrepareWindowing();
    static int argc = 1;
    static char name[] = "korvan";
    static char* argv[] = {name, nullptr};
    Win16RequireDisplay();
    const QtMessageHandler previous = qInstallMessageHandler(HoldUntilStarted);
    new QApplication(argc, argv);
    qInstallMessageHandler(previous);
    for (const HeldMessage& m : g_held)
        qt_message_output(m.type, QMessageLogContext(), m.text);
    g_held.clear();
    // The environment is the preparing thread's to read until it is done.
    g_preparing.Join();
    if (g_preparing.ownShmChoice)
        unsetenv("QT_XCB_NO_MITSHM");
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                     qApp, &PresentChanges);
    QApplication::setQuitOnLastWindowClosed(false);
    InstallQtTranslations();
    QGuiApplication::setDesktopFileName("korvan"); // the desktop entry the windows belong to
}

LRESULT CallProc(Window& w, UINT message, WPARAM wParam, LPARAM lParam) {
    const HWND h = w.handle;
    WNDPROC proc = w.proc;
    ++g_callDepth;
    const LRESULT result =
        proc ? proc(h, message, wParam, lParam) : DefWindowProc(h, message, wParam, lParam);
    --g_callDepth;
    return result;
}

void Enqueue(const MSG& msg) {
    EnsureApplication();
    if (msg.message == WM_MOUSEMOVE && !g_posted.empty() &&
        g_posted.back().message == WM_MOUSEMOVE && g_posted.back().hwnd == msg.hwnd)
        g_posted.back() = msg;
    else
        g_posted.push_back(msg);
    ScheduleDelivery();
}

void ScheduleDelivery() {
    if (g_deliveryScheduled)
        return;
    EnsureApplication();
    // A message loop of ours waiting at this level takes it as soon as Qt's loop returns, which
    // it does after the event that queued it; waking the loop again would cost a round per tick.
    if (!g_waits.empty() && g_waits.back() == Here())
        return;
    g_deliveryScheduled = true;
    QMetaObject::invokeMethod(qApp, &Deliver, Qt::QueuedConnection);
}

void DropMessagesFor(HWND h) {
    std::erase_if(g_posted, [h](const MSG& m) { return m.hwnd == h; });
    std::erase_if(g_timers, [h](const PendingTimer& t) { return t.window == h; });
}

void EnqueueTimer(HWND window, UINT id, TIMERPROC proc) {
    for (const PendingTimer& t : g_timers)
        if (t.window == window && t.id == id)
            return; // one WM_TIMER waits at most per timer
    g_timers.push_back({window, id, proc});
    ScheduleDelivery();
}

void ForgetTimer(HWND window, UINT id) {
    std::erase_if(g_timers,
                  [&](const PendingTimer& t) { return t.window == window && t.id == id; });
}

} // namespace win16::user

using namespace win16::user;

// ---- CallWindowProc ----
LRESULT CallWindowProc(WNDPROC proc, HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    return proc ? proc(h, message, wParam, lParam) : DefWindowProc(h, message, wParam, lParam);
}

// ---- GetMessage: waits in Qt's event loop; FALSE for WM_QUIT ----
BOOL GetMessage(MSG* msg, HWND h, UINT low, UINT high) {
    EnsureApplication();
    MSG m{};
    for (;;) {
        FlushDeferredDeletes();
        if (TakeNext(&m, h, low, high, true, true))
            break;
        g_waits.push_back(Here());
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        g_waits.pop_back();
    }
    g_messageTime = m.time;
    if (msg)
        *msg = m;
    if (m.message == WM_QUIT) {
        HandOverClipboard(); // the program ends: what it copied stays on the desktop
        return FALSE;
    }
    return TRUE;
}

// ---- PeekMessage: PM_NOYIELD looks at the queue as it stands, without a round of the display's
// and the desktop's events ----
BOOL PeekMessage(MSG* msg, HWND h, UINT low, UINT high, UINT remove) {
    EnsureApplication();
    PresentChanges(); // a loop that only peeks never waits
    if (!(remove & PM_NOYIELD)) {
        g_waits.push_back(Here());
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        g_waits.pop_back();
    }
    FlushDeferredDeletes();
    MSG m{};
    if (!TakeNext(&m, h, low, high, (remove & PM_REMOVE) != 0, true))
        return FALSE;
    if (msg)
        *msg = m;
    return TRUE;
}

// ---- WaitMessage ----
void WaitMessage(void) {
    EnsureApplication();
    MSG m;
    while (!TakeNext(&m, 0, 0, 0, false, true)) {
        g_waits.push_back(Here());
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        g_waits.pop_back();
    }
}

// ---- TranslateMessage: characters come with the key messages from Qt already ----
BOOL TranslateMessage(const MSG* msg) {
    return msg && (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) ? TRUE : FALSE;
}

// ---- DispatchMessage ----
LRESULT DispatchMessage(const MSG* msg) {
    if (!msg)
        return 0;
    g_messageTime = msg->time;
    if (msg->message == WM_TIMER && msg->lParam) {
        // Only a procedure that a live timer of ours names is called, whatever lParam says.
        const TIMERPROC proc = TimerProcOf(msg->hwnd, msg->wParam);
        if (!proc || reinterpret_cast<LPARAM>(proc) != msg->lParam)
            return 0;
        proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
        return 0;
    }
    Window* w = Find(msg->hwnd);
    if (!w)
        return 0;
    const LRESULT result = CallProc(*w, msg->message, msg->wParam, msg->lParam);
    // A procedure that neither paints nor calls DefWindowProc would be asked again forever.
    if (msg->message == WM_PAINT)
        ValidateRect(msg->hwnd, nullptr);
    return result;
}

// ---- PostQuitMessage ----
void PostQuitMessage(int16_t exitCode) {
    g_quit = true;
    g_quitCode = exitCode;
    if (QCoreApplication::instance())
        QMetaObject::invokeMethod(
            qApp, [] {}, Qt::QueuedConnection); // wake a waiting loop
}

// ---- InSendMessage ----
BOOL InSendMessage(void) {
    return SendDepth() > 0 ? TRUE : FALSE;
}

// ---- GetQueueStatus: what waits now in both words; the queue's other kinds are not told ----
DWORD GetQueueStatus(UINT flags) {
    if (flags & ~UINT(QS_SENDMESSAGE))
        qCDebug(lcUser) << "stub: GetQueueStatus answers QS_SENDMESSAGE only";
    if (!(flags & QS_SENDMESSAGE) || !RemoteSendWaiting())
        return 0;
    return MAKELONG(QS_SENDMESSAGE, QS_SENDMESSAGE);
}

// ---- GetMessageTime ----
DWORD GetMessageTime(void) {
    return g_messageTime;
}

// ---- GetTickCount ----
DWORD GetTickCount(void) {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return DWORD(uint64_t(ts.tv_sec) * 1000 + uint64_t(ts.tv_nsec) / 1000000);
}

// ---- GetCurrentTime ----
DWORD GetCurrentTime(void) {
    return GetTickCount();
}

// ---- DefWindowProc ----
LRESULT DefWindowProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Find(h);
    if (!w)
        return 0;
    switch (message) {
    case WM_NCCREATE:
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(h);
        return 0;
    case WM_SETTEXT:
        w->title = lParam ? reinterpret_cast<const char*>(lParam) : "";
        RedrawNonClient(*w);
        Publish(*w);
        return TRUE;
    case WM_GETTEXT: {
        if (!lParam || wParam == 0)
            return 0;
        const size_t n = std::min(w->title.size(), size_t(wParam - 1));
        std::memcpy(reinterpret_cast<char*>(lParam), w->title.data(), n);
        reinterpret_cast<char*>(lParam)[n] = 0;
        return LRESULT(n);
    }
    case WM_GETTEXTLENGTH:
        return LRESULT(w->title.size());
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(h, &ps);
        EndPaint(h, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        EraseBackground(*w, HDC(wParam));
        return 1;
    case WM_SYSCOMMAND:
        switch (wParam & 0xFFF0) {
        case SC_CLOSE:
            if (!(w->cls->style & CS_NOCLOSE))
                SendMessage(h, WM_CLOSE, 0, 0);
            return 0;
        case SC_MINIMIZE:
            ShowWindow(h, SW_MINIMIZE);
            return 0;
        case SC_MAXIMIZE:
            ShowWindow(h, SW_SHOWMAXIMIZED);
            return 0;
        case SC_RESTORE:
            ShowWindow(h, SW_RESTORE);
            return 0;
        case SC_MOVE:
            StartSystemMove(h);
            return 0;
        case SC_SIZE:
            StartSystemSize(h);
            return 0;
        case SC_KEYMENU:
        case SC_MOUSEMENU:
            OpenSystemMenu(h);
            return 0;
        }
        return 0;
    case WM_SYSKEYDOWN:
        if (wParam == VK_F4)
            SendMessage(h, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_MOUSEACTIVATE:
        return 1; // MA_ACTIVATE
    case WM_NCHITTEST:
        return HTCLIENT;
    case WM_QUERYENDSESSION:
        return TRUE;
    }
    return 0;
}

// Win16PrepareWindowing: the first window needs the font configuration, whose reading waits on
// files; it is read while the program goes on with its own start and the application is made.
// The locale is set first, as the application would, so that it is read under the final one.
void Win16PrepareWindowing(void) {
    using namespace win16::user;
    static bool started = false;
    if (started || QCoreApplication::instance())
        return;
    started = true;
    // Every change to the environment comes before the thread, which reads it: a change while
    // another thread reads the environment can free what that thread is reading.
    // Window placement is part of the product: use X11 unless the user chose a platform.
    if (!getenv("QT_QPA_PLATFORM") && Set("DISPLAY"))
        setenv("QT_QPA_PLATFORM", "xcb", 0);
    // Our windows are small and redrawn on every tick: copying a frame to the X server costs
    // less than the shared-memory segment's wait for the server after every frame. Only this
    // process is asked: the variable goes again when the first window's application stands.
    g_preparing.ownShmChoice = !getenv("QT_XCB_NO_MITSHM");
    if (g_preparing.ownShmChoice)
        setenv("QT_XCB_NO_MITSHM", "1", 1);
    std::setlocale(LC_ALL, "");
    using FcInitProc = int (*)();
    if (const auto fcInit = reinterpret_cast<FcInitProc>(dlsym(RTLD_DEFAULT, "FcInit")))
        g_preparing.work = std::thread(fcInit);
}

// Win16RequireDisplay: what the windowing needs before it starts.
void Win16RequireDisplay(void) {
    using namespace win16::user;
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && *platform && std::strncmp(platform, "xcb", 3) != 0 &&
        std::strncmp(platform, "wayland", 7) != 0)
        return; // offscreen, vnc, ...: nothing to reach
    if (!Set("DISPLAY") && !Set("WAYLAND_DISPLAY"))
        NoDisplay();
}
