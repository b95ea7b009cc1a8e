// Messages between the processes of a desktop: each process listens on a socket in the
// desktop directory; a sender waits for the answer while it serves what others send to it.
#include "desktop_private.h"

#include "win16/desktop.h"
#include "win16/ipc.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace win16::user {
namespace {

// Carries window messages between processes as fixed-size frames over Unix sockets that keep
// packet boundaries. Requests from peers arrive and are answered on the connections in g_incoming;
// this process sends its own, and reads the answers, on those in g_outgoing, one per peer token.
// SendRemote waits for its answer but serves incoming frames meanwhile, so that two processes
// sending to each other don't block for good; PostRemote doesn't wait. Serving runs window
// procedures that can re-enter this code, so connections are looked up again after it. Nothing
// here is locked, so it all has to run on one thread.
enum Kind : uint32_t { kSend = 1, kPost = 2, kReply = 3 };

// One request or answer; lParam and the result cross as their low 32 bits.
struct Frame {
    // The struct crosses as raw bytes, 24 in all, and both sides reject any other length, so all
    // processes of a desktop must agree on this layout.
    uint32_t kind;
    // Pairs an answer with its send. Sends count from 1; posts carry 0, as nothing answers them.
    uint32_t seq;
    uint16_t window;
    uint16_t message;
    uint16_t wParam;
    // Fills the gap before lParam explicitly, so the bytes there are always set.
    uint16_t pad;
    int32_t lParam;
    int32_t result;
};

struct Incoming {
    int fd = -1;
    pid_t pid = 0; // the sending process, as the socket names it
    QSocketNotifier* notifier = nullptr;
    // Counts the sends now being served on this connection; it exceeds 1 when a window procedure
    // waits in SendRemote and serves the same peer again.
    int busy = 0;
    // The peer is finished, but a call further up the stack may still be using the connection; the
    // last one out closes it.
    bool ended = false;
};

struct Outgoing {
    int fd = -1;
    uint32_t nextSeq = 0;
    // Answers by seq. A nested SendRemote may read the answer an outer one waits for, and leaves
    // it here.
    std::map<uint32_t, int32_t> replies;
    std::set<uint32_t> abandoned; // sends given up on: their late answers are dropped
};

// A peer that answers nothing for this long (stopped, hung) is given up on, so that one
// hung board cannot freeze the scheduler.
constexpr std::chrono::milliseconds kDefaultAnswerLimit = std::chrono::seconds(10);
std::chrono::milliseconds g_answerLimit{0}; // 0: not decided yet

int g_listener = -1;
QSocketNotifier* g_listenNotifier = nullptr;
std::vector<std::shared_ptr<Incoming>> g_incoming;
std::map<std::string, Outgoing> g_outgoing;
int g_serving = 0;
LocalWindows g_local;

// Processes whose answer did not come within the limit, or that are stopped: later sends to
// them give up at once, so that each costs a caller one wait at most, until they are heard
// from again.
std::set<std::string> g_unanswering;

// A process token begins with the process's id.
pid_t TokenPid(const std::string& token) {
    return pid_t(std::strtol(token.c_str(), nullptr, 10));
}

// Anything from a process shows that it runs again.
void Heard(pid_t pid) {
    if (pid > 0 && !g_unanswering.empty())
        std::erase_if(g_unanswering, [pid](const std::string& t) { return TokenPid(t) == pid; });
}

// Stopped by a signal or a debugger: it cannot answer before it is continued.
bool Stopped(const std::string& token) {
    const std::string path = "/proc/" + std::to_string(TokenPid(token)) + "/stat";
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char text[512];
    const ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    if (n <= 0)
        return false;
    text[n] = '\0';
    const char* end = std::strrchr(text, ')'); // the name in parentheses may hold anything
    return end && end[1] == ' ' && (end[2] == 'T' || end[2] == 't');
}

std::string SocketPath(const std::string& token) {
    // Worked out once and never freed, so it stays usable while the process shuts down.
    static const std::string* dir = new std::string(DesktopPath("procs"));
    return *dir + "/" + token + ".sock";
}

bool FillAddress(const std::string& path, sockaddr_un* address) {
    std::memset(address, 0, sizeof *address);
    address->sun_family = AF_UNIX;
    // One byte has to remain for the terminating zero left by memset: where sun_path holds 108
    // bytes, a path may have 107.
    if (path.size() >= sizeof address->sun_path) {
        qCWarning(lcUserIpc) << "desktop path too long for a socket:" << path.c_str();
        return false;
    }
    std::memcpy(address->sun_path, path.c_str(), path.size());
    return true;
}

void Close(Incoming& in) {
    if (in.notifier) {
        // The notifier is switched off before its descriptor is closed. It is deleted later
        // because this may run inside its own signal.
        in.notifier->setEnabled(false);
        in.notifier->deleteLater();
        in.notifier = nullptr;
    }
    if (in.fd >= 0)
        close(in.fd);
    in.fd = -1;
}

// Serves one frame from a peer; false when nothing more is there now.
bool ServeOne(const std::shared_ptr<Incoming>& in) {
    if (in->fd < 0 || in->ended)
        return false;
    Frame f{};
    const ssize_t n = recv(in->fd, &f, sizeof f, MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return false;
    if (n != ssize_t(sizeof f)) {
        in->ended = true; // the peer closed or sent garbage
        if (in->busy == 0) {
            Close(*in);
            std::erase(g_incoming, in);
        }
        return false;
    }
    Heard(in->pid);
    if (f.kind == kPost) {
        if (g_local.postFromPeer)
            g_local.postFromPeer(f.window, f.message, f.wParam, f.lParam);
        return true;
    }
    if (f.kind != kSend)
        return true;
    ++in->busy;
    ++g_serving;
    const int32_t result =
        g_local.sendFromPeer
            ? int32_t(g_local.sendFromPeer(f.window, f.message, f.wParam, f.lParam))
            : 0;
    --g_serving;
    --in->busy;
    Frame reply{kReply, f.seq, f.window, f.message, 0, 0, 0, result};
    if (in->fd >= 0 && !in->ended)
        send(in->fd, &reply, sizeof reply, MSG_NOSIGNAL);
    if (in->ended && in->busy == 0) {
        Close(*in);
        std::erase(g_incoming, in);
        return false;
    }
    return true;
}

void ServeAll(const std::shared_ptr<Incoming>& in) {
    while (ServeOne(in)) {
    }
}

void AcceptAll() {
    for (;;) {
        const int fd = accept4(g_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        auto in = std::make_shared<Incoming>();
        in->fd = fd;
        ucred credentials{};
        socklen_t length = sizeof credentials;
        if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0)
            in->pid = credentials.pid;
        in->notifier = new QSocketNotifier(fd, QSocketNotifier::Read);
        std::weak_ptr<Incoming> weak = in;
        QObject::connect(in->notifier, &QSocketNotifier::activated, [weak] {
            if (auto strong = weak.lock())
                ServeAll(strong);
        });
        g_incoming.push_back(in);
    }
}

Outgoing* Connect(const std::string& token) {
    auto it = g_outgoing.find(token);
    if (it != g_outgoing.end())
        return &it->second;
    sockaddr_un address;
    if (!FillAddress(SocketPath(token), &address))
        return nullptr;
    const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return nullptr;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return nullptr;
    }
    // Entered only once connected, so a failed attempt is tried anew next time. Map nodes don't
    // move, so the pointer holds until Disconnect.
    Outgoing& out = g_outgoing[token];
    out.fd = fd;
    return &out;
}

void Disconnect(const std::string& token) {
    auto it = g_outgoing.find(token);
    if (it == g_outgoing.end())
        return;
    close(it->second.fd);
    g_outgoing.erase(it);
    g_unanswering.erase(token);
}

// Takes the answers that came from a process while nobody waited for them; false when the
// process has gone.
bool TakeLateAnswers(const std::string& token) {
    Outgoing& out = g_outgoing[token];
    for (;;) {
        Frame reply{};
        const ssize_t n = recv(out.fd, &reply, sizeof reply, MSG_DONTWAIT);
        if (n == ssize_t(sizeof reply)) {
            g_unanswering.erase(token);
            if (reply.kind == kReply && out.abandoned.erase(reply.seq) == 0)
                out.replies[reply.seq] = reply.result;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
        }
    }
}

// A frame that cannot be queued at once goes unsent: a process that has not read its queue for
// so long must not block the sender. False when the process has gone.
bool SendFrame(const std::string& token, const Frame& f, bool* queued) {
    *queued = false;
    const auto it = g_outgoing.find(token);
    if (it == g_outgoing.end())
        return false;
    for (;;) {
        const ssize_t n = send(it->second.fd, &f, sizeof f, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n == ssize_t(sizeof f)) {
            *queued = true;
            return true;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        Disconnect(token);
        return false;
    }
}

} // namespace

void InstallLocalWindows(const LocalWindows& local) {
    g_local = local;
}

const LocalWindows& Local() {
    return g_local;
}

void StartListening() {
    if (g_listener >= 0)
        return;
    if (g_local.ensureApplication)
        g_local.ensureApplication();
    const std::string path = SocketPath(ProcessToken());
    sockaddr_un address;
    if (!FillAddress(path, &address))
        return;
    const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    unlink(path.c_str());
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(fd, 64) != 0) {
        qCWarning(lcUserIpc) << "cannot listen for other processes:" << std::strerror(errno);
        if (fd >= 0)
            close(fd);
        return;
    }
    g_listener = fd;
    g_listenNotifier = new QSocketNotifier(fd, QSocketNotifier::Read);
    QObject::connect(g_listenNotifier, &QSocketNotifier::activated, [] { AcceptAll(); });
}

