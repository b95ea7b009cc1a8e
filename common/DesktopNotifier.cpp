// DesktopNotifier: the server's Notify, CloseNotification and its two signals through QtDBus.
#include "common/DesktopNotifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QLoggingCategory>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

Q_LOGGING_CATEGORY(lcNotify, "korvan.notify")

namespace {

constexpr char kService[] = "org.freedesktop.Notifications";
constexpr char kPath[] = "/org/freedesktop/Notifications";
constexpr char kInterface[] = "org.freedesktop.Notifications";
// A server that does not answer must not hold the board up for the bus's own 25 seconds.
constexpr int kCallTimeoutMs = 3000;

// One line a process, whatever goes wrong how often: the board then works as it always has.
void LogUnavailable(const QString& why) {
    static bool logged = false;
    if (logged)
        return;
    logged = true;
    qCInfo(lcNotify).noquote() << "desktop notifications unavailable, the board is shown:" << why;
}

QString EscapeMarkup(const QString& text) {
    return text.toHtmlEscaped();
}

} // namespace

namespace common {

class DesktopNotifier::Link : public QObject {
    Q_OBJECT
  public:
    explicit Link(Handlers handlers) : m_handlers(std::move(handlers)) {}

    bool Connect() {
        if (m_connected)
            return true;
        m_bus = QDBusConnection::sessionBus();
        if (!m_bus.isConnected()) {
            LogUnavailable(QStringLiteral("no session bus"));
            return false;
        }
        // Before the notification goes out, so that no early answer is missed.
        m_bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                      SLOT(OnAction(uint, QString)));
        m_bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                      SLOT(OnClosed(uint, uint)));
        m_connected = true;
        return true;
    }

    void Disconnect() {
        if (!m_connected)
            return;
        m_connected = false;
        m_bus.disconnect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                         SLOT(OnAction(uint, QString)));
        m_bus.disconnect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                         SLOT(OnClosed(uint, uint)));
    }

    // The reply's arguments, or none with the error logged.
    bool Call(const QString& method, const QVariantList& args, QVariantList* reply) {
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
        call.setArguments(args);
        const QDBusMessage answer = m_bus.call(call, QDBus::Block, kCallTimeoutMs);
        if (answer.type() != QDBusMessage::ReplyMessage) {
            LogUnavailable(method + ": " + answer.errorName() + " " + answer.errorMessage());
            return false;
        }
        if (reply)
            *reply = answer.arguments();
        return true;
    }

    bool Show(const QString& summary, const QString& body) {
        QVariantList reply;
        if (!Call(QStringLiteral("GetCapabilities"), {}, &reply))
            return false;
        const QStringList capabilities = reply.value(0).toStringList();
        QStringList actions;
        if (capabilities.contains(QStringLiteral("actions")))
            actions = {kNotifyActionClose, QStringLiteral("閉じる"), kNotifyActionLater,
                       QStringLiteral("あとで")};
        // A server that reads markup would take a "<" of the message for a tag.
        const QString text =
            capabilities.contains(QStringLiteral("body-markup")) ? EscapeMarkup(body) : body;
        QVariantMap hints;
        hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("korvan"));
        const QVariantList args{QStringLiteral("Korvan"),
                                uint(m_id),
                                QStringLiteral("korvan"),
                                summary,
                                text,
                                actions,
                                hints,
                                int(0)}; // the board's own end withdraws it
        if (!Call(QStringLiteral("Notify"), args, &reply) || reply.isEmpty())
            return false;
        m_id = reply.value(0).toUInt();
        return m_id != 0;
    }

    void Close() {
        if (m_id == 0)
            return;
        const uint id = m_id;
        m_id = 0;
        Call(QStringLiteral("CloseNotification"), {id}, nullptr);
    }

    bool Shown() const { return m_id != 0; }

  private slots:
    void OnAction(uint id, const QString& key) {
        if (id != 0 && id == m_id && m_handlers.action)
            m_handlers.action(key.toStdString());
    }
    void OnClosed(uint id, uint reason) {
        if (id == 0 || id != m_id)
            return;
        m_id = 0;
        if (m_handlers.closed)
            m_handlers.closed(reason);
    }

  private:
    Handlers m_handlers;
    QDBusConnection m_bus{QString()};
    uint m_id = 0;
    bool m_connected = false;
};

DesktopNotifier::DesktopNotifier(Handlers handlers)
    : m_link(std::make_unique<Link>(std::move(handlers))) {}

DesktopNotifier::~DesktopNotifier() {
    m_link->Disconnect();
}

bool DesktopNotifier::Show(const std::string& summaryUtf8, const std::string& bodyUtf8) {
    if (!m_link->Connect())
        return false;
    return m_link->Show(QString::fromStdString(summaryUtf8), QString::fromStdString(bodyUtf8));
}

void DesktopNotifier::Close() {
    m_link->Close();
}

bool DesktopNotifier::Shown() const {
    return m_link->Shown();
}

} // namespace common

#include "DesktopNotifier.moc"
