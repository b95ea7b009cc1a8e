// DesktopNotifier: one notification on the desktop's notification server over the session bus.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace common {

// The keys of the two actions a notification offers, as the server hands them back.
inline constexpr char kNotifyActionClose[] = "close";
inline constexpr char kNotifyActionLater[] = "later";

// The reason the server gives when the user dismissed a notification.
inline constexpr uint32_t kNotifyDismissedByUser = 2;

class DesktopNotifier {
  public:
    // Called from the event loop as the server reports; they may not delete the notifier.
    struct Handlers {
        std::function<void(const std::string& action)> action;
        std::function<void(uint32_t reason)> closed;
    };

    explicit DesktopNotifier(Handlers handlers);
    // Leaves a shown notification as it is; Close withdraws it.
    ~DesktopNotifier();
    DesktopNotifier(const DesktopNotifier&) = delete;
    DesktopNotifier& operator=(const DesktopNotifier&) = delete;

    // Sends the notification, with the actions where the server offers them. False when no
    // server took it: no session bus, no server, or an error; the first such case of the
    // process is logged.
    bool Show(const std::string& summaryUtf8, const std::string& bodyUtf8);
    // Withdraws the notification unless the server has closed it already.
    void Close();
    // Whether a notification is out and the server has not closed it.
    bool Shown() const;

  private:
    class Link;
    std::unique_ptr<Link> m_link;
};

} // namespace common