int SendDepth() {
    return g_serving;
}

bool RemoteSendWaiting() {
    std::vector<pollfd> fds;
    if (g_listener >= 0)
        fds.push_back({g_listener, POLLIN, 0});
    for (const auto& in : g_incoming)
        if (in->fd >= 0 && !in->ended)
            fds.push_back({in->fd, POLLIN, 0});
    return !fds.empty() && poll(fds.data(), nfds_t(fds.size()), 0) > 0;
}

LRESULT SendRemote(const DirectoryEntry& entry, UINT message, WPARAM wParam, LPARAM lParam,
                   bool* delivered) {
    *delivered = false;
    const std::string token = entry.owner;
    Outgoing* out = Connect(token);
    if (!out)
        return 0;
    if (g_unanswering.count(token) && !TakeLateAnswers(token)) {
        Disconnect(token);
        LookUp(entry.handle, nullptr);
        return 0;
    }
    const uint32_t seq = ++out->nextSeq;
    Frame f{kSend, seq, entry.handle, message, wParam, 0, int32_t(lParam), 0};
    bool queued = false;
    if (!SendFrame(token, f, &queued))
        return 0;
    // Queued all the same, so that the process acts on it when it goes on.
    if (!queued || g_unanswering.count(token) || Stopped(token)) {
        if (g_unanswering.insert(token).second)
            qCDebug(lcUserIpc) << "the process of window" << entry.handle
                               << "does not answer now; not waiting for it";
        if (queued)
            g_outgoing[token].abandoned.insert(seq);
        return 0;
    }
    // Wait for the answer; meanwhile serve sends from others (they may be our peer's own
    // sends back to us), but nothing posted and no input. Serving something, or a late answer
    // of the peer to an earlier send, counts as the peer being alive, so the time limit starts
    // again after it.
    using Clock = std::chrono::steady_clock;
    const std::chrono::milliseconds limit = AnswerLimit();
    Clock::time_point deadline = Clock::now() + limit;
    for (;;) {
        auto outIt = g_outgoing.find(token);
        if (outIt == g_outgoing.end())
            return 0;
        if (auto r = outIt->second.replies.find(seq); r != outIt->second.replies.end()) {
            const int32_t result = r->second;
            outIt->second.replies.erase(r);
            *delivered = true;
            return LRESULT(result);
        }
        std::vector<pollfd> fds;
        fds.push_back({outIt->second.fd, POLLIN, 0});
        if (g_listener >= 0)
            fds.push_back({g_listener, POLLIN, 0});
        const std::vector<std::shared_ptr<Incoming>> incoming = g_incoming;
        for (const auto& in : incoming)
            fds.push_back({in->fd, POLLIN, 0});
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            qCWarning(lcUserIpc) << "no answer from the process of window" << entry.handle
                                 << "to message" << message << "within" << limit.count()
                                 << "ms; giving up";
            outIt->second.abandoned.insert(seq);
            g_unanswering.insert(token);
            return 0;
        }
        const int ready = poll(fds.data(), fds.size(), int(left.count()));
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return 0;
        }
        if (ready == 0)
            continue;
        if (fds[0].revents) {
            Frame reply{};
            const ssize_t n = recv(fds[0].fd, &reply, sizeof reply, MSG_DONTWAIT);
            if (n == ssize_t(sizeof reply) && reply.kind == kReply) {
                if (outIt->second.abandoned.erase(reply.seq) == 0)
                    outIt->second.replies[reply.seq] = reply.result;
                else
                    deadline = Clock::now() + limit;
            } else if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
                qCDebug(lcUserIpc) << "peer gone while waiting for its answer";
                Disconnect(token);
                LookUp(entry.handle, nullptr); // drops the window when its process ended
                return 0;
            }
        }
        size_t i = 1;
        if (g_listener >= 0 && fds[i++].revents)
            AcceptAll();
        bool served = false;
        for (const auto& in : incoming)
            if (fds[i++].revents)
                served |= ServeOne(in);
        if (served)
            deadline = Clock::now() + limit;
    }
}

