// Timers: Qt timers that queue WM_TIMER, at most one waiting per timer, as the platform did.
#include "user_private.h"

#include <QCoreApplication>
#include <QObject>
#include <QTimerEvent>

namespace win16::user {
namespace {

struct Timer {
    HWND window;
    UINT id;
    TIMERPROC proc;
    int qtId;
};

class TimerHost : public QObject {
  public:
    std::map<int, Timer> byQtId;

  protected:
    void timerEvent(QTimerEvent* event) override {
        auto it = byQtId.find(event->timerId());
        if (it != byQtId.end())
            EnqueueTimer(it->second.window, it->second.id, it->second.proc);
    }
};

TimerHost& Host() {
    static TimerHost* host = [] {
        EnsureApplication();
        return new TimerHost;
    }();
    return *host;
}

Timer* FindTimer(HWND window, UINT id) {
    for (auto& [qtId, t] : Host().byQtId)
        if (t.window == window && t.id == id)
            return &t;
    return nullptr;
}

void Stop(Timer* t) {
    const int qtId = t->qtId;
    ForgetTimer(t->window, t->id);
    Host().killTimer(qtId);
    Host().byQtId.erase(qtId);
}

} // namespace

void KillTimersOf(HWND window) {
    std::vector<Timer*> timers;
    for (auto& [qtId, t] : Host().byQtId)
        if (t.window == window)
            timers.push_back(&t);
    for (Timer* t : timers)
        Stop(t);
}

TIMERPROC TimerProcOf(HWND window, UINT id) {
    const Timer* t = FindTimer(window, id);
    return t ? t->proc : nullptr;
}

} // namespace win16::user

using namespace win16::user;

// ---- SetTimer: setting an existing timer again restarts it with the new interval ----
UINT SetTimer(HWND window, UINT id, UINT elapse, TIMERPROC proc) {
    if (window && !Find(window)) {
        qCDebug(lcUser) << "SetTimer: not a window of this process";
        return 0;
    }
    if (window == 0) {
        // A timer without a window gets a fresh id.
        id = 1;
        while (FindTimer(0, id) && id < 0xFFFF)
            ++id;
        if (FindTimer(0, id))
            return 0;
    }
    if (Timer* old = FindTimer(window, id))
        Stop(old);
    // Precise, so an animation of N ticks lasts N intervals rather than drifting by 5 %.
    const int qtId = Host().startTimer(int(elapse ? elapse : 1), Qt::PreciseTimer);
    if (qtId == 0)
        return 0;
    Host().byQtId[qtId] = Timer{window, id, proc, qtId};
    return id ? id : 1;
}

// ---- KillTimer ----
BOOL KillTimer(HWND window, UINT id) {
    Timer* t = FindTimer(window, id);
    if (!t)
        return FALSE;
    Stop(t);
    return TRUE;
}
