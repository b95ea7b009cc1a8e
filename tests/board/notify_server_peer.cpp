// A stand-in notification server on the session bus: logs the calls it gets and sends the
// signals a command file asks for.
// Usage: notify_server_peer <log file> <command file> [capability...]. Log lines, tab-separated:
// "ready"; "Notify app replaces icon summary body actions(,) timeout desktop-entry";
// "CloseNotification id" (GetCapabilities is answered, not logged). Commands, one a line, for the
// last notification: "action KEY", "closed REASON". The command file is removed once read.
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVirtualObject>
#include <QFile>
#include <QTextStream>
#include <QTimer>

namespace {

// Answers notification calls on the session bus and writes Notify and CloseNotification calls to a
// log a test can read. Calls arrive in handleMessage through a virtual object at one path. In the
// other direction a 20 ms timer runs RunCommands, which turns the lines of a command file into
// signals. Both sides meet in m_lastId, the id given to the latest Notify, which commands refer
// to. main sets g_log before anything is logged and registers the server before it logs "ready".
constexpr char kPath[] = "/org/freedesktop/Notifications";
constexpr char kInterface[] = "org.freedesktop.Notifications";

QString g_log;

// Opens and closes the file for each entry, so a reader polling the log sees it as soon as the
// call returns. Line breaks inside a field become a literal \n, which keeps one entry on one line.
void Log(const QStringList& fields) {
    QFile file(g_log);
    if (!file.open(QIODevice::Append | QIODevice::Text))
        return;
    QString line = fields.join('\t');
    line.replace('\n', QStringLiteral("\\n"));
    file.write((line + '\n').toUtf8());
}

// A map nested in a bus message arrives still marshalled as a QDBusArgument, which toMap would
// turn into an empty map. It has to be demarshalled with qdbus_cast.
QVariantMap MapOf(const QVariant& value) {
    if (value.canConvert<QDBusArgument>())
        return qdbus_cast<QVariantMap>(value.value<QDBusArgument>());
    return value.toMap();
}

class Server : public QDBusVirtualObject {
  public:
    explicit Server(QStringList capabilities) : m_capabilities(std::move(capabilities)) {}

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& bus) override {
        // Returning false leaves the call to QtDBus, which answers it with an error.
        if (message.interface() != kInterface)
            return false;
        const QVariantList args = message.arguments();
        const QString member = message.member();
        if (member == "GetCapabilities") {
            bus.send(message.createReply(QVariant(m_capabilities)));
        } else if (member == "Notify" && args.size() == 8) {
            // Ids run 41, 42 and so on. A call that names a notification to replace gets a new id
            // too.
            m_lastId = 40 + ++m_count;
            // The log order differs from the argument order: the timeout, args[7], comes before
            // the desktop entry, which is looked up in the hints, args[6].
            Log({"Notify", args[0].toString(), args[1].toString(), args[2].toString(),
                 args[3].toString(), args[4].toString(), args[5].toStringList().join(','),
                 args[7].toString(), MapOf(args[6]).value("desktop-entry").toString()});
            bus.send(message.createReply(QVariant(m_lastId)));
        } else if (member == "CloseNotification" && args.size() == 1) {
            Log({"CloseNotification", args[0].toString()});
            bus.send(message.createReply());
            // Sent after the reply and for the id the caller named, not m_lastId. Reason 3 means
            // closed by a CloseNotification call.
            Emit(bus, "NotificationClosed", {args[0].toUInt(), 3u});
        } else {
            bus.send(message.createErrorReply(QDBusError::UnknownMethod, member));
        }
        return true;
    }

    void RunCommands(const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return;
        const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
        // Removed before the commands run, so the next poll does not send them again.
        file.remove();
        const QDBusConnection bus = QDBusConnection::sessionBus();
        for (const QString& line : lines) {
            const QStringList words = line.split(' ', Qt::SkipEmptyParts);
            // Also skips the empty piece that split leaves after a final line break.
            if (words.size() != 2)
                continue;
            if (words[0] == "action")
                Emit(bus, "ActionInvoked", {m_lastId, words[1]});
            else if (words[0] == "closed")
                Emit(bus, "NotificationClosed", {m_lastId, words[1].toUInt()});
        }
    }

  private:
    static void Emit(const QDBusConnection& bus, const char* name, const QVariantList& args) {
        QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, name);
        signal.setArguments(args);
        bus.send(signal);
    }

    QStringList m_capabilities;
    uint m_count = 0;
    uint m_lastId = 0;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    g_log = QString::fromLocal8Bit(argv[1]);
    const QString commands = QString::fromLocal8Bit(argv[2]);
    QStringList capabilities;
    for (int i = 3; i < argc; ++i)
        capabilities << QString::fromLocal8Bit(argv[i]);
    Server server(capabilities);
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The object comes before the name, so a client that sees the service appear already finds the
    // object behind it.
    if (!bus.registerVirtualObject(kPath, &server) ||
        !bus.registerService("org.freedesktop.Notifications"))
        return 3;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] { server.RunCommands(commands); });
    poll.start(20);
    Log({"ready"});
    return app.exec();
}