bool PostRemote(const DirectoryEntry& entry, UINT message, WPARAM wParam, LPARAM lParam) {
    Outgoing* out = Connect(entry.owner);
    if (!out)
        return false;
    Frame f{kPost, 0, entry.handle, message, wParam, 0, int32_t(lParam), 0};
    bool queued = false;
    return SendFrame(entry.owner, f, &queued) && queued; // a full queue refuses the post
}

} // namespace win16::user

namespace win16 {

std::chrono::milliseconds AnswerLimit() {
    if (user::g_answerLimit.count() <= 0) {
        user::g_answerLimit = user::kDefaultAnswerLimit;
        if (const char* text = std::getenv("KORVAN_ANSWER_LIMIT_MS")) {
            char* end = nullptr;
            const long ms = std::strtol(text, &end, 10);
            if (end != text && *end == '\0' && ms > 0)
                user::g_answerLimit = std::chrono::milliseconds(ms);
        }
    }
    return user::g_answerLimit;
}

void SetAnswerLimit(std::chrono::milliseconds limit) {
    user::g_answerLimit = limit;
}

bool GaveUpOn(HWND window) {
    user::DirectoryEntry e;
    return user::LookUp(window, &e) && user::g_unanswering.count(e.owner) != 0;
}

} // namespace win16
